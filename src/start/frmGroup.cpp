/*
 * Runs the main window, where a group, a student and a subject are chosen and the other windows
 * are opened. Form_Load reads the database and the expulsions behind a waiting banner, then fills
 * the three lists, starting with group 1. Clicks on the lists write the choice into the program's
 * shared store, and the buttons open their windows. Some of those windows replace this one, which
 * is then hidden rather than unloaded, because Form_Unload ends the program.
 */
#include "start/frmGroup.h"

#include <QFileInfo>

#include "import/frmRENEW.h"
#include "platform/Files.h"
#include "program/Program.h"
#include "records/frmBLIST.h"
#include "records/frmEXCEL.h"
#include "records/frmKalendar.h"
#include "records/frmNFO.h"
#include "start/frmWAIT.h"
#include "store/NamedRows.h"
#include "store/Otchislen.h"
#include "store/Selection.h"
#include "store/TextDatabase.h"
#include "views/frmALLstud.h"
#include "views/frmOne.h"
#include "views/frmPredm.h"
#include "views/frmPrint.h"
#include "views/frmSTATIST.h"

frmGroup::frmGroup(Program& program)
    : Form(program.runtime(), QStringLiteral("frmGroup")), program_(program) {}

// Builds both editions. A control that belongs to one edition leaves its member null in the other,
// so code that touches lblLREF, Метка1, cmdPredm or Command1 has to check the edition first.
void frmGroup::build(forms::Window& w) {
    const bool current = program_.current();
    w.setCaption(QStringLiteral("Информация об оценках"));
    w.setClientSize(current ? 9690 : 9765, 7185);
    w.setBorder(forms::Border::Sizable);
    w.setStartPosition(forms::StartPosition::CenterScreen);

    labNAW = w.add<forms::Label>(QStringLiteral("labNAW"), 0, 0, 1695, 225);
    if (current) {
        lblLREF = w.add<forms::Label>(QStringLiteral("lblLREF"), 1920, 0, 3075, 195);
        lblLREF->setAutoSize(true);
        lblLREF->setVisible(false);
    } else {
        Метка1 = w.addLabel(QStringLiteral("Метка1"),
                            QStringLiteral("Дата последнего обновления: 5.10.2003"),
                            {1800, 0, 3255, 255});
    }
    buildHeadings(w);

    GroupLIST = w.add<forms::ListBox>(QStringLiteral("GroupLIST"), 120, 1320, 1335, 3570);
    StudLIST = w.add<forms::ListBox>(QStringLiteral("StudLIST"), 1680, 1320, 4095, 3570);
    PredmetLIST = w.add<forms::ListBox>(QStringLiteral("PredmetLIST"), 6000, 1320, 3615, 3570);
    GroupLIST->onClick([this] { GroupLIST_Click(); });
    GroupLIST->onDblClick([this] { GroupLIST_DblClick(); });
    StudLIST->onClick([this] { StudLIST_Click(); });
    StudLIST->onDblClick([this] { StudLIST_DblClick(); });
    PredmetLIST->onClick([this] { PredmetLIST_Click(); });
    // A double click on a subject only selects it again; unlike the other two lists, it opens no
    // window.
    PredmetLIST->onDblClick([this] { PredmetLIST_Click(); });

    buildButtons(w);
}

void frmGroup::buildHeadings(forms::Window& w) {
    struct Heading {
        // Address of the member that receives the new label, so the loop can fill lab1, Метка2 and
        // Метка4 from one table.
        forms::Label** label;
        const char* name;
        const char* caption;
        forms::Place current;
        forms::Place earlier;
    };
    const Heading headings[] = {
        {&lab1, "lab1", "Группы", {120, 840, 1335, 375}, {240, 840, 1095, 375}},
        {&Метка2, "Метка2", "Студенты", {2640, 840, 1695, 375}, {2640, 840, 1455, 375}},
        {&Метка4, "Метка4", "Предметы", {6840, 840, 2055, 375}, {6600, 840, 1575, 375}},
    };
    const bool current = program_.current();
    const forms::Font font = current ? forms::Font{QStringLiteral("Verdana"), 14.25, true, true}
                                     : forms::sansSerif(13.5);
    for (const Heading& h : headings) {
        const forms::Place& at = current ? h.current : h.earlier;
        auto* label = w.addLabel(QString::fromUtf8(h.name), QString::fromUtf8(h.caption), at);
        label->setFont(font);
        *h.label = label;
    }
}

