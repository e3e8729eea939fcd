// The subject view: the subject list and the subject it chooses itself, the rows of a subject,
// the six lists that keep to one row, the record button, the group it keeps while the main
// window changes, and the ways back to the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "records/frmNFO.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/RecordFiles.h"
#include "support/TestProgram.h"
#include "views/frmPredm.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testsupport::numbers;
using testsupport::rows;
using testsupport::setEntries;
using testsupport::TestProgram;

namespace {

// Group 1 "ДРН-124": students 1 Антонов, 2 Борисов (expelled), a gap at 3, 4 Васильев,
// 5 Григорьев (does not take Математика), 6 Дмитриев; subjects Математика (20 lessons) and
// Физика (0 lessons). Group 2 "РЭТ-231": Жуков and Зайцев in Электроника (10 lessons).
void fillGroups(store::GradeStore& s) {
    s.setGroupName(1, QStringLiteral("ДРН-124"));
    // Numbers are written out because 3 is left without a name. Nothing here marks Борисов as
    // expelled; that flag comes from the workbook which openView() writes.
    const std::pair<qint32, const char*> students[] = {
        {1, "Антонов"}, {2, "Борисов"}, {4, "Васильев"}, {5, "Григорьев"}, {6, "Дмитриев"}};
    for (const auto& [n, name] : students) {
        s.setStudName(1, n, QString::fromUtf8(name));
    }
    s.setPredmName(1, 1, QStringLiteral("Математика"));
    s.setLessonCount(1, 1, 20);
    s.setPredmName(1, 2, QStringLiteral("Физика"));
    s.setLessonCount(1, 2, 0);
    // "абв" is listed among the grades but left out of the average: (5 + 4) / 2 = 4,5. The one
    // absence of 20 lessons gives 5 percent.
    setEntries(s, 1, 1, 1, {"5", "нб(01.09)", "абв", "4"});
    setEntries(s, 1, 2, 1, {"5"});
    setEntries(s, 1, 3, 1, {"5"});  // the gap's entries are never read
    // The bare "нб" and "нб(08.09)" count as absences, 2 of 20 or 10 percent. "Нб(9)" with a
    // capital letter does not; it is listed with the grades, yet the average stays at 3.
    setEntries(s, 1, 4, 1, {"нб", "", "нб(08.09)", "Нб(9)", "3"});
    // The "-" comes first, so the subject is not taken and the 5 after it must not bring the
    // student back into the list.
    setEntries(s, 1, 5, 1, {"-", "5"});
    setEntries(s, 1, 4, 2, {"нб(02.09)", "нб(03.09)", "нб(04.09)"});
    // Here the "-" is not the first entry, so the student keeps the subject and the "-" counts as
    // 0: (4 + 0) / 2 = 2.
    setEntries(s, 1, 5, 2, {"4", "-"});

    s.setGroupName(2, QStringLiteral("РЭТ-231"));
    s.setStudName(2, 1, QStringLiteral("Жуков"));
    s.setStudName(2, 2, QStringLiteral("Зайцев"));
    s.setPredmName(2, 1, QStringLiteral("Электроника"));
    s.setLessonCount(2, 1, 10);
    setEntries(s, 2, 2, 1, {"2", "нб(01.09)"});
}

// The six columns, row by row: student, lessons, absences, percentage, grades, average.
using Row = testsupport::GridRow<6>;

std::vector<Row> table(const frmPredm& v) {
    return testsupport::gridRows<6>(
        {v.studLIST, v.lstAD, v.nbLIST, v.nbLISTPROP, v.ocenkiLIST, v.averLIST});
}

constexpr auto row = testsupport::gridRow<char, char, char, char, char, char>;

std::vector<forms::ListBox*> columns(const frmPredm& v) {
    // The same order as in table(), so index 0 is the student column in both.
    return {v.studLIST, v.lstAD, v.nbLIST, v.nbLISTPROP, v.ocenkiLIST, v.averLIST};
}

// The user picks a row of the subject list.
void choose(frmPredm& v, int subjectRow) {
    // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the signal
    // is emitted by hand after the index is set.
    v.cmbPREDM->setCurrentIndex(subjectRow);
    Q_EMIT v.cmbPREDM->activated(subjectRow);
}

// The user clicks a group row in the main window.
void chooseGroup(frmGroup& main, int groupRow) {
    testsupport::userClick(*main.GroupLIST, groupRow);
}

// The user's click on a row, then "Информация о студенте": the group and the student that the
// record window shows.
std::string recordFor(TestProgram& p, forms::ListBox& list, int studentRow) {
    // Any of the six columns may be passed, since a click in one brings the others to its row
    // before the button is pressed.
    testsupport::userClick(list, studentRow);
    p->form<frmPredm>().cmdINFO->click();
    const auto& record = p->form<frmNFO>();
    // The group is part of the result because a student's name alone would not show which group
    // the record window was given.
    return (record.NfoGroup + QStringLiteral(": ") + record.labFIO->caption()).toStdString();
}

// Starts the program on a database of the two groups, whose personal-data workbooks flag
// Борисов, and presses "Предметы".
frmPredm& openView(TestProgram& p) {
    // Folders and workbooks have to exist before the program starts, as the expelled flags are
    // taken from them at the start. Written later, Борисов would appear in the grid.
    testsupport::makeDataFolders(p.folder());
    testsupport::writePersonalWorkbook(
        p.folder(), QStringLiteral("ДРН-124"),
        {{.name = "Антонов"}, {.name = "Борисов", .expelled = "да"}});
    testsupport::writePersonalWorkbook(p.folder(), QStringLiteral("РЭТ-231"),
                                       {{.name = "Жуков"}, {.name = "Зайцев"}});
    p.startWithBase(fillGroups);
    p->form<frmGroup>().cmdPredm->click();
    return p->form<frmPredm>();
}

}  // namespace

