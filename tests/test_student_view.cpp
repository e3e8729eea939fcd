// The student view: its controls, the rows and totals of a fill, the steps to the next and
// previous student, the columns that keep to one row, and the ways back to the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/forms/Forms.h"
#include "start/frmGroup.h"
#include "store/TextDatabase.h"
#include "support/FormProbe.h"
#include "support/Regional.h"
#include "support/TestProgram.h"
#include "views/ctlZRT.h"
#include "views/frmOne.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testsupport::rows;
using testsupport::setEntries;
using testsupport::TestProgram;

namespace {

// Group 1 "ДРН-124": subjects 1 Математика (20 lessons), 2 История (0), 3 unnamed, 4 Физика
// (10), 5 ИнЯз (8); student 1 does not take ИнЯз, students 4 and 5 are expelled.
void fillGroup(store::GradeStore& s) {
    // Subject 3 has no name but has 30 lessons and an absence, so a fill that counted it would
    // show at once: for student 1 in the current edition, 4 absences of 60 lessons instead of 3 of
    // 30.
    s.setGroupName(1, QStringLiteral("ДРН-124"));
    const char* names[] = {"Антонов", "Борисов", "Васильев", "Григорьев", "Дмитриев", "Егоров"};
    for (int i = 0; i < 6; ++i) {
        s.setStudName(1, i + 1, QString::fromUtf8(names[i]));
    }
    const std::pair<const char*, qint32> subjects[] = {
        {"Математика", 20}, {"История", 0}, {"", 30}, {"Физика", 10}, {"ИнЯз", 8}};
    for (int i = 0; i < 5; ++i) {
        s.setPredmName(1, i + 1, QString::fromUtf8(subjects[i].first));
        s.setLessonCount(1, i + 1, subjects[i].second);
    }
    // The arguments after the store are group, student and subject. These seven entries hold three
    // absences, a blank and the grades 5, 4 and 3, which gives 3 of 20 lessons, 15 percent, and an
    // average of 12 / 3 = 4.
    setEntries(s, 1, 1, 1, {"5", "нб(01.09)", "4", "", "нб(03.09)", "3", "нб(08.09)"});
    setEntries(s, 1, 1, 3, {"нб(02.09)", "5"});  // an unnamed subject counts nowhere
    setEntries(s, 1, 1, 4, {"5", "4"});
    // The leading "-" decides whether student 1 has a row for ИнЯз. The current edition drops the
    // subject because of it. The earlier one reads it as a grade of 0, so the average is (0 + 5) /
    // 2 = 2,5 and the absence is 1 of 8 lessons, 12,5 percent.
    setEntries(s, 1, 1, 5, {"-", "нб(02.09)", "5"});
    setEntries(s, 1, 2, 4, {"нб(10.09)"});
    setEntries(s, 1, 3, 1, {"4"});
    setEntries(s, 1, 6, 1, {"5"});
    // In the earlier edition nobody is flagged, so stepping on from student 3 reaches 4 there and
    // 6 in the current edition. The return to the main window is checked against both numbers.
    if (s.edition() == Edition::Current) {
        s.setOtchislen(1, 4, QStringLiteral("да"));
        s.setOtchislen(1, 5, QStringLiteral("да"));
    }
}

// Shows the view for the given student of group 1 straight away, as the main window would.
frmOne& openView(TestProgram& p, qint16 student) {
    // The group and the student must be in the store before show(), because the fill that runs on
    // showing takes them from there.
    p.store().CurGroup = 1;
    p.store().CurStud = student;
    auto& view = p->form<frmOne>();
    // An error raised inside handle() ends up in p.errors, which the tests read afterwards.
    // Without the wrapper they could not tell a failed fill from one that gave wrong rows.
    p.handle([&] { view.show(); });
    return view;
}

// The six columns of a view, row by row: subject, lessons, absences, percentage, grades,
// average.
using Row = testsupport::GridRow<6>;

std::vector<Row> table(const frmOne& v) {
    // The order of the lists here has to match the order of the arguments given to row(), since
    // cells are compared by position.
    return testsupport::gridRows<6>(
        {v.predmetLIST, v.lstAD, v.nbLIST, v.nbLISTPROP, v.ocenkiLIST, v.averLIST});
}

constexpr auto row = testsupport::gridRow<char, char, char, char, char, char>;

}  // namespace