void frmGroup::buildButtons(forms::Window& w) {
    const bool current = program_.current();
    btnGroup = w.addButton(QStringLiteral("btnGroup"), QStringLiteral("Выбрать группу"),
                           {120, 5040, 1335, 495}, [this] { btnGroup_Click(); });
    btnGroup->setToolTip(QStringLiteral("Посмотреть результаты всей группы"));
    btnSTUD = w.addButton(QStringLiteral("btnSTUD"), QStringLiteral("Выбрать студента"),
                          {2520, 5040, 2535, 495}, [this] { btnSTUD_Click(); });
    // The earlier edition has neither the subject view nor the sick-leave window.
    if (current) {
        cmdPredm = w.addButton(QStringLiteral("cmdPredm"), QStringLiteral("Предметы"),
                               {5160, 5040, 1935, 495}, [this] { cmdPredm_Click(); });
    }
    btnEXCEL = w.addButton(QStringLiteral("btnEXCEL"), QStringLiteral("Посмотреть таблицу Excel"),
                           {120, 5640, 1335, 615}, [this] { btnEXCEL_Click(); });
    cmdNfo = w.addButton(QStringLiteral("cmdNfo"), QStringLiteral("Информация о студенте"),
                         {2520, 5640, 2535, 495}, [this] { cmdNfo_Click(); });
    if (current) {
        Command1 = w.addButton(QStringLiteral("Command1"), QStringLiteral("Больничный лист"),
                               {5160, 5640, 1935, 495}, [this] { Command1_Click(); });
    }
    btnRENEW = w.addButton(QStringLiteral("btnRENEW"), QStringLiteral("Обновить базу"),
                           {120, 6600, 1455, 495}, [this] { btnRENEW_Click(); });
    btnPRINT = w.addButton(QStringLiteral("btnPRINT"), QStringLiteral("Печать"),
                           {1680, 6600, 1815, 495}, [this] { btnPRINT_Click(); });
    // Disabled for good in the current edition; the earlier one's button has no handler.
    btnStat = current ? w.addButton(QStringLiteral("btnStat"), QStringLiteral("Статистика"),
                                    {3600, 6600, 1575, 495}, [this] { btnStat_Click(); })
                      : w.addButton(QStringLiteral("Комманда4"), QStringLiteral("Статистика"),
                                    {3600, 6600, 1575, 495});
    btnStat->setEnabled(!current);
    btnKALENDAR = w.addButton(QStringLiteral("btnKALENDAR"), QStringLiteral("Календарь"),
                              {5280, 6600, 1095, 495}, [this] { btnKALENDAR_Click(); });
    // The calendar button has its handler in both editions but can be pressed only in the earlier
    // one.
    btnKALENDAR->setEnabled(!current);
    btnEXIT = w.addButton(QStringLiteral("btnEXIT"), QStringLiteral("Выход"),
                          {6720, 6600, 2175, 495}, [this] { btnEXIT_Click(); });

    // The semester choice has no handler in either edition; only the earlier one shows it.
    Рамка1 = w.add<forms::Frame>(QStringLiteral("Рамка1"), current ? 6960 : 5160, 0, 2535, 615);
    Рамка1->setCaption(QStringLiteral("Выберите семестр"));
    Опция1 = Рамка1->add<forms::OptionButton>(QStringLiteral("Опция1"), 240, 240, 1335, 255);
    Опция1->setCaption(QStringLiteral("первый"));
    Опция2 = Рамка1->add<forms::OptionButton>(QStringLiteral("Опция2"), 1440, 240, 975, 195);
    Опция2->setCaption(QStringLiteral("второй"));
    Рамка1->setVisible(!current);
    Рамка1->setEnabled(!current);
    Опция1->setEnabled(!current);
    Опция2->setEnabled(!current);

    test2 = w.addButton(QStringLiteral("test2"), QStringLiteral("test чтения базы"),
                        {9720, 840, 2415, 495}, [this] { test2_Click(); });
    test = w.addButton(QStringLiteral("test"), QStringLiteral("test создания базы"),
                       {9720, 1440, 2415, 495}, [this] { test_Click(); });
    Комманда6 = w.addButton(QStringLiteral("Комманда6"), QStringLiteral("Комманда6"),
                            {10680, 240, 1335, 375});
    // These three are built in both editions and hidden at once. Комманда6 has no handler at all,
    // while the other two lead to the test routines at the end.
    for (auto* hidden : {test2, test, Комманда6}) {
        hidden->setVisible(false);
    }
}