TEST(SubjectViewRows, EachListedStudentInTheChosenSubject) {
    TestProgram p;
    auto& v = openView(p);
    ASSERT_TRUE(v.isVisible());
    // Unlike the student view, this one leaves the main window on screen, which is why the group
    // can change while the view is open.
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    EXPECT_THAT(rows(v.cmbPREDM), ElementsAre("Математика", "Физика"));
    // Opening lists the subjects but chooses none of these two, so the grid stays empty until the
    // user picks one.
    EXPECT_EQ(v.cmbPREDM->listIndex(), -1);
    EXPECT_EQ(v.studLIST->listCount(), 0);

    choose(v, 0);
    // Борисов is expelled and Григорьев does not take the subject; the bare "нб" counts.
    EXPECT_THAT(table(v), ElementsAre(row("Антонов", "20", "1", "5,%", " 5, абв, 4,", "4,5"),
                                      row("Васильев", "20", "2", "10,%", " Нб(9), 3,", "3,"),
                                      row("Дмитриев", "20", "0", "0%", "", "н\\а")));
    for (const forms::ListBox* list : columns(v)) {
        // The numbers skip the expelled student 2, the gap at 3 and student 5, who does not take
        // the subject. Each column must carry them, since a row's index no longer tells the
        // student.
        EXPECT_THAT(numbers(list), ElementsAre(1, 4, 6)) << list->objectName().toStdString();
        EXPECT_EQ(list->listIndex(), -1);
    }

    // No lessons held: 0% whatever the absences; a later "-" is a grade of 0.
    choose(v, 1);
    // Lessons are 0 here, so the percentage cannot be a division: Васильев's three absences still
    // read "0%". Григорьев, missing from Математика, is back because whether a subject is taken is
    // decided for each subject.
    EXPECT_THAT(table(v), ElementsAre(row("Антонов", "0", "0", "0%", "", "н\\а"),
                                      row("Васильев", "0", "3", "0%", "", "н\\а"),
                                      row("Григорьев", "0", "0", "0%", " 4, -,", "2,"),
                                      row("Дмитриев", "0", "0", "0%", "", "н\\а")));
    EXPECT_THAT(numbers(v.averLIST), ElementsAre(1, 4, 5, 6));
    EXPECT_THAT(p.errors, IsEmpty());
}