// The overall percentage is worked out from the summed absences and lessons of the kept subjects,
// not from the row percentages. Student 1 in the current edition has 3 absences in 20 + 0 + 10
// lessons, 10 percent. With ИнЯз kept in the earlier edition it is 4 of 38, 10,526 percent, shown
// as 10,53.
TEST(StudentViewFill, RowsAndTotalsPerEditionAndStudent) {
    // Rows of subjects without entries, picked by index in the cases below: 0 is Математика, 1
    // История, 2 Физика, 3 ИнЯз. A subject with no grades shows "н\а" for its average, and one
    // with no absences shows a plain "0%" in either edition.
    const std::vector<Row> nothing = {
        row("Математика", "20", "0", "0%", "", "н\\а"),
        row("История", "0", "0", "0%", "", "н\\а"),
        row("Физика", "10", "0", "0%", "", "н\\а"),
        row("ИнЯз", "8", "0", "0%", "", "н\\а"),
    };
    struct Case {
        Edition edition;
        qint16 student;
        const char* name;
        std::vector<Row> rows;
        const char* total;
        const char* percent;
    };
    // The expected texts keep the decimal symbol even when no digits follow it, as in "15,%" and
    // "4,". A total of zero differs by edition: student 3 has no absences in 38 lessons, which
    // reads "0%" in the current edition and ",%" in the earlier one. Row percentages of zero read
    // "0%" in both.
    const Case cases[] = {
        {Edition::Current,
         1,
         "Антонов",
         {row("Математика", "20", "3", "15,%", " 5, 4, 3,", "4,"),
          row("История", "0", "0", "0%", "", "н\\а"),
          row("Физика", "10", "0", "0%", " 5, 4,", "4,5")},
         "Всего пропущено занятий: 3",
         "Процент пропущенных занятий: 10,%"},
        // No rule for a subject not taken: the "-" is a grade of 0 and ИнЯз counts.
        {Edition::Earlier,
         1,
         "Антонов",
         {row("Математика", "20", "3", "15,%", " 5, 4, 3,", "4,"),
          row("История", "0", "0", "0%", "", "н\\а"),
          row("Физика", "10", "0", "0%", " 5, 4,", "4,5"),
          row("ИнЯз", "8", "1", "12,5%", " -, 5,", "2,5")},
         "Всего пропущено занятий: 4",
         "Процент пропущенных занятий: 10,53%"},
        // Kept subjects without entries count their lessons: 1 absence of 38 lessons.
        {Edition::Current,
         2,
         "Борисов",
         {nothing[0], nothing[1], row("Физика", "10", "1", "10,%", "", "н\\а"), nothing[3]},
         "Всего пропущено занятий: 1",
         "Процент пропущенных занятий: 2,63%"},
        {Edition::Current,
         3,
         "Васильев",
         {row("Математика", "20", "0", "0%", " 4,", "4,"), nothing[1], nothing[2], nothing[3]},
         "Всего пропущено занятий: 0",
         "Процент пропущенных занятий: 0%"},
        {Edition::Earlier,
         3,
         "Васильев",
         {row("Математика", "20", "0", "0%", " 4,", "4,"), nothing[1], nothing[2], nothing[3]},
         "Всего пропущено занятий: 0",
         "Процент пропущенных занятий: ,%"},
        // A place without a name: every named subject, each without entries.
        {Edition::Current, 9, "", nothing, "Всего пропущено занятий: 0",
         "Процент пропущенных занятий: 0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "student " << c.student << " edition " << static_cast<int>(c.edition));
        // A new program for each case keeps the store, the form and the collected errors of one
        // case out of the next.
        TestProgram p(c.edition);
        fillGroup(p.store());
        auto& v = openView(p, c.student);
        // Checked before the contents, because a fill that stopped halfway would otherwise show up
        // as a list of wrong rows that hides the real cause. A failure here leaves the whole test,
        // so later cases do not run.
        ASSERT_THAT(p.errors, IsEmpty());
        EXPECT_EQ(v.studNAME1->caption(), QString::fromUtf8(c.name));
        // The matcher compares number and order of rows as well as their text, so an additional
        // row for the unnamed subject or for a dropped one fails here.
        EXPECT_THAT(table(v), ElementsAreArray(c.rows));
        EXPECT_EQ(v.ALL_propuski->caption(), QString::fromUtf8(c.total));
        EXPECT_EQ(v.lbl21->caption(), QString::fromUtf8(c.percent));
        // A fill must leave no row selected; -1 is the index of a list without a selection.
        for (const forms::ListBox* list : {v.predmetLIST, v.averLIST}) {
            EXPECT_EQ(list->listIndex(), -1);
        }
    }
}

// A row's index is not its subject number once a subject is skipped: with subject 3 unnamed, row 2
// carries subject 4. The earlier edition is used because it keeps ИнЯз for student 1, so the last
// subject filled has both grades and an absence and none of the four working labels ends up empty.
TEST(StudentViewFill, RowsCarryTheirSubjectNumbersAndTheWorkingLabelsHoldTheLastSubject) {
    TestProgram p(Edition::Earlier);
    fillGroup(p.store());
    auto& v = openView(p, 1);
    for (const forms::ListBox* list :
         {v.predmetLIST, v.lstAD, v.nbLIST, v.nbLISTPROP, v.ocenkiLIST, v.averLIST}) {
        // All six lists must carry the same numbers, not just the subject column, so that a row
        // can be traced to its subject from any of them.
        std::vector<int> numbers;
        for (int r = 0; r < list->listCount(); ++r) {
            numbers.push_back(list->itemData(r));
        }
        EXPECT_THAT(numbers, ElementsAre(1, 2, 4, 5)) << list->objectName().toStdString();
    }
    // The fill reuses these labels for one subject after another, so what remains is the text for
    // ИнЯз, the last row. The grades and absences of the earlier subjects must not be left in it.
    EXPECT_EQ(v.labOCENKI->caption(), " -, 5,");
    EXPECT_EQ(v.averOCENKA->caption(), "2,5");
    EXPECT_EQ(v.labPROPUSKI->caption(), " нб(02.09),");
    EXPECT_EQ(v.kolPROPUSKOV->caption(), "1");
    for (const QLabel* hidden : {v.labOCENKI, v.averOCENKA, v.labPROPUSKI, v.kolPROPUSKOV}) {
        EXPECT_TRUE(hidden->isHidden());
    }
}

// With no subject kept the lesson sum is 0 and there is nothing to divide by, so the percentage
// has to be set to "0%" explicitly. If the fill just skipped the calculation, the label would keep
// the text of the student shown before.
TEST(StudentViewFill, AFillThatKeepsNoSubjectReadsNoPercentageNotThePreviousStudents) {
    TestProgram p;
    auto& s = p.store();
    s.setStudName(1, 1, QStringLiteral("Антонов"));
    s.setStudName(1, 2, QStringLiteral("Борисов"));
    s.setPredmName(1, 1, QStringLiteral("Математика"));
    // Four lessons and one absence give the first student 25 percent, a value that is easy to
    // recognise if it stays behind after the step.
    s.setLessonCount(1, 1, 4);
    setEntries(s, 1, 1, 1, {"нб(01.09)"});
    // The only subject starts with "-", so in the current edition the second student has no row at
    // all.
    setEntries(s, 1, 2, 1, {"-"});
    auto& v = openView(p, 1);
    EXPECT_EQ(v.lbl21->caption(), "Процент пропущенных занятий: 25,%");
    // The step refills the same form, whose label still reads 25 percent at this point. Opening a
    // new view would not show whether the old text is replaced.
    v.btnNEXT->click();
    EXPECT_EQ(v.studNAME1->caption(), "Борисов");
    EXPECT_EQ(v.predmetLIST->listCount(), 0);
    EXPECT_EQ(v.averLIST->listCount(), 0);
    EXPECT_EQ(v.ALL_propuski->caption(), "Всего пропущено занятий: 0");
    EXPECT_EQ(v.lbl21->caption(), "Процент пропущенных занятий: 0%");

    // A group without subjects in the earlier edition also reads "0%". That differs from its ",%"
    // for a student who has lessons but no absences, so the two ways of reaching zero must be kept
    // apart.
    TestProgram empty(Edition::Earlier);
    empty.store().setStudName(1, 1, QStringLiteral("Антонов"));
    auto& first = openView(empty, 1);
    EXPECT_EQ(first.lbl21->caption(), "Процент пропущенных занятий: 0%");
    EXPECT_EQ(first.ALL_propuski->caption(), "Всего пропущено занятий: 0");
}

TEST(StudentViewFill, HugeLessonCountsAddUpWithoutOverflow) {
    TestProgram p;
    auto& s = p.store();
    s.setStudName(1, 1, QStringLiteral("Антонов"));
    // 2147483647 is the largest value a qint32 holds, so adding the first two counts already
    // leaves its range. Wrapped to 2 lessons, the sum would turn the single absence into 50
    // percent.
    const qint32 lessons[] = {2147483647, 2147483647, 4};
    for (qint32 subject = 1; subject <= 3; ++subject) {
        s.setPredmName(1, subject, QStringLiteral("П%1").arg(subject));
        s.setLessonCount(1, subject, lessons[subject - 1]);
    }
    // The absence goes to the subject with 4 lessons, so that its row shows 1 / 4 = 25 percent
    // while the same absence vanishes in the total.
    setEntries(s, 1, 1, 3, {"нб(01.09)"});
    auto& v = openView(p, 1);
    EXPECT_THAT(rows(v.nbLISTPROP), ElementsAre("0%", "0%", "25,%"));
    // 1 absence of 4294967298 lessons rounds to nothing; a 32-bit sum would wrap to 2.
    EXPECT_EQ(v.lbl21->caption(), "Процент пропущенных занятий: 0%");
}

namespace {

// A program whose regional settings write a full stop for the decimal symbol.
}  // namespace

// The fix-up that turns a bare symbol into "0" has to look for the symbol of the regional
// settings, not for a comma. Student 3 shows this: "0%" in the current edition, and ".%" in the
// earlier one, where the bare symbol stays.
TEST(StudentViewFill, UnderAFullStopTheNumbersAndTheZeroFixUpFollowTheSymbol) {
    struct Case {
        Edition edition;
        qint16 student;
        const char* percent;
    };
    for (const Case& c : {Case{Edition::Current, 1, "Процент пропущенных занятий: 10.%"},
                          Case{Edition::Current, 3, "Процент пропущенных занятий: 0%"},
                          Case{Edition::Earlier, 3, "Процент пропущенных занятий: .%"}}) {
        TestProgram p(c.edition, {}, testsupport::englishLocale());
        fillGroup(p.store());
        // The same steps as in openView(), written out: group and student first, then show()
        // inside handle().
        p.store().CurGroup = 1;
        p.store().CurStud = c.student;
        auto& v = p->form<frmOne>();
        p.handle([&] { v.show(); });
        ASSERT_THAT(p.errors, IsEmpty());
        EXPECT_EQ(v.lbl21->caption(), QString::fromUtf8(c.percent)) << c.student;
        // Student 1 is opened in the current edition here, which drops ИнЯз, hence three values in
        // each column and not four.
        if (c.student == 1) {
            EXPECT_THAT(rows(v.nbLISTPROP), ElementsAre("15.%", "0%", "0%"));
            EXPECT_THAT(rows(v.averLIST), ElementsAre("4.", "н\\а", "4.5"));
        }
    }
}

// A step button is disabled by the click that finds nobody, not by arriving at the last student.
// From 3 one step reaches 6, the last name, and Next stays enabled. With 39 shown, the first click
// reaches 40 and the second disables Next. A successful step the other way enables the button
// again.
TEST(StudentViewSteps, NextAndPreviousSkipExpelledStudentsAndStopAtTheEnds) {
    struct Case {
        const char* what;
        Edition edition;
        int named;  // students 1 to named have names
        // Pairs of student number and flag text. The text must be exactly "да" to count as
        // expelled: "Да" and " да" do not, so those students are stepped onto like the others.
        std::vector<std::pair<qint32, const char*>> flags;
        qint16 start;
        const char* clicks;  // N next, P previous
        qint16 shown;
        bool nextEnabled;
        bool prevEnabled;
    };
    const std::vector<std::pair<qint32, const char*>> fourAndFive = {{4, "да"}, {5, "да"}};
    // When the search fails, the student shown must stay. With five names and 4 and 5 expelled,
    // Next from 3 passes both, meets the empty name at 6 and remains on 3. With 40 expelled, Next
    // from 39 finds no one and remains on 39. Previous from 2 with 1 expelled remains on 2.
    const Case cases[] = {
        {"past the expelled", Edition::Current, 6, fourAndFive, 3, "N", 6, true, true},
        {"and back", Edition::Current, 6, fourAndFive, 3, "NP", 3, true, true},
        {"no one after the expelled", Edition::Current, 5, fourAndFive, 3, "N", 3, false, true},
        {"only an expelled one before", Edition::Current, 3, {{1, "да"}}, 2, "P", 2, true, false},
        {"the flag is exact", Edition::Current, 6, {{4, "Да"}, {5, " да"}}, 3, "NN", 5, true, true},
        {"student 40 ends the search", Edition::Current, 40, {}, 39, "NN", 40, false, true},
        {"an expelled 40", Edition::Current, 40, {{40, "да"}}, 38, "NN", 39, false, true},
        {"a step back enables next", Edition::Current, 3, {}, 3, "NP", 2, true, true},
        {"a step on enables previous", Edition::Current, 3, {}, 1, "PN", 2, true, true},
        {"the earlier edition steps by one", Edition::Earlier, 6, {}, 3, "NN", 5, true, true},
        {"and stops at an empty name", Edition::Earlier, 3, {}, 2, "NN", 3, false, true},
        {"and at 40", Edition::Earlier, 40, {}, 40, "N", 40, false, true},
        {"and below 2", Edition::Earlier, 3, {}, 2, "PP", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram p(c.edition);
        auto& s = p.store();
        for (qint32 n = 1; n <= c.named; ++n) {
            s.setStudName(1, n, QStringLiteral("Студент %1").arg(n));
            // Each student gets one grade, the last digit of their number, so the grid itself
            // tells whose entries it shows: student 6 reads " 6," and student 40 reads " 0,".
            s.setOcenki(1, n, 1, 1, QString::number(n % 10));
        }
        s.setPredmName(1, 1, QStringLiteral("Математика"));
        // The flags are written before the view opens, so they already hold at the first click.
        for (const auto& [student, flag] : c.flags) {
            s.setOtchislen(1, student, QString::fromUtf8(flag));
        }
        auto& v = openView(p, c.start);
        for (const char* click = c.clicks; *click != '\0'; ++click) {
            (*click == 'N' ? v.btnNEXT : v.btnPREV)->click();
        }
        ASSERT_THAT(p.errors, IsEmpty());
        // The store, the name and the grid are checked separately, because a step has to move all
        // three together. A failed search that had already changed CurStud would leave the view
        // showing one student and the store naming another.
        EXPECT_EQ(s.CurStud, c.shown);
        EXPECT_EQ(v.studNAME1->caption(), QStringLiteral("Студент %1").arg(c.shown));
        EXPECT_THAT(rows(v.ocenkiLIST), ElementsAre(QStringLiteral(" %1,").arg(c.shown % 10)));
        EXPECT_EQ(v.btnNEXT->isEnabled(), c.nextEnabled);
        EXPECT_EQ(v.btnPREV->isEnabled(), c.prevEnabled);
    }
}

// Selecting a row in one list sets the row of others, whose own Click handlers run in turn. The
// test covers each column as the starting point, and the chain has to come to rest with all six on
// the same row.
TEST(StudentViewRows, AClickOnAnyColumnBringsAllSixToItsRowAndAClickBelowTheRowsKeepsIt) {
    TestProgram p;
    fillGroup(p.store());
    auto& v = openView(p, 1);
    // Student 1 keeps three subjects in the current edition, so rows 0 to 2 exist and the steps
    // below stay within them.
    const std::vector<forms::ListBox*> all = {v.predmetLIST, v.lstAD,      v.nbLIST,
                                              v.nbLISTPROP,  v.ocenkiLIST, v.averLIST};
    // Row 2 of the average column first: it moves three lists, whose Clicks move the rest.
    testsupport::checkRowsFollow(all, {{v.averLIST, 1},
                                       {v.predmetLIST, 2},
                                       {v.lstAD, 0},
                                       {v.nbLIST, 1},
                                       {v.nbLISTPROP, 2},
                                       {v.ocenkiLIST, 0},
                                       {v.averLIST, 2}});
    // SLI() is also called directly, without a click, and must bring the six lists to the row in
    // the same way.
    p.handle([&] { v.SLI(1); });
    testsupport::expectSelected(all, 1);
    // The user's clicks below the rows of any column, and on the row they all stand on, keep
    // every column there.
    for (forms::ListBox* list : all) {
        testsupport::userClickAt(*list, testsupport::belowTheRows(*list));
        testsupport::userClick(*list, 1);
    }
    // In a Qt list the current row and the highlighted item are separate states. A click on the
    // empty area could leave the index at 1 and still remove the highlight, so both are checked.
    for (const forms::ListBox* list : all) {
        EXPECT_EQ(list->listIndex(), 1) << list->objectName().toStdString();
        EXPECT_TRUE(list->item(1)->isSelected()) << list->objectName().toStdString();
    }
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(StudentViewRows, SliOnARowThatDoesNotExistStopsWithAMessage) {
    TestProgram p;
    fillGroup(p.store());
    auto& v = openView(p, 1);
    // The rows here are 0 to 2, so 7 lies beyond the end. The call raises one error, the program
    // goes on, and the average list keeps no selection.
    p.handle([&] { v.SLI(7); });
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(v.averLIST->listIndex(), -1);
}

namespace {

// A started program whose text database holds nothing: the main window shows, its lists
// empty; the test then fills the store.
}  // namespace

// The form object outlives its window: the reference v is still used after the view is unloaded,
// and the later openings show through the same reference. What must not survive is the state of
// the controls, such as a disabled step button.
TEST(StudentViewWindow, ChoosingAStudentOpensTheViewAndReturningBringsTheMainWindowBack) {
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        TestProgram p(edition);
        p.startWithBase();
        fillGroup(p.store());
        // The main window's lists are empty because the store was filled after the start, so there
        // is no row to click and the student is set directly.
        p.store().CurStud = 3;
        auto& main = p->form<frmGroup>();
        main.btnSTUD->click();
        auto& v = p->form<frmOne>();
        ASSERT_TRUE(v.isVisible());
        EXPECT_FALSE(main.isVisible());
        EXPECT_EQ(v.studNAME1->caption(), "Васильев");

        // From student 3 the current edition skips the expelled 4 and 5 and reaches 6, while the
        // earlier edition goes to 4. The store must keep that number after the view is gone.
        v.btnNEXT->click();
        v.btnRETURN->click();
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(v.isLoaded());
        EXPECT_EQ(p.store().CurStud, edition == Edition::Current ? 6 : 4);

        // Opened again, the view is built afresh: both step buttons enabled.
        p.store().CurStud = 6;
        main.btnSTUD->click();
        ASSERT_TRUE(v.isVisible());
        // Student 6 is the last one with a name, so this click finds nobody and disables the
        // button. The next opening then has a state it must not inherit.
        v.btnNEXT->click();
        EXPECT_FALSE(v.btnNEXT->isEnabled());
        v.window()->close();  // the close box
        TestProgram::settle();
        EXPECT_FALSE(v.isLoaded());
        EXPECT_TRUE(main.isVisible());
        // Student 6 is still the current one, yet both buttons are enabled again: a fresh view
        // does not look ahead for a next student, it waits for the click.
        main.btnSTUD->click();
        EXPECT_TRUE(v.btnNEXT->isEnabled());
        EXPECT_TRUE(v.btnPREV->isEnabled());
        EXPECT_THAT(p.errors, IsEmpty());
    }
}

TEST(StudentViewWindow, AClickOnTheStillSelectedStudentChoosesItAgainAfterTheViewStepped) {
    // The earlier edition reads no personal-data workbook at the start.
    TestProgram p(Edition::Earlier);
    p.startWithBase(fillGroup);
    auto& main = p->form<frmGroup>();
    // The base was filled before the start this time, so the list has rows and a real click can
    // choose student 1.
    testsupport::userClick(*main.StudLIST, 0);
    main.btnSTUD->click();
    auto& v = p->form<frmOne>();
    v.btnNEXT->click();
    v.btnNEXT->click();
    ASSERT_EQ(v.studNAME1->caption(), "Васильев");
    v.btnRETURN->click();
    ASSERT_EQ(main.StudLIST->listIndex(), 0);  // still highlighted
    // The view moved the store on to student 3 while the list kept its highlight on row 0. Since
    // the row does not change, code that reacts only to a change of row would miss this click, and
    // the view would open on student 3 again.
    testsupport::userClick(*main.StudLIST, 0);
    EXPECT_EQ(p.store().CurStud, 1);
    main.btnSTUD->click();
    EXPECT_EQ(v.studNAME1->caption(), "Антонов");
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(StudentViewWindow, ExitEndsTheProgram) {
    TestProgram p;
    p.startWithBase();
    fillGroup(p.store());
    p->form<frmGroup>().btnSTUD->click();
    auto& v = p->form<frmOne>();
    // Opening the view hid the main window. Unlike the return button, this one must not bring it
    // back: both windows stay hidden and the exit code is 0.
    v.btnEXIT->click();
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(p->form<frmGroup>().isVisible());
}

TEST(StudentViewWindow, ADoubleClickOnAStudentOpensTheViewOnTheStudentItCarries) {
    TestProgram p(Edition::Earlier);
    testsupport::makeDataFolders(p.folder());
    {
        // A store of its own writes the base to disk ahead of the start, with AppPath set to the
        // program's folder so that SaveBase() writes where the program looks for it.
        store::GradeStore base(Edition::Earlier);
        base.AppPath = p.folder();
        fillGroup(base);
        base.setStudName(1, 2, QString());  // the list skips the gap: row 2 carries student 3
        store::SaveBase(base);
    }
    p.start();
    auto& main = p->form<frmGroup>();
    ASSERT_EQ(main.StudLIST->listCount(), 5);
    // A user's double click selects the row with its first press. The signal emitted by hand does
    // not, so the row is made current beforehand.
    main.StudLIST->setCurrentRow(1);
    Q_EMIT main.StudLIST->itemDoubleClicked(main.StudLIST->item(1));
    auto& v = p->form<frmOne>();
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(main.isVisible());
    // Row 1 carries student 3. Taking the row index plus one would give 2, the student whose name
    // was emptied.
    EXPECT_EQ(p.store().CurStud, 3);
    EXPECT_EQ(v.studNAME1->caption(), "Васильев");
}

namespace {

// Places are left, top, width and height in units much finer than a pixel: the grid runs to 15000
// in a window 1006 pixels wide. The caption is nullptr for the lists and for labels whose text
// comes from a fill. The editions differ in two entries, the place of btnEXIT and the last flag of
// Комманда1.
std::vector<testsupport::ControlRow> controlTable(Edition edition) {
    const bool current = edition == Edition::Current;
    return {
        {"Метка4", {120, 720, 3495, 345}, "Предметы", 13.5, false, true, true},
        {"predmetLIST", {120, 1200, 3495, 5715}, nullptr, 8.25, false, true, true},
        {"Label2", {3840, 720, 855, 345}, "Занятий", 9.75, true, true, true},
        {"lstAD", {3840, 1200, 855, 5715}, nullptr, 8.25, false, true, true},
        {"Метка3", {4920, 720, 615, 345}, "нб", 12, true, true, true},
        {"nbLIST", {4920, 1200, 615, 5715}, nullptr, 8.25, false, true, true},
        {"Label1", {5760, 720, 975, 345}, "нб,%", 12, true, true, true},
        {"nbLISTPROP", {5760, 1200, 975, 5715}, nullptr, 8.25, false, true, true},
        {"Метка5", {6960, 720, 6855, 345}, "Оценки", 12, true, true, true},
        {"ocenkiLIST", {6960, 1200, 6855, 5715}, nullptr, 8.25, false, true, true},
        {"averOcenka1", {14040, 600, 855, 465}, "средняя оценка", 8.25, false, true, true},
        {"averLIST", {14040, 1200, 855, 5715}, nullptr, 8.25, false, true, true},
        {"Метка1", {720, 120, 2655, 375}, "Данные о студенте:", 12, true, true, true},
        {"studNAME1", {3480, 120, 9495, 375}, nullptr, 12, true, true, true},
        {"ALL_propuski", {120, 7200, 2295, 375}, nullptr, 8.25, false, true, true},
        {"lbl21", {120, 7680, 3495, 375}, nullptr, 8.25, false, true, true},
        {"btnPREV", {5280, 7320, 1335, 495}, "Предыдущий студент", 8.25, false, true, true},
        {"btnNEXT", {6840, 7320, 1575, 495}, "Следующий студент", 8.25, false, true, true},
        {"cmdINFO", {5880, 7920, 1695, 495}, "Информация о студенте", 8.25, false, true, true},
        {"btnRETURN", {120, 8640, 1695, 495}, "Вернуться", 8.25, false, true, true},
        {"Комманда1", {2040, 8640, 1935, 495}, "Печать", 8.25, false, true, !current},
        {"btnEXIT",
         current ? forms::Place{9600, 8760, 2175, 495} : forms::Place{9120, 8040, 2175, 495},
         "Выход", 8.25, false, true, true},
        {"ctlZRT1", {4080, 8640, 5415, 615}, nullptr, 12, true, false, true},
    };
}

}  // namespace

TEST(StudentViewLayout, ControlsOfBothEditions) {
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        TestProgram p(edition);
        // The store is empty here. The layout must not depend on data, and opening the view on a
        // student without a name must raise no error.
        auto& v = openView(p, 1);
        QWidget* window = v.window();
        EXPECT_EQ(window->windowTitle(), "Успеваемость студента по дисциплинам");
        EXPECT_EQ(window->size(), QSize(1006, 630));
        testsupport::checkControls(window, controlTable(edition));
        // alignment() also holds the vertical flags, so the horizontal bit is masked out before
        // the comparison.
        EXPECT_EQ(v.Label2->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        EXPECT_EQ(v.Метка3->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        EXPECT_EQ(v.ctlZRT1->NextOC(), 0);  // never driven
        EXPECT_EQ(v.ctlZRT1->lblOC(1), nullptr);
        // Pressing this button must leave the view open and raise no error in either edition.
        v.Комманда1->click();
        EXPECT_TRUE(v.isVisible());
        EXPECT_THAT(p.errors, IsEmpty());
    }
}

TEST(StudentViewLayout, FourteenRulesDrawTheGrid) {
    TestProgram p;
    auto& v = openView(p, 1);
    // Each rule is given by its two end points. Three horizontal and seven vertical ones form the
    // table, and the last four form the box around the two totals below it. The lists have to fit
    // between them: nbLIST spans 4920 to 5535, between the rules at 4800 and 5640.
    testsupport::checkRules(v.window(), {
                                            {0, 600, 15000, 600},
                                            {0, 1080, 15000, 1080},
                                            {0, 7080, 15000, 7080},
                                            {0, 600, 0, 7080},
                                            {3720, 600, 3720, 7080},
                                            {4800, 600, 4800, 7080},
                                            {5640, 600, 5640, 7080},
                                            {6840, 600, 6840, 7080},
                                            {13920, 600, 13920, 7080},
                                            {15000, 600, 15000, 7080},
                                            {0, 7080, 0, 8040},
                                            {3720, 7080, 3720, 8040},
                                            {0, 8040, 3720, 8040},
                                            {0, 7560, 3720, 7560},
                                        });
    // The object names count from 1 and the array from 0, so lines[0] has to be the child called
    // "Line1".
    for (std::size_t i = 0; i < v.lines.size(); ++i) {
        EXPECT_EQ(v.window()->findChild<forms::Line*>(QStringLiteral("Line%1").arg(i + 1)),
                  v.lines[i]);
    }
}
