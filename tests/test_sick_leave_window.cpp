// The sick-leave window and its banner: the names of the group, the sick days of the chosen
// student and their count, the editing button, and the main window's button that opens it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include "import/frmRENEW.h"
#include "platform/forms/Forms.h"
#include "records/frmBLIST.h"
#include "records/frmWAIT2.h"
#include "start/frmGroup.h"
#include "support/FormProbe.h"
#include "support/RecordFiles.h"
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

const QString kGroup = QStringLiteral("ДРН-125");
const QString kOther = QStringLiteral("РЭТ-231");

// The sick-leave workbook: row 2 the dates from column 3, student s on row s + 3.
void writeSickLeave(const QString& folder, const QString& group, const testsupport::XlsBook& book) {
    const QString dir = folder + "/data/medic/" + group;
    ASSERT_TRUE(QDir().mkpath(dir));
    book.write(dir + "/" + group + ".xls");
}

// ДРН-125: dates 01.09, 02.09, a blank, 04.09, then none in column 7. Student 1: "б" on
// 01.09, "Б" on 02.09, "б" under the blank, "б " on 04.09. Student 2: nothing. Student 3 has
// no name. Student 4: "б" on 02.09, in the first column without a date and in the one after.
testsupport::XlsBook groupBook() {
    testsupport::XlsBook book;
    auto& sheet = book.sheet("Лист1");
    sheet.text(1, 2, "Больничные листы группы ДРН-125")
        .date(2, 3, QDate(2026, 9, 1))
        .date(2, 4, QDate(2026, 9, 2))
        .text(2, 5, " ")
        .date(2, 6, QDate(2026, 9, 4))
        .date(2, 8, QDate(2026, 9, 7))
        .text(3, 2, "ФИО");
    sheet.text(4, 2, "Антонов").text(4, 3, "б").text(4, 4, "Б").text(4, 5, "б").text(4, 6, "б ");
    sheet.text(5, 2, "Борисов");
    sheet.text(7, 2, "Григорьев").text(7, 4, "б").text(7, 7, "б").text(7, 8, "б");
    return book;
}

// РЭТ-231: one date, its first student sick on it.
testsupport::XlsBook otherBook() {
    testsupport::XlsBook book;
    book.sheet("Лист1").date(2, 3, QDate(2026, 10, 5)).text(4, 3, "б");
    return book;
}

void fillBase(store::GradeStore& s) {
    s.setGroupName(1, kGroup);
    s.setGroupName(2, kOther);
    s.setStudName(1, 1, "Антонов");
    s.setStudName(1, 2, "Борисов");
    s.setStudName(1, 4, "Григорьев");
    s.setStudName(2, 1, "Жуков");
}

class SickLeaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempFolder;
        const QString folder = dir_->path();
        testsupport::makeDataFolders(folder);
        testsupport::writeBase(folder, Edition::Current, fillBase);
        // Borisov is expelled; the window lists him all the same.
        testsupport::writePersonalWorkbook(
            folder, kGroup, {{"Антонов"}, {"Борисов", {}, "б", "да"}, {""}, {"Григорьев"}});
        testsupport::writePersonalWorkbook(folder, kOther, {{"Жуков"}});
        writeSickLeave(folder, kGroup, groupBook());
        writeSickLeave(folder, kOther, otherBook());
    }
    static void TearDownTestSuite() { delete dir_; }
    static QString folder() { return dir_->path(); }

    // The program started, the window opened from the main window's button.
    frmBLIST& open(TestProgram& p) {
        p.start();
        EXPECT_THAT(p.errors, IsEmpty());
        p->form<frmGroup>().Command1->click();
        return p->form<frmBLIST>();
    }
    static void click(TestProgram& p, frmBLIST& w, int row) {
        p.handle([&] { w.lstStud->setListIndex(row); });
    }
    // Without a start: group 1 of the given name with the one student Антонов, listed.
    static frmBLIST& listOne(TestProgram& p, const QString& folder, const QString& group) {
        p.store().AppPath = folder;
        p.store().CurGroup = 1;
        p.store().setGroupName(1, group);
        p.store().setStudName(1, 1, "Антонов");
        auto& w = p->form<frmBLIST>();
        p.handle([&] { w.LoadGroup(); });
        return w;
    }

    static testsupport::TempFolder* dir_;
};

testsupport::TempFolder* SickLeaveTest::dir_ = nullptr;

}  // namespace

