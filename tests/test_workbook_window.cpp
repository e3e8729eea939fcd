// The workbook window: the groups it lists and the group a row sets, the grade workbook handed
// to the spreadsheet program on the first subject's sheet, and the ways out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "records/frmEXCEL.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/RecordFiles.h"
#include "support/SpecialFiles.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"
#include "support/XlsFixture.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::checkControls;
using testsupport::numbers;
using testsupport::rows;
using testsupport::TestProgram;

namespace {

// Groups 1 ДРН-124 (first subject Математика, saved on Физика), 3 РЭТ-231 (first subject
// Электротехника, written in another case than its sheet) and 4 ЭЛ-301 (its first subject
// has no sheet), with slot 2 empty; group 5 has no first subject.
void fillBase(store::GradeStore& s) {
    // Both arrays are indexed by the group number minus one, so a group added to one needs its
    // partner in the other and a higher loop bound.
    const char* groups[] = {"ДРН-124", "", "РЭТ-231", "ЭЛ-301", "ТМ-11"};
    const char* first[] = {"Математика", "", "ЭЛЕКТРОТЕХНИКА", "Химия", ""};
    for (int g = 1; g <= 5; ++g) {
        s.setGroupName(g, QString::fromUtf8(groups[g - 1]));
        s.setPredmName(g, 1, QString::fromUtf8(first[g - 1]));
    }
    // The subject sits in place 2 while place 1 stays empty. The workbook of ТМ-11 does have a
    // sheet Физика, so a search that went on past the empty first subject would find it and fail
    // the test that expects no sheet name.
    s.setPredmName(5, 2, "Физика");
}

// INFO goes in first, which puts the named sheets at index 1 and up. The name in active has to be
// one of the sheets written here; INFO itself will do, as for РЭТ-231.
void writeGradeWorkbook(const QString& folder, const QString& group,
                        std::initializer_list<const char*> sheets, const char* active) {
    testsupport::XlsBook book;
    book.sheet("INFO");
    for (const char* name : sheets) {
        book.sheet(QString::fromUtf8(name)).text(3, 2, "Антонов");
    }
    book.setActive(QString::fromUtf8(active));
    book.write(folder + "/data/EXCEL/" + group + ".xls");
}

class WorkbookWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempFolder;
        const QString folder = dir_->path();
        testsupport::makeDataFolders(folder);
        testsupport::writeBase(folder, Edition::Earlier, fillBase);
        writeGradeWorkbook(folder, "ДРН-124", {"Математика", "Физика"}, "Физика");
        writeGradeWorkbook(folder, "РЭТ-231", {"Электротехника"}, "INFO");
        writeGradeWorkbook(folder, "ЭЛ-301", {"Физика"}, "Физика");
        writeGradeWorkbook(folder, "ТМ-11", {"Физика"}, "Физика");
        // Start-up in the current edition reads the expulsion marks up to the empty slot.
        testsupport::writePersonalWorkbook(folder, "ДРН-124", {{"Антонов"}});
    }
    static void TearDownTestSuite() { delete dir_; }
    static QString folder() { return dir_->path(); }
    static QString workbook(const QString& group) {
        return folder() + "/data/EXCEL/" + group + ".xls";
    }

    // The check on errors does not stop the test, so after a failed start the click below still
    // runs. The form is reached through p; keep the reference no longer than p itself.
    frmEXCEL& open(TestProgram& p) {
        p.start();
        EXPECT_THAT(p.errors, IsEmpty());
        p->form<frmGroup>().btnEXCEL->click();
        return p->form<frmEXCEL>();
    }
    // The row counts from 0 in the list, not in the group slots: with slot 2 left out, row 1 is
    // group 3 and row 3 is group 5.
    static void choose(TestProgram& p, frmEXCEL& w, int row) {
        p.handle([&] { w.GroupLIST->setListIndex(row); });
    }

    static testsupport::TempFolder* dir_;
};

testsupport::TempFolder* WorkbookWindowTest::dir_ = nullptr;

}  // namespace

TEST_F(WorkbookWindowTest, TheButtonShowsTheGroupsInPlaceOfTheMainWindow) {
    TestProgram p(Edition::Earlier, folder());
    auto& w = open(p);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(p->form<frmGroup>().isVisible());
    // The empty slot is skipped and the list goes on.
    EXPECT_THAT(rows(w.GroupLIST), ElementsAre("ДРН-124", "РЭТ-231", "ЭЛ-301", "ТМ-11"));
    // Each row carries its slot number, gap included, and CurGroup takes that number: row 1 must
    // give 3, where row plus one would give 2.
    EXPECT_THAT(numbers(w.GroupLIST), ElementsAre(1, 3, 4, 5));
    EXPECT_EQ(w.GroupLIST->listIndex(), -1);
    choose(p, w, 1);
    EXPECT_EQ(p.store().CurGroup, 3);
}

