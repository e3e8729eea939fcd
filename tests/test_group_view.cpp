// The group view: its controls, the lists and the rows its Load selects, the texts of one
// student's entries in one subject, and the ways back to the main window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include <initializer_list>
#include <vector>

#include "platform/forms/Forms.h"
#include "start/frmGroup.h"
#include "store/TextDatabase.h"
#include "support/FormProbe.h"
#include "support/TestProgram.h"
#include "views/frmALLstud.h"
#include "views/frmOne.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::TestProgram;

namespace {

// The tests that loop over this array build a fresh TestProgram for each edition, so nothing
// stored in one pass is there in the next.
const Edition kEditions[] = {Edition::Current, Edition::Earlier};

// Row texts and the numbers the rows carry.
std::pair<QStringList, std::vector<int>> contents(const forms::ListBox* list) {
    std::pair<QStringList, std::vector<int>> out;
    for (int i = 0; i < list->listCount(); ++i) {
        out.first.append(list->list(i));
        out.second.push_back(list->itemData(i));
    }
    return out;
}

// Fixes the group to 1 and passes the rest on to the support function of the same name, which
// takes the group as well.
void setEntries(store::GradeStore& s, qint32 st, qint32 p,
                std::initializer_list<const char*> entries) {
    testsupport::setEntries(s, 1, st, p, entries);
}

// Group 1 "ДРН-124": students 1, 3 and 4 (expelled) with a gap at 2, whose place still holds
// entries; subjects 1 and 3 with a gap at 2.
void fillGroup(store::GradeStore& s) {
    s.setGroupName(1, QStringLiteral("ДРН-124"));
    s.setStudName(1, 1, QStringLiteral("Антонов"));
    s.setStudName(1, 3, QStringLiteral("Васильев"));
    s.setStudName(1, 4, QStringLiteral("Григорьев"));
    s.setPredmName(1, 1, QStringLiteral("Математика"));
    s.setPredmName(1, 3, QStringLiteral("Физика"));
    // Only subject 1 gets a lesson count. The texts expected for subject 3 therefore come from its
    // entries alone.
    s.setLessonCount(1, 1, 20);
    setEntries(s, 1, 1, {"5", "нб(01.09)", "4", "-"});
    setEntries(s, 1, 3, {"-"});
    // The blank second entry lies between two absences. A reader that stopped at the first blank
    // would show one absence for this pair instead of two.
    setEntries(s, 3, 3, {"нб(01.09)", "", "нб(08.09)"});
    setEntries(s, 4, 1, {"Нб(2)", "нб", "4"});
    // Student 2 and subject 2 have entries but no name, so no list row leads to them. They can be
    // shown only by putting their number in CurStud or CurPredm before the view opens.
    setEntries(s, 2, 1, {"5"});
    setEntries(s, 1, 2, {"3"});
    // The expelled mark is stored for the current edition only. In the earlier one student 4 is an
    // ordinary named student, and the same lists and texts are expected of both.
    if (s.edition() == Edition::Current) {
        s.setOtchislen(1, 4, QStringLiteral("да"));
    }
}

frmALLstud& openView(TestProgram& p, qint16 student, qint16 subject) {
    // The three numbers must be set before show, because Load takes the group, the selected rows
    // and the pair's texts from them. Set afterwards, they would leave the view on whatever pair
    // was current before.
    p.store().CurGroup = 1;
    p.store().CurStud = student;
    p.store().CurPredm = subject;
    auto& view = p->form<frmALLstud>();
    p.handle([&] { view.show(); });
    return view;
}

// Expected captions in UTF-8. The leading spaces and trailing commas are part of the texts and are
// compared exactly.
struct Texts {
    const char* grades;
    const char* absences;
    const char* average;
    const char* count;
};

void expectTexts(const frmALLstud& v, const Texts& t) {
    EXPECT_EQ(v.labOcenki->caption(), QString::fromUtf8(t.grades));
    EXPECT_EQ(v.labPropuski->caption(), QString::fromUtf8(t.absences));
    EXPECT_EQ(v.averOcenka->caption(), QString::fromUtf8(t.average));
    EXPECT_EQ(v.kolPropuskov->caption(), QString::fromUtf8(t.count));
}

}  // namespace