TEST_F(SickLeaveTest, TheButtonListsTheGroupsNamedStudentsBesideTheMainWindow) {
    TestProgram p(Edition::Current, folder());
    auto& w = open(p);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    EXPECT_THAT(rows(w.lstStud), ElementsAre("Антонов", "Борисов", "Григорьев"));
    EXPECT_THAT(numbers(w.lstStud), ElementsAre(1, 2, 4));
    EXPECT_EQ(w.lstStud->listIndex(), -1);
    EXPECT_EQ(w.lstBOL->listCount(), 0);
    EXPECT_EQ(w.lblVB->caption(), "Всего отсутствий по болезни: ");
}

TEST_F(SickLeaveTest, TheSickDaysOfEachStudentAndTheirCount) {
    struct Case {
        int row;
        QStringList dates;
    };
    const Case cases[] = {
        // "Б" and "б " do not count; a blank date does not end the dates.
        {0, {"01.09.2026", " "}},
        {1, {}},
        // The row carries student 4, two rows below the second: the first column without a
        // date is still tested and counts undated; the column after it is never read.
        {2, {"02.09.2026", ""}},
    };
    TestProgram p(Edition::Current, folder());
    auto& w = open(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        click(p, w, c.row);
        ASSERT_THAT(p.errors, IsEmpty());
        EXPECT_EQ(rows(w.lstBOL), c.dates);
        EXPECT_EQ(w.lblVB->caption(),
                  QStringLiteral("Всего отсутствий по болезни: %1").arg(c.dates.size()));
    }
}

TEST_F(SickLeaveTest, TheBannerStandsWhileTheWorkbookIsRead) {
    TestProgram p(Edition::Current, folder());
    auto& w = open(p);
    auto& banner = p->form<frmWAIT2>();
    QStringList log;
    const testsupport::ShowHideWatch watch(
        "frmWAIT2", [&](bool shown) { log.append(shown ? "show" : "hide"); });
    click(p, w, 0);
    click(p, w, 2);
    EXPECT_THAT(log, ElementsAre("show", "hide", "show", "hide"));
    EXPECT_FALSE(banner.isVisible());
    // The read instances are hidden: nothing reaches the spreadsheet program.
    EXPECT_THAT(p.launcher->opened, IsEmpty());
}

TEST_F(SickLeaveTest, DatesRunToColumn200AndNoFurther) {
    testsupport::TempFolder dir;
    testsupport::makeDataFolders(dir.path());
    testsupport::XlsBook book;
    auto& sheet = book.sheet("Лист1");
    for (int c = 3; c <= 202; ++c) {
        sheet.number(2, c, c);
    }
    sheet.text(4, 3, "б").text(4, 200, "б").text(4, 201, "б");
    writeSickLeave(dir.path(), kGroup, book);
    TestProgram p(Edition::Current, dir.path());
    auto& w = listOne(p, dir.path(), kGroup);
    p.handle([&] { w.LoadBL(1); });
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_THAT(rows(w.lstBOL), ElementsAre("3", "200"));
    EXPECT_EQ(w.lblVB->caption(), "Всего отсутствий по болезни: 2");
}

TEST_F(SickLeaveTest, AClickAndEditingUseTheGroupListedEvenAfterTheMainWindowMovedOn) {
    TestProgram p(Edition::Current, folder());
    auto& w = open(p);
    auto& main = p->form<frmGroup>();
    p.handle([&] { main.GroupLIST->setListIndex(1); });
    EXPECT_EQ(p.store().CurGroup, 2);
    click(p, w, 0);
    EXPECT_THAT(rows(w.lstBOL), ElementsAre("01.09.2026", " "));
    w.Command2->click();
    w.Command2->click();
    const QString path = folder() + "/data/medic/" + kGroup + "/" + kGroup + ".xls";
    EXPECT_THAT(p.launcher->opened, ElementsAre(path, path));
    EXPECT_THAT(p.launcher->sheets, ElementsAre(QString(), QString()));

    // "Больничный лист" again lists the group now current.
    main.Command1->click();
    EXPECT_THAT(rows(w.lstStud), ElementsAre("Жуков"));
    click(p, w, 0);
    EXPECT_THAT(rows(w.lstBOL), ElementsAre("05.10.2026"));
    w.Command2->click();
    EXPECT_EQ(p.launcher->opened.last(),
              folder() + "/data/medic/" + kOther + "/" + kOther + ".xls");
}

