/*
 * Starts the program inside a TestProgram against data files in a temporary folder, then acts on
 * its windows and compares the lists, the store, the windows shown and the collected messages with
 * what is expected. The files must be on disk before start(), because the start reads the database
 * and the personal-data workbooks and fills the main window's lists from them. After that the
 * tests work through two things that need not agree: the selected row of a list, and the current
 * numbers CurGroup, CurStud and CurPredm in the store. The remaining tests cover starts with no
 * database or a damaged one, the splash, the wait banner, and the layout of both editions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

#include <cstdio>

#include "import/frmRENEW.h"
#include "platform/forms/Forms.h"
#include "records/frmNFO.h"
#include "start/frmGroup.h"
#include "start/frmSPLAH.h"
#include "start/frmWAIT.h"
#include "store/TextDatabase.h"
#include "support/FormProbe.h"
#include "support/RecordFiles.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"
#include "views/frmOne.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testsupport::belowTheRows;
using testsupport::checkControls;
using testsupport::numbers;
using testsupport::rows;
using testsupport::TestProgram;
using testsupport::userClick;
using testsupport::userClickAt;

namespace {

// The personal-data workbook of a group: names in column 2 from row 3, the expulsion column 11.
void writePersonal(const QString& folder, const QString& group,
                   const std::vector<std::pair<QString, QString>>& students) {
    // The two middle fields of each row stay empty; the tests here need just the name and the
    // expulsion flag. The order of the pairs matters, since the first pair becomes student 1, the
    // second student 2 and so on.
    std::vector<testsupport::PersonRow> rows;
    for (const auto& [name, flag] : students) {
        rows.push_back({name, {}, {}, flag});
    }
    testsupport::writePersonalWorkbook(folder, group, rows);
}

// Two groups and an empty slot between them: group 1 "ДРН-119" with four students, the second
// expelled; slot 2 empty; group 3 "ДРН-121" with two students and two subjects.
class MainWindowTest : public ::testing::Test {
protected:
    // Runs anew for each test, so a test may overwrite or remove these files freely. The database
    // comes first, then one workbook per named group. The group name given to writePersonal has to
    // equal the one in the database, because the program looks for the workbook under that name.
    void SetUp() override {
        testsupport::makeDataFolders(folder());
        testsupport::writeBase(folder(), Edition::Current, [](store::GradeStore& s) {
            s.setGroupName(1, QStringLiteral("ДРН-119"));
            s.setGroupName(3, QStringLiteral("ДРН-121"));
            const char* names1[] = {"Антонов", "Борисов", "Васильев", "Григорьев"};
            // Student numbers in the store start at 1, hence i + 1: "Антонов" is student 1 and
            // "Григорьев" student 4.
            for (int i = 0; i < 4; ++i) {
                s.setStudName(1, i + 1, QString::fromUtf8(names1[i]));
            }
            s.setPredmName(1, 1, QStringLiteral("Математика"));
            // Subject 3 with slot 2 left empty makes row and number differ: "Физика" stands in row
            // 1 of the list but carries number 3. A test that confused the two would otherwise
            // pass unnoticed.
            s.setPredmName(1, 3, QStringLiteral("Физика"));
            s.setStudName(3, 1, QStringLiteral("Дмитриев"));
            s.setStudName(3, 2, QStringLiteral("Егоров"));
            s.setPredmName(3, 1, QStringLiteral("ИнЯз"));
            s.setPredmName(3, 2, QStringLiteral("Электроника"));
        });
        // Four shapes of the flag: empty, "да" with blanks around it, a capital letter, and a
        // trailing full stop. Just the second counts as expelled, since the blanks are trimmed but
        // case and punctuation are compared as they stand.
        writePersonal(folder(), QStringLiteral("ДРН-119"),
                      {{QStringLiteral("Антонов"), {}},
                       {QStringLiteral("Борисов"), QStringLiteral("  да ")},
                       {QStringLiteral("Васильев"), QStringLiteral("Да")},
                       {QStringLiteral("Григорьев"), QStringLiteral("да.")}});
        // "Дмитриев" is flagged here although the program is expected to list him: group slot 2 is
        // empty, so the flags of group 3 are not read.
        writePersonal(
            folder(), QStringLiteral("ДРН-121"),
            {{QStringLiteral("Дмитриев"), QStringLiteral("да")}, {QStringLiteral("Егоров"), {}}});
    }

    QString folder() const { return dir_.path(); }
    frmGroup& main(TestProgram& p) { return p->form<frmGroup>(); }

    testsupport::TempFolder dir_;
};

}  // namespace

// Student 2 is left out of the list, yet the others keep their own numbers: rows 0, 1 and 2 carry
// 1, 3 and 4. The groups do the same around the empty slot 2.
TEST_F(MainWindowTest, StartListsGroupsAndGroupOneWithoutExpelledStudentsAndNothingSelected) {
    TestProgram p(Edition::Current, folder());
    p.start();
    ASSERT_THAT(p.errors, IsEmpty());
    auto& w = main(p);
    ASSERT_TRUE(w.isVisible());
    EXPECT_THAT(rows(w.GroupLIST), ElementsAre("ДРН-119", "ДРН-121"));
    EXPECT_THAT(numbers(w.GroupLIST), ElementsAre(1, 3));
    EXPECT_THAT(rows(w.StudLIST), ElementsAre("Антонов", "Васильев", "Григорьев"));
    EXPECT_THAT(numbers(w.StudLIST), ElementsAre(1, 3, 4));
    EXPECT_THAT(rows(w.PredmetLIST), ElementsAre("Математика", "Физика"));
    EXPECT_THAT(numbers(w.PredmetLIST), ElementsAre(1, 3));
    // No row is selected, although the current numbers checked below are already 1. Code that
    // needs a choice made by the user therefore has to look at the row, not at the number.
    for (auto* list : {w.GroupLIST, w.StudLIST, w.PredmetLIST}) {
        EXPECT_EQ(list->listIndex(), -1);
    }
    EXPECT_EQ(p.store().CurGroup, 1);
    EXPECT_EQ(p.store().CurStud, 1);
    EXPECT_EQ(p.store().CurPredm, 1);
    // The expected time is a constant, so this holds only while the program under test takes its
    // time from a fixed clock and not from the computer's.
    EXPECT_EQ(w.labNAW->caption(), "Сегодня: 27.12.2026 09:05:09");
    EXPECT_TRUE(w.lblLREF->caption().startsWith("Дата последнего обновления: "));
    EXPECT_FALSE(w.lblLREF->isVisible());
    EXPECT_FALSE(p->form<frmWAIT>().isVisible());
    EXPECT_TRUE(p->form<frmWAIT>().isLoaded());  // the banner stays loaded, hidden
}

TEST_F(MainWindowTest, TheHiddenDateLineReadsTheDatabasesTimeInFull) {
    // The time is set after SetUp has written the file and before the start reads it; a later
    // write would replace it. Qt sets a file's time through an open file, hence the open call. Day
    // 5, hour 14, minute 3 and second 7 also show the padding with zeros: 05.10.2026 14:03:07.
    QFile base(store::basePath(folder()));
    ASSERT_TRUE(base.open(QIODevice::ReadWrite));
    ASSERT_TRUE(base.setFileTime(QDateTime(QDate(2026, 10, 5), QTime(14, 3, 7)),
                                 QFileDevice::FileModificationTime));
    base.close();
    TestProgram p(Edition::Current, folder());
    p.start();
    EXPECT_EQ(main(p).lblLREF->caption(), "Дата последнего обновления: 05.10.2026 14:03:07");
}

// Reads the flags from the store and not from the list, which shows that trimming happens on
// reading: "  да " is held as "да", while "Да" and "да." are kept unchanged.
TEST_F(MainWindowTest, ExpulsionFlagsAreTrimmedAndComparedExactly) {
    TestProgram p(Edition::Current, folder());
    p.start();
    const auto& s = p.store();
    EXPECT_EQ(s.Otchislen(1, 1), "");
    EXPECT_EQ(s.Otchislen(1, 2), "да");
    EXPECT_EQ(s.Otchislen(1, 3), "Да");
    EXPECT_EQ(s.Otchislen(1, 4), "да.");
    EXPECT_EQ(s.Otchislen(3, 1), "");  // the empty group slot 2 ends the group loop
}

// The group's folder and workbook named in Windows-1251 bytes, as an archive unpacked them.
TEST_F(MainWindowTest, APersonalDataWorkbookNamedInWindows1251GivesItsFlags) {
    // The paths are handled as raw bytes, because the Windows-1251 name is not valid UTF-8 and
    // would not survive a trip through QString. For the same reason the move uses the C function
    // rename.
    const QByteArray info = QFile::encodeName(folder() + "/data/info/");
    const QByteArray group = "\xc4\xd0\xcd-119";  // "ДРН-119"
    const auto move = [](const QByteArray& from, const QByteArray& to) {
        return ::rename(from.constData(), to.constData());
    };
    // The file is renamed first, while its folder still has the old name. In the opposite order
    // this path would no longer exist and the call would fail.
    ASSERT_EQ(move(info + "ДРН-119/ДРН-119.xls", info + "ДРН-119/" + group + ".xls"), 0);
    ASSERT_EQ(move(info + "ДРН-119", info + group), 0);
    TestProgram p(Edition::Current, folder());
    p.start();
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_EQ(p.store().Otchislen(1, 2), "да");
    EXPECT_THAT(rows(main(p).StudLIST), ElementsAre("Антонов", "Васильев", "Григорьев"));
}

TEST_F(MainWindowTest, ClickingAStudentRowSetsTheNumberItCarries) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    // Row 1 of the students is "Васильев", because the expelled student 2 is not listed, so the
    // store must receive 3. Taking the row plus one would give 2.
    p.handle([&] { w.StudLIST->setListIndex(1); });
    EXPECT_EQ(p.store().CurStud, 3);
    p.handle([&] { w.PredmetLIST->setListIndex(1); });
    EXPECT_EQ(p.store().CurPredm, 3);
}

// The student and subject are chosen before the group, since the group click refills both lists
// and drops their selection. Row 2 gives student 4 and row 1 gives subject 3. Both numbers stay
// although group 3 has just two students and two subjects, so the current numbers may point at
// slots without a name.
TEST_F(MainWindowTest, ClickingAGroupRefillsBothListsAndKeepsStudentAndSubject) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    p.handle([&] {
        w.StudLIST->setListIndex(2);
        w.PredmetLIST->setListIndex(1);
        w.GroupLIST->setListIndex(1);
    });
    EXPECT_EQ(p.store().CurGroup, 3);
    EXPECT_EQ(p.store().CurStud, 4);
    EXPECT_EQ(p.store().CurPredm, 3);
    // Group 3's first student is expelled only if the group loop reached it; it did not.
    EXPECT_THAT(rows(w.StudLIST), ElementsAre("Дмитриев", "Егоров"));
    EXPECT_THAT(rows(w.PredmetLIST), ElementsAre("ИнЯз", "Электроника"));
    EXPECT_EQ(w.StudLIST->listIndex(), -1);
}

TEST_F(MainWindowTest, ChoosingAStudentRightAfterAGroupShowsTheKeptNumberInTheNewGroup) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    userClick(*w.StudLIST, 2);  // Григорьев, student 4 of group 1
    userClick(*w.GroupLIST, 1);
    ASSERT_EQ(p.store().CurStud, 4);
    // The name is put into the store after the group click has filled the list, so student 4 has
    // no row. The view can get "Жуков" only by looking up the kept number 4 in group 3, not from
    // the list's selected row.
    p.store().setStudName(3, 4, QStringLiteral("Жуков"));  // student 4 of group 3, unlisted
    w.btnSTUD->click();
    auto& view = p->form<frmOne>();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.studNAME1->caption(), "Жуков");
    EXPECT_THAT(rows(view.predmetLIST), ElementsAre("ИнЯз", "Электроника"));
}

TEST_F(MainWindowTest, AClickBelowTheStudentsKeepsTheStudentForTheRecord) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    userClick(*w.StudLIST, 1);
    // A click in the empty area under the last row neither clears the selection nor changes the
    // current student. If it cleared the row, the button below would ask for a student and p.infos
    // would not be empty.
    userClickAt(*w.StudLIST, belowTheRows(*w.StudLIST));
    EXPECT_EQ(w.StudLIST->listIndex(), 1);
    EXPECT_EQ(p.store().CurStud, 3);
    w.cmdNfo->click();
    EXPECT_THAT(p.infos, IsEmpty());
    EXPECT_THAT(p.errors, IsEmpty());
}

// This edition does not filter by the expulsion flag, so "Борисов" appears and the numbers run 1
// to 4 without a gap. The database is the one SetUp wrote for the current edition; the names are
// read from it all the same.
TEST_F(MainWindowTest, TheEarlierEditionListsEveryNamedStudent) {
    TestProgram p(Edition::Earlier, folder());
    p.start();
    auto& w = main(p);
    EXPECT_THAT(rows(w.StudLIST), ElementsAre("Антонов", "Борисов", "Васильев", "Григорьев"));
    EXPECT_THAT(numbers(w.StudLIST), ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(w.Метка1->caption(), "Дата последнего обновления: 5.10.2003");
    // The member is a null pointer in this edition, so code shared by both editions must check it
    // before use.
    EXPECT_EQ(w.lblLREF, nullptr);
}

TEST_F(MainWindowTest, AStudentWithoutANameEndsTheGroupsExpulsionFlags) {
    // Student 2 of group 1 loses its name: the flags of students 3 and 4 stay empty.
    testsupport::writeBase(folder(), Edition::Current, [](store::GradeStore& s) {
        s.setGroupName(1, QStringLiteral("ДРН-119"));
        s.setStudName(1, 1, QStringLiteral("Антонов"));
        s.setStudName(1, 3, QStringLiteral("Васильев"));
        s.setStudName(1, 4, QStringLiteral("Григорьев"));
    });
    // Every student is flagged, so an empty flag in the store can come only from the loop ending
    // early. Student 1 is read before the gap and disappears from the list; students 3 and 4 come
    // after it and stay listed, although the workbook marks them too.
    writePersonal(folder(), QStringLiteral("ДРН-119"),
                  {{QStringLiteral("Антонов"), QStringLiteral("да")},
                   {QStringLiteral("Борисов"), QStringLiteral("да")},
                   {QStringLiteral("Васильев"), QStringLiteral("да")},
                   {QStringLiteral("Григорьев"), QStringLiteral("да")}});
    TestProgram p(Edition::Current, folder());
    p.start();
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_EQ(p.store().Otchislen(1, 1), "да");
    EXPECT_EQ(p.store().Otchislen(1, 3), "");
    EXPECT_EQ(p.store().Otchislen(1, 4), "");
    EXPECT_THAT(rows(main(p).StudLIST), ElementsAre("Васильев", "Григорьев"));
    EXPECT_THAT(numbers(main(p).StudLIST), ElementsAre(3, 4));
}

TEST_F(MainWindowTest, ExitEndsTheProgramAndNoFurtherEventRuns) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    auto& banner = p->form<frmWAIT>();
    // The banner is brought up again so that a second window is open at the exit. This shows that
    // the exit takes down the other windows as well, not just the one holding the button.
    p.handle([&] { banner.show(); });
    w.btnEXIT->click();
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(banner.isVisible());
    // Ended: a click raises nothing any more.
    w.StudLIST->setCurrentRow(1);
    EXPECT_EQ(p.store().CurStud, 1);
    EXPECT_THAT(p.errors, IsEmpty());
}

// Closing the window has to end the program with the same exit code 0 as the exit button, not
// merely hide the form.
TEST_F(MainWindowTest, TheCloseBoxEndsTheProgram) {
    TestProgram p(Edition::Current, folder());
    p.start();
    main(p).window()->close();
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_FALSE(main(p).isVisible());
}

TEST_F(MainWindowTest, AMissingPersonalDataWorkbookEndsTheStartWithAMessageNamingIt) {
    // Removes the folder with the workbook after SetUp but before the start. The database still
    // names the group, so the program looks for the file and does not find it.
    QDir(folder() + "/data/info/ДРН-119").removeRecursively();
    TestProgram p(Edition::Current, folder());
    p.start();
    // The count is asserted because the next line reads element 0, which must exist. Unlike a
    // damaged database, which is reported while the program goes on, an absent workbook ends it
    // with the failure code.
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), ::testing::HasSubstr("ДРН-119.xls"));
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
    EXPECT_FALSE(main(p).isVisible());
}

// CurStud is already 1 after the start, yet the button asks for a student: what counts is the
// selected row, which is -1.
TEST_F(MainWindowTest, InformationWithoutAStudentRowAsksForOneInAnInformationBox) {
    TestProgram p(Edition::Current, folder());
    p.start();
    main(p).cmdNfo->click();
    EXPECT_EQ(p.infos, QStringList{"Выберите студента в списке «Студенты»."});
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_FALSE(p.ended());
    EXPECT_TRUE(main(p).isVisible());
    // existingForm can answer with null, which form cannot since it returns a reference. It is the
    // call to use for checking that a window was not created.
    EXPECT_EQ(p->existingForm<frmNFO>(), nullptr);
}

// Without a database there are no group names, so no workbook is looked for and its absence is no
// error. There is no file time either, and the date line ends in 00:00:00 with no date before it.
TEST(MainWindowStart, WithoutATextDatabaseTheListsStayEmptyAndNoWorkbookIsNeeded) {
    TestProgram p;
    testsupport::makeDataFolders(p.folder());
    p.start();
    EXPECT_THAT(p.errors, IsEmpty());
    auto& w = p->form<frmGroup>();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.GroupLIST->listCount(), 0);
    EXPECT_EQ(w.StudLIST->listCount(), 0);
    EXPECT_EQ(w.PredmetLIST->listCount(), 0);
    EXPECT_EQ(w.lblLREF->caption(), "Дата последнего обновления: 00:00:00");
}

namespace {

// The program's windows in the order they came to the front: shown anew, or raised.
class FrontWatch : public QObject {
public:
    // Installed on the application object, the filter sees events before the widgets they are sent
    // to. The application must therefore exist already, and the watch has to be created before
    // start() or the first windows are missed.
    FrontWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~FrontWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    FrontWatch(const FrontWatch&) = delete;
    FrontWatch& operator=(const FrontWatch&) = delete;

    // Returns false for every event, so watching changes nothing in how the windows behave.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // Child controls are left out by isWindow, and windows from elsewhere by the name prefix.
        // Spontaneous show events come from the window system, for example when a minimised window
        // is restored, and do not count as the program showing a window.
        if (widget != nullptr && widget->isWindow() && widget->objectName().startsWith("frm") &&
            ((event->type() == QEvent::Show && !event->spontaneous()) ||
             event->type() == QEvent::ZOrderChange)) {
            fronts.append(widget->objectName());
        }
        return false;
    }

    // Names in the order of the events, with repeats kept: a window that is shown and later raised
    // appears twice.
    QStringList fronts;
};

}  // namespace

TEST(MainWindowStart, WithoutATextDatabaseTheUpdateWindowComesInFrontOfTheMainWindow) {
    TestProgram p;
    testsupport::makeDataFolders(p.folder());
    FrontWatch watch;
    p.start();
    // The update window is raised only once the main window is on the screen.
    TestProgram::waitUntil([&] {
        const frmRENEW* update = p->existingForm<frmRENEW>();
        return watch.fronts.size() >= 4 && update != nullptr &&
               QApplication::activeWindow() == update->window();
    });
    ASSERT_THAT(p.errors, IsEmpty());
    auto& main = p->form<frmGroup>();
    auto& update = p->form<frmRENEW>();
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(update.isVisible());
    // Both come up in their order, then the update window is raised over the main window.
    EXPECT_THAT(watch.fronts, ElementsAre("frmWAIT", "frmRENEW", "frmGroup", "frmRENEW"));
    EXPECT_EQ(QApplication::activeWindow(), update.window());
}

TEST(MainWindowStart, WithATextDatabaseTheMainWindowStandsInFrontAlone) {
    TestProgram p;
    FrontWatch watch;
    p.startWithBase();
    // The list is tested first, so form is not called for the main window before it has been
    // shown.
    TestProgram::waitUntil([&] {
        return watch.fronts.contains("frmGroup") &&
               QApplication::activeWindow() == p->form<frmGroup>().window();
    });
    EXPECT_THAT(watch.fronts, ElementsAre("frmWAIT", "frmGroup"));
    EXPECT_EQ(QApplication::activeWindow(), p->form<frmGroup>().window());
    EXPECT_EQ(p->existingForm<frmRENEW>(), nullptr);
}

TEST(MainWindowStart, ADamagedDatabaseIsReportedAndLeavesTheTablesEmpty) {
    TestProgram p;
    testsupport::makeDataFolders(p.folder());
    QFile base(p.folder() + "/data/base/base.txt");
    ASSERT_TRUE(base.open(QIODevice::WriteOnly));
    // A single line is far less than the database needs. The read fails with a message naming the
    // file, the program keeps running, and nothing of that line is left in the group names.
    base.write("ДРН\r\n");
    base.close();
    p.start();
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), ::testing::HasSubstr("base.txt"));
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(p.store().GroupName(1), "");
    EXPECT_EQ(p->form<frmGroup>().GroupLIST->listCount(), 0);
}

// The splash is unloaded when its time is over, whereas the wait banner is merely hidden and stays
// loaded.
TEST(MainWindowStart, MainShowsTheSplashUntilItsTimerThenTheMainWindow) {
    TestProgram p;
    testsupport::makeDataFolders(p.folder());
    p.runMain();
    EXPECT_FALSE(p->form<frmSPLAH>().isLoaded());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    EXPECT_EQ(p.store().AppPath, p.folder());
}

TEST(SplashWindow, EachEditionHasItsSizeTimerAndPicture) {
    struct Case {
        Edition edition;
        QSize client;
        int interval;
        bool pictureBox;
    };
    // One row per edition: client size, timer interval in milliseconds, and whether the form has a
    // picture box.
    for (const Case& c : {Case{Edition::Current, {395, 385}, 1000, false},
                          Case{Edition::Earlier, {423, 309}, 1500, true}}) {
        TestProgram p(c.edition);
        auto& splash = p->form<frmSPLAH>();
        // Loading without showing is enough to set the size and start the timer.
        p.handle([&] { splash.load(); });
        EXPECT_EQ(splash.window()->size(), c.client);
        EXPECT_TRUE(splash.window()->windowTitle().isEmpty());
        EXPECT_EQ(splash.Часы1->interval(), c.interval);
        EXPECT_TRUE(splash.Часы1->isEnabled());
        // In the current edition the box is a null pointer, so its position and size are read only
        // when the case says it exists. The box takes the size of its picture, which is why no
        // fixed size is listed.
        EXPECT_EQ(splash.Рисунок1 != nullptr, c.pictureBox);
        if (c.pictureBox) {
            EXPECT_EQ(splash.Рисунок1->pos(), QPoint(16, 16));
            EXPECT_EQ(splash.Рисунок1->size(), splash.Рисунок1->picture().size());
        }
    }
}

TEST(WaitBanner, StandsWhileTheDatabaseIsReadAndStaysLoadedHidden) {
    for (Edition edition : {Edition::Current, Edition::Earlier}) {
        TestProgram p(edition);
        testsupport::makeDataFolders(p.folder());
        testsupport::writeBase(p.folder(), edition, [](store::GradeStore& s) {
            s.setGroupName(1, QStringLiteral("ДРН-119"));
        });
        // A workbook without students is still needed: the group has a name, and a start that
        // cannot find its workbook ends with an error.
        testsupport::writePersonalWorkbook(p.folder(), QStringLiteral("ДРН-119"), {});
        // Each time the banner comes up or goes, with the first group's name as it stands.
        QStringList log;
        // Created before the start to catch the first showing, and declared after p and log, which
        // its callback uses, so that it is destroyed before them.
        const testsupport::ShowHideWatch watch("frmWAIT", [&](bool shown) {
            log.append((shown ? "shown, group 1: " : "hidden, group 1: ") + p.store().GroupName(1));
        });
        p.start();
        ASSERT_THAT(p.errors, IsEmpty());
        // Group 1 has no name when the banner appears and has one when it goes, so the read took
        // place between the two. Exactly two entries also mean that the banner does not flicker.
        EXPECT_THAT(log, ElementsAre("shown, group 1: ", "hidden, group 1: ДРН-119"));
        auto& banner = p->form<frmWAIT>();
        EXPECT_TRUE(banner.isLoaded());
        EXPECT_FALSE(banner.isVisible());
    }
}

TEST(WaitBanner, IsPaintedWithItsBlueLineBeforeTheReadStarts) {
    TestProgram p;
    testsupport::makeDataFolders(p.folder());
    QFile base(p.folder() + "/data/base/base.txt");
    ASSERT_TRUE(base.open(QIODevice::WriteOnly));
    base.write("ДРН\r\n");  // too short: the read stops with its message while the banner stands
    base.close();
    bool up = false;
    QImage onScreen;
    // Set before the start, because it runs in the middle of it. The picture has to be taken here:
    // this is the moment when the read has stopped and the banner is still up.
    p.onError = [&](const QString&) {
        const QWidget* window = p->form<frmWAIT>().window();
        up = window->isVisible();
        onScreen = testsupport::onScreen(*window);
    };
    p.start();
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_TRUE(up);
    // Stops the test when there is no picture, since the pixel checks below would have nothing to
    // read.
    ASSERT_FALSE(onScreen.isNull()) << "the banner had not reached the screen";

    auto& banner = p->form<frmWAIT>();
    QWidget* window = banner.window();
    EXPECT_EQ(window->size(), QSize(247, 101));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    testsupport::checkControls(window, {{.name = "Метка1",
                                         .place = {600, 240, 2655, 1095},
                                         .caption = "Читаю базу . Подождите...",
                                         .pointSize = 18,
                                         .bold = true}});
    const QColor blue(0, 0, 255);
    EXPECT_EQ(banner.Метка1->palette().color(QPalette::WindowText), blue);
    // This is the first family asked for, not the one the system found, so the check does not
    // depend on the installed fonts.
    EXPECT_EQ(banner.Метка1->font().families().value(0), "MS Sans Serif");
    // Both lines of the caption are on the screen in blue, within the label.
    const QRect label = banner.Метка1->geometry();
    std::vector<int> blueRows;
    for (int y = 0; y < onScreen.height(); ++y) {
        for (int x = 0; x < onScreen.width(); ++x) {
            // An exact match counts fully blue pixels only; the blended edges of smoothed letters
            // are passed over.
            if (onScreen.pixelColor(x, y) == blue) {
                EXPECT_TRUE(label.contains(x, y)) << x << "," << y;
                // Rows are visited from top to bottom, so comparing with the last entry is enough
                // to keep each row once. The vector stays in ascending order, and its ends give
                // the height of the text.
                if (blueRows.empty() || blueRows.back() != y) {
                    blueRows.push_back(y);
                }
            }
        }
    }
    ASSERT_FALSE(blueRows.empty());
    EXPECT_GT(blueRows.back() - blueRows.front(), 30);  // two lines of 18-point text
    // Its single border.
    EXPECT_EQ(onScreen.pixelColor(0, 0), QColor(Qt::black));
    // The window is 247 by 101 pixels, so its last pixel is at 246, 100. Together with 0, 0 this
    // checks two opposite corners of the border.
    EXPECT_EQ(onScreen.pixelColor(246, 100), QColor(Qt::black));
}

TEST(MainWindowLayout, TheCurrentEditionsControls) {
    TestProgram p;
    p.startWithBase();
    auto& w = p->form<frmGroup>();
    EXPECT_EQ(w.window()->windowTitle(), "Информация об оценках");
    EXPECT_EQ(w.window()->size(), QSize(646, 479));
    checkControls(
        w.window(),
        {
            {.name = "labNAW", .place = {0, 0, 1695, 225}},
            {.name = "lab1", .place = {120, 840, 1335, 375}, .caption = "Группы"},
            {.name = "Метка2", .place = {2640, 840, 1695, 375}, .caption = "Студенты"},
            {.name = "Метка4", .place = {6840, 840, 2055, 375}, .caption = "Предметы"},
            {.name = "GroupLIST", .place = {120, 1320, 1335, 3570}},
            {.name = "StudLIST", .place = {1680, 1320, 4095, 3570}},
            {.name = "PredmetLIST", .place = {6000, 1320, 3615, 3570}},
            {.name = "btnGroup", .place = {120, 5040, 1335, 495}, .caption = "Выбрать группу"},
            {.name = "btnSTUD", .place = {2520, 5040, 2535, 495}, .caption = "Выбрать студента"},
            {.name = "cmdPredm", .place = {5160, 5040, 1935, 495}, .caption = "Предметы"},
            {.name = "btnEXCEL",
             .place = {120, 5640, 1335, 615},
             .caption = "Посмотреть таблицу Excel"},
            {.name = "cmdNfo",
             .place = {2520, 5640, 2535, 495},
             .caption = "Информация о студенте"},
            {.name = "Command1", .place = {5160, 5640, 1935, 495}, .caption = "Больничный лист"},
            {.name = "btnRENEW", .place = {120, 6600, 1455, 495}, .caption = "Обновить базу"},
            {.name = "btnPRINT", .place = {1680, 6600, 1815, 495}, .caption = "Печать"},
            {.name = "btnStat",
             .place = {3600, 6600, 1575, 495},
             .caption = "Статистика",
             .enabled = false},
            {.name = "btnKALENDAR",
             .place = {5280, 6600, 1095, 495},
             .caption = "Календарь",
             .enabled = false},
            {.name = "btnEXIT", .place = {6720, 6600, 2175, 495}, .caption = "Выход"},
            {.name = "Рамка1",
             .place = {6960, 0, 2535, 615},
             .caption = "Выберите семестр",
             .visible = false,
             .enabled = false},
            {.name = "Опция1",
             .place = {240, 240, 1335, 255},
             .caption = "первый",
             .enabled = false},
            {.name = "Опция2",
             .place = {1440, 240, 975, 195},
             .caption = "второй",
             .enabled = false},
            {.name = "test2",
             .place = {9720, 840, 2415, 495},
             .caption = "test чтения базы",
             .visible = false},
            {.name = "test",
             .place = {9720, 1440, 2415, 495},
             .caption = "test создания базы",
             .visible = false},
            {.name = "Комманда6",
             .place = {10680, 240, 1335, 375},
             .caption = "Комманда6",
             .visible = false},
        });
    // isVisibleTo asks whether the label would be shown if the window were, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w.lblLREF->isVisibleTo(w.window()));
    EXPECT_EQ(w.btnGroup->toolTip(), "Посмотреть результаты всей группы");
    const QFont heading = w.lab1->font();
    EXPECT_TRUE(heading.bold());
    EXPECT_TRUE(heading.italic());
    EXPECT_DOUBLE_EQ(heading.pointSizeF(), 14.25);
    EXPECT_EQ(heading.families().value(0), "Verdana");
    // The control of this name belongs to the earlier edition and must not be created here.
    EXPECT_EQ(w.window()->findChild<QWidget*>("Комманда4"), nullptr);
}

TEST(MainWindowLayout, TheEarlierEditionsControls) {
    TestProgram p(Edition::Earlier);
    p.startWithBase();
    auto& w = p->form<frmGroup>();
    EXPECT_EQ(w.window()->size(), QSize(651, 479));
    checkControls(
        w.window(),
        {
            {.name = "Метка1",
             .place = {1800, 0, 3255, 255},
             .caption = "Дата последнего обновления: 5.10.2003"},
            {.name = "lab1", .place = {240, 840, 1095, 375}, .caption = "Группы"},
            {.name = "Метка2", .place = {2640, 840, 1455, 375}, .caption = "Студенты"},
            {.name = "Метка4", .place = {6600, 840, 1575, 375}, .caption = "Предметы"},
            {.name = "Комманда4", .place = {3600, 6600, 1575, 495}, .caption = "Статистика"},
            {.name = "btnKALENDAR", .place = {5280, 6600, 1095, 495}, .caption = "Календарь"},
            {.name = "Рамка1", .place = {5160, 0, 2535, 615}, .caption = "Выберите семестр"},
            {.name = "Опция1", .place = {240, 240, 1335, 255}, .caption = "первый"},
            {.name = "Опция2", .place = {1440, 240, 975, 195}, .caption = "второй"},
        });
    for (const char* absent : {"cmdPredm", "Command1", "lblLREF", "btnStat"}) {
        // Looked up by object name, since that tells whether the control exists in the window at
        // all. The name is added to the message because the loop would otherwise not show which
        // one failed.
        EXPECT_EQ(w.window()->findChild<QWidget*>(QString::fromUtf8(absent)), nullptr) << absent;
    }
    const QFont heading = w.lab1->font();
    EXPECT_FALSE(heading.bold());
    EXPECT_FALSE(heading.italic());
    EXPECT_DOUBLE_EQ(heading.pointSizeF(), 13.5);
    // Pressing the statistics button does nothing in this edition.
    w.btnStat->click();
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, TheHiddenTestButtonsWriteAndReadTheNamesAndEntriesOnly) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    // The 7 is in memory when the file is written. If the lesson counts were saved and read back,
    // the 9 set later would turn into 7 again.
    p.store().setLessonCount(1, 1, 7);
    w.test->click();
    QFile base(store::basePath(folder()));
    ASSERT_TRUE(base.open(QIODevice::ReadOnly));
    const QByteArray bytes = base.readAll();
    // The number of line ends shows exactly which blocks were written: A and B, and nothing after
    // them.
    EXPECT_EQ(bytes.count("\r\n"), store::kBlockALines + store::kBlockBLines);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Both values are changed in memory after the write, so the next read shows what it restores:
    // the group name comes back from the file, the lesson count keeps the 9.
    p.store().setGroupName(1, QStringLiteral("изменено"));
    p.store().setLessonCount(1, 1, 9);
    w.test2->click();
    EXPECT_THAT(p.errors, IsEmpty());
    EXPECT_EQ(p.store().GroupName(1), "ДРН-119");
    EXPECT_EQ(p.store().LessonCount(1, 1), 9);  // block C is not read
}

TEST_F(MainWindowTest, ADoubleClickOnASubjectOnlySelectsIt) {
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& w = main(p);
    // Row 1 carries subject 3, as with a single click. The second click must add nothing, so the
    // main window stays visible.
    testsupport::userDoubleClick(*w.PredmetLIST, 1);
    EXPECT_EQ(p.store().CurPredm, 3);
    EXPECT_TRUE(w.isVisible());
}