TEST(GroupViewLoad, ListsEveryNamedStudentAndSubjectWithTheirNumbers) {
    for (Edition edition : kEditions) {
        TestProgram p(edition);
        fillGroup(p.store());
        // Student 3 and subject 3 both sit after a gap, so their number and their row differ:
        // number 3 is row 1. With the pair 1 and 1 a mix-up of the two would be harder to see.
        auto& v = openView(p, 3, 3);
        ASSERT_THAT(p.errors, IsEmpty());
        EXPECT_EQ(v.labGROUP->caption(), "Группа: ДРН-124");
        const auto [students, studentNumbers] = contents(v.studLIST);
        EXPECT_THAT(students, ElementsAre("Антонов", "Васильев", "Григорьев"));
        EXPECT_THAT(studentNumbers, ElementsAre(1, 3, 4));
        const auto [subjects, subjectNumbers] = contents(v.PredmetLIST);
        EXPECT_THAT(subjects, ElementsAre("Математика", "Физика"));
        EXPECT_THAT(subjectNumbers, ElementsAre(1, 3));
        // The rows holding CurStud and CurPredm, not the rows at those places.
        EXPECT_EQ(v.studLIST->listIndex(), 1);
        EXPECT_EQ(v.PredmetLIST->listIndex(), 1);
        EXPECT_EQ(v.studLIST->currentRow(), 1);
        expectTexts(v, {"", " нб(01.09), нб(08.09),", " Средняя оценка: н\\а", "2"});
    }
}

TEST(GroupViewLoad, ThePairsTextsFollowTheEntryRulesWithoutTheSubjectNotTakenRule) {
    struct Case {
        qint16 student;
        qint16 subject;
        Texts texts;
    };
    // The average counts "-" as a zero: 5, 4 and "-" give 9 / 3 = 3, shown as "3,", and a lone "-"
    // gives 0, shown as a bare comma. "Нб(2)" with a capital letter is listed among the grades but
    // does not enter the average, so 4 stays 4, while the lowercase "нб" beside it is the one
    // absence counted. With no entry to average the text is "н\а".
    const Case cases[] = {
        {1, 1, {" 5, 4, -,", " нб(01.09),", " Средняя оценка: 3,", "1"}},
        {1, 3, {" -,", "", " Средняя оценка: ,", "0"}},
        {3, 1, {"", "", " Средняя оценка: н\\а", "0"}},
        {3, 3, {"", " нб(01.09), нб(08.09),", " Средняя оценка: н\\а", "2"}},
        {4, 1, {" Нб(2), 4,", " нб,", " Средняя оценка: 4,", "1"}},
    };
    for (Edition edition : kEditions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.student << "/" << c.subject);
            TestProgram p(edition);
            fillGroup(p.store());
            const auto& v = openView(p, c.student, c.subject);
            ASSERT_THAT(p.errors, IsEmpty());
            expectTexts(v, c.texts);
            // Selecting rows during Load must leave the current numbers as they were. A row change
            // that wrote back another number would move the pair under the other windows, which
            // share this store.
            EXPECT_EQ(p.store().CurStud, c.student);
            EXPECT_EQ(p.store().CurPredm, c.subject);
        }
    }
}

TEST(GroupViewLoad, NumbersWithoutANameSelectNoRowAndShowTheEntriesStoredThere) {
    TestProgram p;
    fillGroup(p.store());
    auto& v = openView(p, 2, 1);
    // Number 2 has no row, so nothing is selected, yet the texts are those of the entry "5" stored
    // at place 2. CurStud also stays 2 and is not moved to the first listed student.
    EXPECT_EQ(v.studLIST->listIndex(), -1);
    EXPECT_EQ(v.PredmetLIST->listIndex(), 0);
    expectTexts(v, {" 5,", "", " Средняя оценка: 5,", "0"});
    EXPECT_EQ(p.store().CurStud, 2);

    // The same for a subject without a name, in a second program, so that the first view's state
    // cannot influence the result.
    TestProgram other;
    fillGroup(other.store());
    auto& w = openView(other, 1, 2);
    EXPECT_EQ(w.studLIST->listIndex(), 0);
    EXPECT_EQ(w.PredmetLIST->listIndex(), -1);
    expectTexts(w, {" 3,", "", " Средняя оценка: 3,", "0"});
    EXPECT_THAT(other.errors, IsEmpty());
}