TEST_F(SickLeaveTest, CloseHidesAndTheNextOpeningKeepsTheLastDatesUntilAClick) {
    TestProgram p(Edition::Current, folder());
    auto& w = open(p);
    click(p, w, 0);
    w.Command1->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.isLoaded());
    auto& main = p->form<frmGroup>();
    p.handle([&] { main.GroupLIST->setListIndex(1); });
    main.Command1->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_THAT(rows(w.lstStud), ElementsAre("Жуков"));
    EXPECT_EQ(w.lstStud->listIndex(), -1);
    EXPECT_THAT(rows(w.lstBOL), ElementsAre("01.09.2026", " "));
    EXPECT_EQ(w.lblVB->caption(), "Всего отсутствий по болезни: 2");
}

TEST_F(SickLeaveTest, AMissingWorkbookEndsTheProgramNamingIt) {
    testsupport::TempFolder dir;
    testsupport::makeDataFolders(dir.path());
    TestProgram p(Edition::Current, dir.path());
    auto& w = listOne(p, dir.path(), kGroup);
    click(p, w, 0);
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), HasSubstr("medic/ДРН-125/ДРН-125.xls"));
    EXPECT_TRUE(p.ended());
}

TEST_F(SickLeaveTest, AGroupNameThatCannotNameAFolderIsRefusedBeforeTheBanner) {
    TestProgram p(Edition::Current, folder());
    auto& w = listOne(p, folder(), "..");
    click(p, w, 0);
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), HasSubstr("«..»"));
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(p->existingForm<frmWAIT2>(), nullptr);
}

// No text database yet, the update window cancelled: the group has no name, and its workbook
// is "\\data\\medic\\" + "" + "\\" + "" + ".xls".
TEST_F(SickLeaveTest, WithoutGroupsEditingNamesTheMissingWorkbookAndEnds) {
    testsupport::TempFolder dir;
    testsupport::makeDataFolders(dir.path());
    TestProgram p(Edition::Current, dir.path());
    p.start();
    p->form<frmRENEW>().btnCANCEL->click();
    p->form<frmGroup>().Command1->click();
    auto& w = p->form<frmBLIST>();
    ASSERT_TRUE(w.isVisible());
    ASSERT_EQ(w.lstStud->listCount(), 0);
    w.Command2->click();
    EXPECT_THAT(p.errors, ElementsAre("Файл " + dir.path() + "/data/medic/.xls не найден."));
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
    EXPECT_THAT(p.launcher->opened, IsEmpty());
}

TEST(SickLeaveLayout, TheWindowAndItsBanner) {
    TestProgram p;
    auto& w = p->form<frmBLIST>();
    w.load();
    EXPECT_EQ(w.window()->caption(), "Больничный лист");
    EXPECT_EQ(w.window()->size(), (forms::Place{0, 0, 9120, 5655}.toPixels().size()));
    EXPECT_FALSE(w.window()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.window()->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    checkControls(w.window(), {
                                  {"Label1", {120, 120, 3255, 255}, "Студенты:"},
                                  {"lstStud", {120, 480, 5175, 4155}},
                                  {"Label2", {5400, 120, 2055, 255}, "Дни болезни:"},
                                  {"lstBOL", {5400, 480, 3615, 4155}},
                                  {"Command1", {120, 5160, 1695, 375}, "Закрыть"},
                                  {"Command2", {1920, 5160, 1695, 375}, "Изменить"},
                              });
    // Sized to its text, from its place.
    EXPECT_EQ(w.lblVB->caption(), "Всего отсутствий по болезни: ");
    EXPECT_EQ(w.lblVB->pos(), (forms::Place{120, 4800, 0, 0}.toPixels().topLeft()));
    EXPECT_EQ(w.lblVB->size(), w.lblVB->sizeHint());

    auto& banner = p->form<frmWAIT2>();
    banner.load();
    const auto* b = banner.window();
    EXPECT_EQ(b->size(), (forms::Place{0, 0, 3375, 585}.toPixels().size()));
    EXPECT_TRUE(b->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(b->windowFlags().testFlag(Qt::Tool));  // not in the taskbar
    EXPECT_EQ(b->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(banner.Label1->caption(), "ПОДОЖДИТЕ");
    EXPECT_EQ(banner.Label1->pos(), QPoint(0, 0));
    EXPECT_EQ(banner.Label1->size(), banner.Label1->sizeHint());
    EXPECT_EQ(banner.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(banner.Label1->font().pointSizeF(), 24);
    EXPECT_TRUE(banner.Label1->font().bold());
}
