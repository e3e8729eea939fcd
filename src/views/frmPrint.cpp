#include "views/frmPrint.h"

#include "platform/Files.h"
#include "platform/ReplacingFile.h"
#include "program/Program.h"
#include "store/NamedRows.h"
#include "store/Selection.h"
#include "views/GroupReport.h"

frmPrint::frmPrint(Program& program)
    : Form(program.runtime(), QStringLiteral("frmPrint")), program_(program) {}

void frmPrint::build(forms::Window& w) {
    w.setCaption(QStringLiteral("На печать"));
    w.setClientSize(9660, 6465);
    // The earlier edition leaves the place to the desktop.
    w.setStartPosition(program_.current() ? forms::StartPosition::CenterScreen
                                          : forms::StartPosition::Default);

    Метка1 = w.addLabel(QStringLiteral("Метка1"), QStringLiteral("что печатаем?"),
                        {480, 360, 1815, 255});
    btnPrint1 = w.addButton(QStringLiteral("btnPrint1"),
                            QStringLiteral("Успеваемость студентов группы по предметам"),
                            {240, 840, 2295, 735}, [this] { btnPrint1_Click(); });
    Метка2 = w.addLabel(QStringLiteral("Метка2"), QStringLiteral("Выберите группу"),
                        {2760, 840, 1695, 255});
    Метка2->setAlignment(forms::Alignment::Center);
    GroupLIST = w.add<forms::ComboBox>(QStringLiteral("GroupLIST"), 2760, 1200, 1815, 315);
    GroupLIST->setComboStyle(forms::ComboBox::Style::DropDownCombo);
    GroupLIST->setText(QStringLiteral("Комбо1"));
    GroupLIST->onClick([this] { GroupLIST_Click(); });

    Рамка1 = w.add<forms::Frame>(QStringLiteral("Рамка1"), 6480, 4200, 2055, 1335);
    Рамка1->setCaption(QStringLiteral(" Куда печатаем? "));
    printTOfile =
        Рамка1->add<forms::OptionButton>(QStringLiteral("printTOfile"), 120, 360, 1695, 375);
    printTOfile->setCaption(QStringLiteral("Печать в файл"));
    // Selecting it only clears "Печать в файл": nothing is sent to a printer.
    Опция2 = Рамка1->add<forms::OptionButton>(QStringLiteral("Опция2"), 120, 720, 1815, 375);
    Опция2->setCaption(QStringLiteral("Печать на принтер "));

    btnRETURN = w.addButton(QStringLiteral("btnRETURN"), QStringLiteral("вернуться"),
                            {480, 5640, 1695, 495});
    btnEXIT =
        w.addButton(QStringLiteral("btnEXIT"), QStringLiteral("Выход"), {2280, 5640, 2175, 495});
}

void frmPrint::Form_Load() {
    printTOfile->setValue(true);
    store::addGroupRows(*GroupLIST, program_.store);
    // Without any group nothing is selected and CurGroup stays as it was.
    if (GroupLIST->listCount() > 0) {
        GroupLIST->setListIndex(0);
    }
}

void frmPrint::GroupLIST_Click() {
    // The current group of the whole program: windows opened afterwards use it.
    store::select(program_.store.CurGroup, GroupLIST->selectedNumber());
}

void frmPrint::btnPrint1_Click() {
    if (printTOfile->value() && !PrintGroup()) {
        return;
    }
    hide();
}

bool frmPrint::PrintGroup() {
    const auto& store = program_.store;
    const QString text = GroupLIST->text();
    // The typed text names the file: one that cannot be a single file name, the empty text
    // included, is refused (a DataFailure naming it) before the group is looked for or anything
    // is written.
    platform::checkTypedName(text);
    const qint32 g = views::findGroup(store, text);
    if (g == 0) {
        runtime().showInfo(QStringLiteral("Группа «%1» не найдена.").arg(text));
        return false;
    }
    const QString path =
        platform::Path(store.AppPath).fixed(u"\\data\\print\\").name(text + QStringLiteral(".txt"));
    // Written whole under a temporary name: an earlier report goes only once this one is
    // complete. A missing folder ends the program with the standard error message.
    platform::replaceFile(path, views::groupReport(store, g, text, program_.regional()),
                          QStringLiteral("Отчёт не записан."));
    return true;
}