// Order matters here: the store is read first, then the expulsions, and only then are the lists
// filled from both.
void frmGroup::Form_Load() {
    auto& store = program_.store;
    const auto& regional = program_.regional();
    if (program_.current()) {
        // The zero date when there is no database yet.
        const QString base = store::basePath(store.AppPath);
        // The update date is the modification time of the database file, not a value kept inside
        // it, so anything that rewrites the file moves the date.
        const QString updated = platform::isPlainFile(base)
                                    ? regional.dateTimeText(QFileInfo(base).lastModified())
                                    : regional.toText(platform::Value::date(0));
        lblLREF->setCaption(QStringLiteral("Дата последнего обновления: ") + updated);
    }
    // The time is taken once during the load; no timer here refreshes the label.
    labNAW->setCaption(QStringLiteral("Сегодня: ") + regional.dateTimeText(program_.now()));
    auto& banner = program_.form<frmWAIT>();
    banner.show();
    // Lets the pending paint events through, since the read that follows keeps this thread busy
    // and the banner could otherwise stay blank until it is hidden.
    runtime().doEvents();
    ReadBase();
    banner.hide();
    // The fill methods only append, so rows left from before would appear twice without these
    // calls.
    GroupLIST->clear();
    StudLIST->clear();
    PredmetLIST->clear();
    // Has to come before fillStudents, which leaves out the expelled students; a failure is
    // reported through the callback as an error message.
    store::LoadOtchislen(store, program_.spreadsheets(), regional,
                         [this](const QString& message) { runtime().showError(message); });
    store::addGroupRows(*GroupLIST, store);
    // Fills the lists for group 1 without choosing a row in GroupLIST, so its listIndex can still
    // be negative while students are shown. shownGroup_ covers that state.
    fillStudents(1);
    fillSubjects(1);
}

void frmGroup::Form_Unload() {
    runtime().endProgram();
}

void frmGroup::bred2() {
    // Nothing reads the grade entries once the program has ended, so there is nothing left to
    // tidy in them.
}

// Hands the store's reader two callbacks: one shows an error text, the other opens the update
// window. The second can therefore run in the middle of Form_Load, which still goes on to fill the
// lists afterwards.
void frmGroup::ReadBase() {
    store::ReadBase(program_.store,
                    {[this](const QString& message) { runtime().showError(message); },
                     [this] { btnRENEW_Click(); }});
}

// Appends to StudLIST and records g as the shown group; the caller clears the list beforehand.
// Empty names are skipped rather than taken as the end, so a gap in the numbering does not hide
// later students.
void frmGroup::fillStudents(qint32 g) {
    const auto& store = program_.store;
    shownGroup_ = g;
    for (qint32 s = 1; s <= store::kStudents; ++s) {
        const QString name = store.StudName(g, s);
        if (name.isEmpty()) {
            continue;
        }
        if (store::isExpelled(store, g, s)) {
            continue;
        }
        // Each row carries the student's number in the store, because skipped students shift the
        // rows. With students 1 to 3 and number 2 expelled, the second row carries 3, and
        // selectedNumber must give that and not the row position.
        StudLIST->addItem(name, s);
    }
}