// The list ends at the first empty name or after 30 subjects. Reaching 30 makes the view choose
// index 1, the second subject, and fill the grid; a shorter list leaves the choice at -1 and the
// grid empty.
TEST(SubjectViewList, OnlyAFullListChoosesAndItChoosesTheSecondSubject) {
    struct Case {
        const char* what;
        int named;    // subjects 1 to named have names
        int emptyAt;  // 0: none
        int offered;
        int chosen;
    };
    const Case cases[] = {
        {"all 30", 30, 0, 30, 1},
        {"29", 29, 0, 29, -1},
        {"an empty name at 5", 30, 5, 4, -1},
        {"none", 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram p;
        p.startWithBase();
        auto& s = p.store();
        s.setStudName(1, 1, QStringLiteral("Антонов"));
        for (qint32 n = 1; n <= c.named; ++n) {
            // Leaving out number 5 ends the list at 4 although 6 to 30 have names, so the list is
            // not full and nothing is chosen.
            if (n != c.emptyAt) {
                s.setPredmName(1, n, QStringLiteral("Предмет %1").arg(n));
                // The lesson count equals the subject number, so the "2" in the lessons column
                // proves that the grid was filled for subject 2 and not merely that its name is
                // displayed.
                s.setLessonCount(1, n, n);
            }
        }
        p->form<frmGroup>().cmdPredm->click();
        auto& v = p->form<frmPredm>();
        EXPECT_EQ(v.cmbPREDM->listCount(), c.offered);
        EXPECT_EQ(v.cmbPREDM->listIndex(), c.chosen);
        if (c.chosen == 1) {
            EXPECT_EQ(v.cmbPREDM->text(), "Предмет 2");
            EXPECT_THAT(table(v), ElementsAre(row("Антонов", "2", "0", "0%", "", "н\\а")));
        } else {
            EXPECT_EQ(v.studLIST->listCount(), 0);
        }
        EXPECT_THAT(p.errors, IsEmpty());
    }
}

TEST(SubjectViewRows, AClickOnAnyColumnBringsAllSixToItsRow) {
    TestProgram p;
    auto& v = openView(p);
    // Физика is chosen because it lists four students, which gives the steps below rows 0 to 3;
    // Математика would give three.
    choose(v, 1);
    const auto all = columns(v);
    testsupport::checkRowsFollow(all, {{v.averLIST, 1},
                                       {v.studLIST, 3},
                                       {v.lstAD, 0},
                                       {v.nbLIST, 2},
                                       {v.nbLISTPROP, 1},
                                       {v.ocenkiLIST, 3},
                                       {v.averLIST, 2}});
    // SetFBI() called directly has to move the six lists just as a click does.
    p.handle([&] { v.SetFBI(0); });
    testsupport::expectSelected(all, 0);
    // A new fill clears every selection.
    choose(v, 0);
    testsupport::expectSelected(all, -1);
    EXPECT_THAT(p.errors, IsEmpty());
}

// Three groups can differ at one moment: the store's current group, the one whose subjects are
// listed, and the one in the grid. Choosing a group in the main window changes the first, the
// "Предметы" button brings the second up to it, and choosing a subject brings the third up to the
// second.
TEST(SubjectViewGroup, TheGridFollowsTheGroupListedNotOneChosenSince) {
    TestProgram p;
    auto& v = openView(p);
    auto& main = p->form<frmGroup>();
    // Rows count from 0, so row 1 is group 2.
    chooseGroup(main, 1);
    ASSERT_EQ(p.store().CurGroup, 2);
    // The list still shows group 1's subjects, and a choice in it fills from group 1.
    EXPECT_THAT(rows(v.cmbPREDM), ElementsAre("Математика", "Физика"));
    choose(v, 0);
    EXPECT_THAT(rows(v.studLIST), ElementsAre("Антонов", "Васильев", "Дмитриев"));

    // "Предметы" lists the current group; the grid keeps its rows until a subject is chosen.
    main.cmdPredm->click();
    EXPECT_TRUE(v.isVisible());
    // The new list must replace the old names, not follow them, and must start without a
    // selection, or it would name a subject that the grid does not show.
    EXPECT_THAT(rows(v.cmbPREDM), ElementsAre("Электроника"));
    EXPECT_EQ(v.cmbPREDM->listIndex(), -1);
    EXPECT_THAT(rows(v.studLIST), ElementsAre("Антонов", "Васильев", "Дмитриев"));
    choose(v, 0);
    EXPECT_THAT(table(v), ElementsAre(row("Жуков", "10", "0", "0%", "", "н\\а"),
                                      row("Зайцев", "10", "1", "10,%", " 2,", "2,")));
    EXPECT_THAT(p.errors, IsEmpty());
}

// The button is pressed twice, first with an empty grid and then with a filled grid in which no
// row is selected. Both must give the message, with no error and no record window made.
TEST(SubjectViewRecord, WithoutASelectedRowTheUserIsAskedToChooseAStudent) {
    TestProgram p;
    auto& v = openView(p);
    v.cmdINFO->click();
    choose(v, 0);
    v.cmdINFO->click();
    EXPECT_THAT(p.infos, ElementsAre("Выберите студента в списке.", "Выберите студента в списке."));
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(p->existingForm<frmNFO>(), nullptr);
}

// Two expelled students at the front shift the rows by two: row 0 is student 3 and row 1 is
// student 4. A record looked up by row index would show Антонов.
TEST(SubjectViewRecord, TheRecordOfTheRowsStudentPastTheExpelledOnes) {
    TestProgram p;
    testsupport::makeDataFolders(p.folder());
    testsupport::writePersonalWorkbook(p.folder(), QStringLiteral("ДРН-124"),
                                       {{.name = "Антонов", .expelled = "да"},
                                        {.name = "Борисов", .expelled = "да"},
                                        {.name = "Васильев"},
                                        {.name = "Григорьев"}});
    p.startWithBase([](store::GradeStore& s) {
        s.setGroupName(1, QStringLiteral("ДРН-124"));
        const char* names[] = {"Антонов", "Борисов", "Васильев", "Григорьев"};
        for (qint32 n = 1; n <= 4; ++n) {
            s.setStudName(1, n, QString::fromUtf8(names[n - 1]));
        }
        s.setPredmName(1, 1, QStringLiteral("Математика"));
    });
    // The base sets no flag itself, so this confirms that the start took it from the workbook.
    // Without it the row numbers below would mean other students.
    ASSERT_EQ(p.store().Otchislen(1, 2), "да");
    p->form<frmGroup>().cmdPredm->click();
    auto& v = p->form<frmPredm>();
    choose(v, 0);
    ASSERT_THAT(rows(v.studLIST), ElementsAre("Васильев", "Григорьев"));
    EXPECT_EQ(recordFor(p, *v.nbLIST, 0), "ДРН-124: Васильев");
    EXPECT_TRUE(p->form<frmNFO>().isVisible());
    EXPECT_TRUE(v.isVisible());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    // The record window is already open from the first click and has to change to the new student.
    EXPECT_EQ(recordFor(p, *v.averLIST, 1), "ДРН-124: Григорьев");
    EXPECT_THAT(p.errors, IsEmpty());
}

// The record must follow the group in the grid, not the store's current group or the listed one.
// Row 0 gives Антонов of group 1 while the store, and then the subject list too, stand at group 2;
// only the next choice of a subject moves the record to group 2.
TEST(SubjectViewRecord, TheRecordComesFromTheGroupTheGridShows) {
    TestProgram p;
    auto& v = openView(p);
    auto& main = p->form<frmGroup>();
    chooseGroup(main, 1);
    choose(v, 0);
    EXPECT_EQ(recordFor(p, *v.studLIST, 0), "ДРН-124: Антонов");
    // Listed again for group 2, the grid still shows group 1 until a subject is chosen.
    main.cmdPredm->click();
    EXPECT_EQ(recordFor(p, *v.studLIST, 0), "ДРН-124: Антонов");
    choose(v, 0);
    EXPECT_EQ(recordFor(p, *v.studLIST, 1), "РЭТ-231: Зайцев");
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(SubjectViewWindow, ReturnAndTheCloseBoxShowTheMainWindowAndTheNextOpeningIsFresh) {
    TestProgram p;
    auto& v = openView(p);
    auto& main = p->form<frmGroup>();
    choose(v, 0);
    v.btnRETURN->click();
    EXPECT_FALSE(v.isLoaded());
    EXPECT_TRUE(main.isVisible());

    // Unloading dropped the earlier choice: the subjects are listed again, but the grid starts
    // empty.
    main.cmdPredm->click();
    ASSERT_TRUE(v.isVisible());
    EXPECT_THAT(rows(v.cmbPREDM), ElementsAre("Математика", "Физика"));
    EXPECT_EQ(v.studLIST->listCount(), 0);

    // A second "Предметы" on the open view lists afresh and keeps the grid.
    choose(v, 1);
    // The subject is added while the view is open, so it can appear in the list only if the second
    // press reads the store again. The four rows of Физика must survive that press.
    p.store().setPredmName(1, 3, QStringLiteral("ИнЯз"));
    main.cmdPredm->click();
    EXPECT_THAT(rows(v.cmbPREDM), ElementsAre("Математика", "Физика", "ИнЯз"));
    EXPECT_EQ(v.studLIST->listCount(), 4);

    // The main window is visible beside the view anyway, so it is hidden first; otherwise its
    // visibility after the close would prove nothing.
    main.hide();
    v.window()->close();  // the close box
    TestProgram::settle();
    EXPECT_FALSE(v.isLoaded());
    EXPECT_TRUE(main.isVisible());
    EXPECT_THAT(p.errors, IsEmpty());
}

namespace {

// Label2 is not in this table because it has no fixed size; the layout test checks its position
// and size separately.
std::vector<testsupport::ControlRow> controlTable() {
    return {
        {"cmbPREDM", {3480, 0, 6495, 315}},
        {"Метка1", {720, 0, 2655, 375}, "Данные о предмете:", 12, true},
        {"Метка4", {960, 600, 1575, 375}, "Студент", 13.5, false},
        {"Метка3", {5040, 600, 375, 375}, "нб", 12, true},
        {"Label1", {6000, 600, 615, 375}, "нб,%", 12, true},
        {"Метка5", {9240, 600, 2655, 375}, "Оценки", 12, true},
        {"averOcenka1", {14040, 480, 735, 375}, "средняя оценка", 8.25, false},
        {"studLIST", {120, 1080, 3495, 5715}},
        {"lstAD", {3840, 1080, 855, 5715}},
        {"nbLIST", {4920, 1080, 615, 5715}},
        {"nbLISTPROP", {5760, 1080, 975, 5715}},
        {"ocenkiLIST", {6960, 1080, 6855, 5715}},
        {"averLIST", {14040, 1080, 855, 5715}},
        {"btnRETURN", {120, 7080, 1695, 495}, "Вернуться", 8.25, false},
        {"cmdINFO", {1920, 7080, 1695, 495}, "Информация о студенте", 8.25, false},
    };
}

}  // namespace

TEST(SubjectViewLayout, ControlsAndTheGrid) {
    TestProgram p;
    auto& v = openView(p);
    QWidget* window = v.window();
    EXPECT_EQ(window->windowTitle(), "Оценки студентов по данному предмету");
    EXPECT_EQ(window->size(), QSize(1005, 512));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the window, in line with the
    // absent minimise and maximise buttons.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    testsupport::checkControls(window, controlTable());
    EXPECT_EQ(v.cmbPREDM->comboStyle(), forms::ComboBox::Style::DropDownList);

    // "Занятий" takes the size of its text from its place, centred.
    EXPECT_EQ(v.Label2->caption(), "Занятий");
    // In the units of the tables, at 15 to the pixel, this is 3720 and 600, so the label starts
    // right at the vertical rule left of its column.
    EXPECT_EQ(v.Label2->pos(), QPoint(248, 40));
    EXPECT_EQ(v.Label2->size(), v.Label2->sizeHint());
    EXPECT_DOUBLE_EQ(v.Label2->font().pointSizeF(), 9.75);
    EXPECT_TRUE(v.Label2->font().bold());
    for (const QLabel* centred : {v.Label2, v.Метка3}) {
        EXPECT_EQ(centred->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }
    // A heading that filled its background would cover whatever lies behind it, such as the rule
    // where Label2 begins.
    for (const QLabel* heading :
         {v.Метка4, v.Label2, v.Метка3, v.Label1, v.Метка5, v.averOcenka1}) {
        EXPECT_FALSE(heading->autoFillBackground()) << heading->objectName().toStdString();
    }

    // Three horizontal and seven vertical rules, without the box for totals that the student view
    // has. The lists must stay inside them: lstAD spans 3840 to 4695, between 3720 and 4800, and
    // ends at 6795, above the rule at 6960.
    testsupport::checkRules(window, {
                                        {0, 480, 15000, 480},
                                        {0, 960, 15000, 960},
                                        {0, 6960, 15000, 6960},
                                        {0, 480, 0, 6960},
                                        {3720, 480, 3720, 6960},
                                        {4800, 480, 4800, 6960},
                                        {5640, 480, 5640, 6960},
                                        {6840, 480, 6840, 6960},
                                        {13920, 480, 13920, 6960},
                                        {15000, 480, 15000, 6960},
                                    });
}