TEST(GroupViewChoice, ChoosingARowSetsTheNumberItCarriesAndShowsThePair) {
    TestProgram p;
    fillGroup(p.store());
    auto& v = openView(p, 1, 1);
    // Row 1 carries subject 3, so CurPredm becomes 3 and the texts turn to the pair 1/3. The
    // student row chosen next also carries 3 and leads to the pair 3/3, which shows that each
    // choice keeps the other list's number.
    v.PredmetLIST->setCurrentRow(1);  // the user's click
    EXPECT_EQ(p.store().CurPredm, 3);
    expectTexts(v, {" -,", "", " Средняя оценка: ,", "0"});
    v.studLIST->setCurrentRow(1);
    EXPECT_EQ(p.store().CurStud, 3);
    expectTexts(v, {"", " нб(01.09), нб(08.09),", " Средняя оценка: н\\а", "2"});

    // A double click raises the Click and then the DblClick, both to the same effect; the
    // numbers are moved in between so that only the DblClick can set them back.
    v.studLIST->setCurrentRow(2);
    v.PredmetLIST->setCurrentRow(0);
    p.store().CurStud = 1;
    p.store().CurPredm = 3;
    // The first signal sets the student back to 4 while the subject is still 3. The second sets
    // the subject to 1, and only then do the texts belong to the pair 4/1 expected below.
    Q_EMIT v.studLIST->itemDoubleClicked(v.studLIST->item(2));
    Q_EMIT v.PredmetLIST->itemDoubleClicked(v.PredmetLIST->item(0));
    EXPECT_EQ(p.store().CurStud, 4);
    EXPECT_EQ(p.store().CurPredm, 1);
    expectTexts(v, {" Нб(2), 4,", " нб,", " Средняя оценка: 4,", "1"});
    EXPECT_THAT(p.errors, IsEmpty());
}

namespace {}  // namespace

TEST(GroupViewWindow, ChoosingTheGroupOpensTheViewAndEveryWayBackShowsTheMainWindow) {
    for (Edition edition : kEditions) {
        TestProgram p(edition);
        p.startWithBase();
        // The group is put in the store after the start, which is enough here: the view reads the
        // store when it loads, and the test presses only a button of the main window.
        fillGroup(p.store());
        auto& main = p->form<frmGroup>();
        auto& v = p->form<frmALLstud>();
        main.btnGroup->click();
        ASSERT_TRUE(v.isVisible());
        EXPECT_FALSE(main.isVisible());
        // No student was chosen in the main window, so the view opens on student 1, which is row
        // 0.
        EXPECT_EQ(v.studLIST->listIndex(), 0);

        v.studLIST->setCurrentRow(2);
        v.btnRETURN->click();
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(v.isLoaded());
        // The number chosen in the view outlives its unloading because it is kept in the store.
        // The second opening relies on this to select row 2.
        EXPECT_EQ(p.store().CurStud, 4);

        // The next opening loads afresh, on the student chosen last.
        main.btnGroup->click();
        ASSERT_TRUE(v.isVisible());
        EXPECT_EQ(v.studLIST->listIndex(), 2);
        // Closing the window bypasses btnRETURN and must still end the same way, with the view
        // unloaded and the main window shown. Pending events are settled before that is checked.
        v.window()->close();  // the close box
        TestProgram::settle();
        EXPECT_FALSE(v.isLoaded());
        EXPECT_TRUE(main.isVisible());
        EXPECT_THAT(p.errors, IsEmpty());
    }
}

TEST(GroupViewWindow, AnExpelledStudentChosenHereIsTheOneTheStudentViewShows) {
    TestProgram p;
    p.startWithBase();
    fillGroup(p.store());
    auto& main = p->form<frmGroup>();
    main.btnGroup->click();
    auto& v = p->form<frmALLstud>();
    // Row 2 carries number 4, the student marked as expelled in fillGroup. The mark must not keep
    // the student view from showing that name.
    v.studLIST->setCurrentRow(2);
    v.btnRETURN->click();
    main.btnSTUD->click();
    auto& student = p->form<frmOne>();
    ASSERT_TRUE(student.isVisible());
    EXPECT_EQ(student.studNAME1->caption(), "Григорьев");
}

TEST(GroupViewWindow, AClickOnTheMainWindowsStillSelectedSubjectChoosesItAgain) {
    TestProgram p(Edition::Earlier);  // no personal-data workbook read at the start
    // Here fillGroup is handed to the start, not called after it, so that the main window's own
    // subject list has rows to click.
    p.startWithBase(fillGroup);
    auto& main = p->form<frmGroup>();
    testsupport::userClick(*main.PredmetLIST, 0);
    main.btnGroup->click();
    auto& v = p->form<frmALLstud>();
    testsupport::userClick(*v.PredmetLIST, 1);
    ASSERT_EQ(p.store().CurPredm, 3);
    v.btnRETURN->click();
    ASSERT_EQ(main.PredmetLIST->listIndex(), 0);  // still highlighted
    // The main list still highlights row 0 although the view has moved CurPredm to 3. A click
    // there changes no row, so a handler tied to row changes alone would miss it. For the same
    // reason setCurrentRow(0) could not stand in for this click.
    testsupport::userClick(*main.PredmetLIST, 0);
    EXPECT_EQ(p.store().CurPredm, 1);
    main.btnGroup->click();
    EXPECT_EQ(v.PredmetLIST->listIndex(), 0);
    EXPECT_THAT(p.errors, IsEmpty());
}