void frmGroup::fillSubjects(qint32 g) {
    store::addSubjectRows(*PredmetLIST, program_.store, g);
}

void frmGroup::GroupLIST_Click() {
    // The number is read before anything is cleared, then serves the selection and both refills,
    // so the lists and CurGroup stay on the same group.
    const qint32 g = GroupLIST->selectedNumber();
    store::select(program_.store.CurGroup, g);
    StudLIST->clear();
    PredmetLIST->clear();
    fillStudents(g);
    fillSubjects(g);
}

// Stores the group again before opening the results, so frmALLstud does not depend on an earlier
// click having been handled.
void frmGroup::GroupLIST_DblClick() {
    store::select(program_.store.CurGroup, GroupLIST->selectedNumber());
    btnGroup_Click();
}

void frmGroup::StudLIST_Click() {
    store::select(program_.store.CurStud, StudLIST->selectedNumber());
}

void frmGroup::StudLIST_DblClick() {
    StudLIST_Click();
    btnSTUD_Click();
}

void frmGroup::PredmetLIST_Click() {
    store::select(program_.store.CurPredm, PredmetLIST->selectedNumber());
}

void frmGroup::btnGroup_Click() {
    program_.form<frmALLstud>().show();
    // Hidden, not unloaded: an unload would run Form_Unload and end the program.
    hide();
}

void frmGroup::btnSTUD_Click() {
    program_.form<frmOne>().show();
    hide();
}

void frmGroup::cmdPredm_Click() {
    // Shown first, then listed: an open view comes forward and lists the current group.
    auto& view = program_.form<frmPredm>();
    view.show();
    view.LoadPRLIST();
}

void frmGroup::btnEXCEL_Click() {
    program_.form<frmEXCEL>().show();
    hide();
}

void frmGroup::cmdNfo_Click() {
    // Without a chosen group row the list shows the students of shownGroup_; a student row
    // is needed, since the record concerns one student.
    if (StudLIST->listIndex() < 0) {
        runtime().showInfo(QStringLiteral("Выберите студента в списке «Студенты»."));
        return;
    }
    // Right after the load no group row is chosen and shownGroup_ is 1, so a student picked then
    // is looked up in group 1. Once a group is clicked, both sources give the same number.
    const qint32 g = GroupLIST->listIndex() < 0 ? shownGroup_ : GroupLIST->selectedNumber();
    const qint32 s = StudLIST->selectedNumber();
    program_.form<frmNFO>().showStudent(g, s);
}

void frmGroup::Command1_Click() {
    auto& sickLeave = program_.form<frmBLIST>();
    // Loaded before it is shown, the reverse of cmdPredm_Click.
    sickLeave.LoadGroup();
    sickLeave.show();
}

// Serves the button and also the reader's callback, so it must work while the lists are still
// empty. When it runs during the start, showMainWindow afterwards shows this window and puts the
// update window in front of it.
void frmGroup::btnRENEW_Click() {
    program_.form<frmRENEW>().show();
    hide();
}

void frmGroup::btnPRINT_Click() {
    program_.form<frmPrint>().show();
}

void frmGroup::btnStat_Click() {
    program_.form<frmSTATIST>().show();
}

void frmGroup::btnKALENDAR_Click() {
    program_.form<frmKalendar>().show();
}

void frmGroup::btnEXIT_Click() {
    bred2();
    runtime().endProgram();
}

void frmGroup::test_Click() {
    store::SaveBaseTest(program_.store);
}

// Uses the same two callbacks as ReadBase but leaves the lists as they are; they show the newly
// read data only after a refill.
void frmGroup::test2_Click() {
    store::ReadBaseTest(program_.store,
                        {[this](const QString& message) { runtime().showError(message); },
                         [this] { btnRENEW_Click(); }});
}