TEST_F(WorkbookWindowTest, OpenHandsTheGradeWorkbookOverOnTheFirstSubjectsSheet) {
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        SCOPED_TRACE(static_cast<int>(edition));
        TestProgram p(edition, folder());
        auto& w = open(p);
        // No row chosen: the group current from the start.
        w.btnOPEN->click();
        choose(p, w, 1);
        w.btnOPEN->click();
        w.btnOPEN->click();
        ASSERT_THAT(p.errors, IsEmpty());
        EXPECT_THAT(p.launcher->opened,
                    ElementsAre(workbook("ДРН-124"), workbook("РЭТ-231"), workbook("РЭТ-231")));
        // The sheet's own name, whatever the case of the subject's.
        EXPECT_THAT(p.launcher->sheets,
                    ElementsAre("Математика", "Электротехника", "Электротехника"));
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(WorkbookWindowTest, WithoutTheFirstSubjectsSheetTheWorkbookOpensOnItsSavedSheet) {
    TestProgram p(Edition::Earlier, folder());
    auto& w = open(p);
    choose(p, w, 2);  // ЭЛ-301: no sheet "Химия"
    w.btnOPEN->click();
    choose(p, w, 3);  // ТМ-11: no first subject
    w.btnOPEN->click();
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_FALSE(p.ended());
    EXPECT_THAT(p.launcher->opened, ElementsAre(workbook("ЭЛ-301"), workbook("ТМ-11")));
    // An empty sheet name is what the launcher gets when there is nothing to switch to. A subject
    // without a sheet and a missing subject end alike, and neither counts as an error.
    EXPECT_THAT(p.launcher->sheets, ElementsAre(QString(), QString()));
}

TEST_F(WorkbookWindowTest, AGroupChosenHereIsTheCurrentGroupAfterReturning) {
    TestProgram p(Edition::Earlier, folder());
    auto& w = open(p);
    choose(p, w, 2);
    w.btnRETURN->click();
    auto& main = p->form<frmGroup>();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(p.store().CurGroup, 4);
    EXPECT_EQ(main.GroupLIST->listIndex(), -1);

    // Shown again, the window is created afresh with nothing chosen.
    main.btnEXCEL->click();
    // The reference taken before the window was unloaded is used again here, so the form object
    // has to outlive its window.
    EXPECT_EQ(w.GroupLIST->listIndex(), -1);
    EXPECT_EQ(w.GroupLIST->listCount(), 4);
}

// Closing by the window's own box must leave the same state as btnRETURN: this form unloaded, the
// main window visible and the program still running.
TEST_F(WorkbookWindowTest, TheCloseBoxBringsTheMainWindowBack) {
    TestProgram p(Edition::Earlier, folder());
    auto& w = open(p);
    w.window()->close();
    TestProgram::settle();
    EXPECT_FALSE(w.isLoaded());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    EXPECT_FALSE(p.ended());
}

TEST_F(WorkbookWindowTest, ExitEndsTheProgram) {
    TestProgram p(Edition::Earlier, folder());
    auto& w = open(p);
    w.btnEXIT->click();
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_FALSE(w.isLoaded());
    EXPECT_FALSE(p->form<frmGroup>().isVisible());
}

// A FIFO in the workbook's place has no writer: an open that waited for one would never
// return, so it counts as a missing workbook.
TEST(WorkbookWindow, AMissingWorkbookEndsTheProgramNamingTheFile) {
    struct Case {
        const char* group;  // empty: no group in the tables at all
        const char* file;
        bool fifo;  // a FIFO stands at the file
    };
    const Case cases[] = {
        {"ДРН-999", "/data/EXCEL/ДРН-999.xls", false},
        {"", "/data/EXCEL/.xls", false},
        {"ДРН-124", "/data/EXCEL/ДРН-124.xls", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestProgram p(Edition::Earlier);
        p.startWithBase(
            [&](store::GradeStore& s) { s.setGroupName(1, QString::fromUtf8(c.group)); });
        if (c.fifo) {
            testsupport::makeFifo(p.folder() + QString::fromUtf8(c.file));
        }
        p->form<frmGroup>().btnEXCEL->click();
        auto& w = p->form<frmEXCEL>();
        EXPECT_EQ(w.GroupLIST->listCount(), *c.group == 0 ? 0 : 1);
        {
            testsupport::Watchdog watchdog;
            w.btnOPEN->click();
        }
        EXPECT_THAT(p.errors,
                    ElementsAre("Файл " + p.folder() + QString::fromUtf8(c.file) + " не найден."));
        EXPECT_TRUE(p.ended());
        EXPECT_THAT(p.launcher->opened, IsEmpty());
    }
}

TEST(WorkbookWindowLayout, TheControlsOfBothEditions) {
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        SCOPED_TRACE(static_cast<int>(edition));
        TestProgram p(edition);
        auto& w = p->form<frmEXCEL>();
        // The form is loaded directly, without p.start(), so the layout is checked apart from any
        // groups.
        w.load();
        EXPECT_EQ(w.window()->caption(), "Будем смотреть таблицу из EXCEL");
        // The outer parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        EXPECT_EQ(w.window()->size(), (forms::Place{0, 0, 4680, 4080}.toPixels().size()));
        EXPECT_FALSE(w.window()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(w.window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        checkControls(w.window(), {
                                      {"lab1", {1080, 120, 2175, 375}, "Выберите группу", 12},
                                      {"GroupLIST", {1440, 600, 1335, 2205}},
                                      {"btnRETURN", {240, 2880, 1695, 495}, "Вернуться"},
                                      {"btnOPEN", {2400, 2880, 1695, 495}, "Открыть"},
                                      {"btnEXIT", {1200, 3480, 1695, 495}, "Выход"},
                                  });
    }
}
