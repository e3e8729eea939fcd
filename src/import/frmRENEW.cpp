/*
 * Turns the workbook folder's listing into numbered groups and runs the import over them.
 * Form_Load splits the sorted names between XlsFiles_, which the import reads, and notRead_, which
 * btnRENEW_Click only reports. The import runs inside the click handler, with the banner up until
 * it returns or throws. It works from the listing made at load, so files added later are not
 * picked up until the window loads again.
 */
#include "import/frmRENEW.h"

#include "import/frmOBNOVLEN.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "store/GroupFiles.h"
#include "store/TextDatabase.h"

frmRENEW::frmRENEW(Program& program)
    : Form(program.runtime(), QStringLiteral("frmRENEW")), program_(program) {}

void frmRENEW::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Обновление базы"));
    w.setClientSize(4680, 2475);
    w.setBorder(forms::Border::Sizable);
    w.setStartPosition(forms::StartPosition::CenterScreen);

    // Метка3 stays null in the earlier edition, so code that uses it must check first.
    if (program_.current()) {
        Метка3 = w.addLabel(QStringLiteral("Метка3"),
                            QStringLiteral("Перезагрузите программу после обновления"),
                            {360, 0, 4455, 255});
        Метка3->setForeColor(QColor(255, 0, 0));
        Метка3->setFont(forms::sansSerif(8.25, true));
    }
    Метка1 = w.addLabel(QStringLiteral("Метка1"), QStringLiteral("Обновление базы..."),
                        {720, 240, 3375, 495});
    Метка1->setFont(forms::sansSerif(13.5, true));
    combo1 = w.add<forms::ComboBox>(QStringLiteral("combo1"), 1200, 960, 2295, 315);
    combo1->setComboStyle(forms::ComboBox::Style::DropDownList);
    combo1->onClick([this] { combo1_Click(); });
    Метка2 = w.addLabel(QStringLiteral("Метка2"),
                        QStringLiteral("выберите тип обновления (всех, конкретную группу)"),
                        {240, 1440, 4215, 255});
    btnRENEW = w.addButton(QStringLiteral("btnRENEW"), QStringLiteral("Обновить"),
                           {240, 1800, 1695, 375}, [this] { btnRENEW_Click(); });
    btnCANCEL = w.addButton(QStringLiteral("btnCANCEL"), QStringLiteral("Отмена"),
                            {2160, 1800, 1935, 375}, [this] { btnCANCEL_Click(); });
}

void frmRENEW::Form_Load() {
    // Both members outlive an unload, and set() replaces single entries only. If the folder shrank
    // from 20 files to 18, entries 19 and 20 would otherwise still name old workbooks.
    XlsFiles_.clear();
    notRead_.clear();
    combo1->addItem(QStringLiteral("Все группы"));
    // The order is by name without regard to case, and the position becomes the group number, so a
    // new file that sorts first moves every later group up by one. A missing folder throws an
    // ExternalFailure here.
    const QStringList names =
        platform::listPlainFiles(store::gradeWorkbookFolder(program_.store.AppPath));
    for (qint32 n = 1; n <= names.size(); ++n) {
        const QString& name = names[n - 1];
        // With 27 files, numbers 1 to 25 go into the table and the last two names into notRead_.
        // The table is filled without gaps, which matters because the import stops at the first
        // empty entry.
        if (n > gradeimport::kXlsFiles) {
            notRead_.append(name);
            continue;
        }
        XlsFiles_.set(n, name);
        combo1->addItem(name, n);
    }
    combo1->setListIndex(0);
}

void frmRENEW::Form_Unload() {
    program_.bringBackMainWindow();
}

void frmRENEW::combo1_Click() {
    // Every listed workbook is read whatever row is chosen.
}

void frmRENEW::btnRENEW_Click() {
    if (!notRead_.isEmpty()) {
        // A few names, so that the message box stays on the screen whatever the folder holds.
        constexpr qsizetype kNamed = 5;
        QString names = notRead_.mid(0, kNamed).join(QStringLiteral(", "));
        // Seven unread files give five names followed by " … и ещё 2".
        if (notRead_.size() > kNamed) {
            names += QStringLiteral(" … и ещё %1").arg(notRead_.size() - kNamed);
        }
        // The names are inserted last, so a "%1" inside a file name is not taken for a
        // placeholder.
        runtime().showError(
            QStringLiteral("В папке DATA\\EXCEL больше %1 файлов: читаются первые %1, не будут "
                           "прочитаны: %2.")
                .arg(gradeimport::kXlsFiles)
                .arg(names));
    }
    auto& banner = program_.form<frmOBNOVLEN>();
    banner.show();
    // The import keeps this thread busy until it ends, so pending events are handled now to let
    // the banner be drawn.
    runtime().doEvents();
    try {
        LoadExcel();
    } catch (...) {
        // An import stopped by a failure that does not end the program takes its banner too.
        banner.hide();
        // The failure goes on to the forms layer, which shows its message and decides whether the
        // program ends.
        throw;
    }
    banner.hide();
}

void frmRENEW::btnCANCEL_Click() {
    program_.mainWindow().show();
    unload();
}

void frmRENEW::LoadExcel() {
    gradeimport::LoadExcel(program_.store, program_.spreadsheets(), program_.regional(), XlsFiles_);
}

void frmRENEW::SaveBase() {
    store::SaveBase(program_.store);
}

void frmRENEW::ReloadBase() {
    // Offering the update from here is showing this window.
    store::ReloadBase(
        program_.store,
        {[this](const QString& message) { runtime().showError(message); }, [this] { show(); }});
}