TEST(GroupViewWindow, ExitEndsTheProgram) {
    TestProgram p;
    p.startWithBase();
    fillGroup(p.store());
    p->form<frmGroup>().btnGroup->click();
    auto& v = p->form<frmALLstud>();
    v.btnEXIT->click();
    // The exit button must end the program with code 0 and leave neither window on screen, unlike
    // btnRETURN, which brings the main window back.
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_FALSE(v.isVisible());
    EXPECT_FALSE(p->form<frmGroup>().isVisible());
}

TEST(GroupViewWindow, ADoubleClickOnAGroupOpensTheViewOnThatGroup) {
    TestProgram p(Edition::Earlier);
    testsupport::makeDataFolders(p.folder());
    {
        // A separate store writes the database and goes out of scope before the start, so the
        // program can know these groups only from the file it reads.
        store::GradeStore base(Edition::Earlier);
        base.AppPath = p.folder();
        fillGroup(base);
        base.setGroupName(3, QStringLiteral("РЭТ-231"));
        base.setStudName(3, 1, QStringLiteral("Жуков"));
        store::SaveBase(base);
    }
    p.start();
    auto& main = p->form<frmGroup>();
    // Groups 1 and 3 are named, with a gap at 2, so the list has two rows and row 1 carries number
    // 3. A view opened by row position would show the wrong group.
    ASSERT_EQ(main.GroupLIST->listCount(), 2);
    main.GroupLIST->setCurrentRow(1);
    Q_EMIT main.GroupLIST->itemDoubleClicked(main.GroupLIST->item(1));
    auto& v = p->form<frmALLstud>();
    ASSERT_TRUE(v.isVisible());
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(p.store().CurGroup, 3);
    EXPECT_EQ(v.labGROUP->caption(), "Группа: РЭТ-231");
    EXPECT_THAT(contents(v.studLIST).first, ElementsAre("Жуков"));
    EXPECT_EQ(v.studLIST->listIndex(), 0);  // CurStud is still 1
}

TEST(GroupViewLayout, ControlsOfBothEditions) {
    // One table serves both editions. The two lists have no caption, hence the nullptr in their
    // rows.
    const std::vector<testsupport::ControlRow> table = {
        {"labGROUP", {3000, 0, 3375, 375}, "Группа: ", 13.5, true},
        {"Метка2", {600, 720, 1455, 375}, "Студенты", 13.5, false},
        {"studLIST", {120, 1200, 2415, 4545}, nullptr, 8.25, false},
        {"Метка4", {3240, 720, 1575, 375}, "Предметы", 13.5, false},
        {"PredmetLIST", {2640, 1200, 3135, 4545}, nullptr, 8.25, false},
        {"Метка3", {6000, 1080, 1215, 255}, "Оценки:", 12, true},
        {"labOcenki", {6000, 1560, 4335, 1215}, "", 8.25, false},
        {"averOcenka", {5880, 3000, 4575, 375}, " Средняя оценка: н\\а", 12, false},
        {"Метка6", {6000, 3840, 1455, 375}, "Пропуски:", 12, true},
        {"kolPropuskov", {7560, 3840, 855, 375}, "0", 12, true},
        {"labPropuski", {6000, 4440, 4455, 1215}, "", 8.25, false},
        {"btnRETURN", {120, 5880, 1695, 495}, "вернуться", 8.25, false},
        {"btnEXIT", {1920, 5880, 2175, 495}, "Выход", 8.25, false},
    };
    for (Edition edition : kEditions) {
        TestProgram p(edition);
        // The store is left empty, so the captions are those of a group without a name or entries:
        // "Группа: " with nothing after it, no average and a count of 0.
        auto& v = openView(p, 1, 1);
        QWidget* window = v.window();
        EXPECT_EQ(window->windowTitle(), "Оценки и пропуски в группе");
        EXPECT_EQ(window->size(), QSize(708, 439));
        testsupport::checkControls(window, table);
        // Long texts wrap within their labels.
        EXPECT_TRUE(v.labOcenki->wordWrap());
        EXPECT_TRUE(v.labPropuski->wordWrap());
    }
}
