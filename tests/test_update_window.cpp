/*
 * Drives the update window frmRENEW and its banner frmOBNOVLEN inside a whole program that runs on
 * a temporary folder. The fixture lays out the data folders and an empty text database first; a
 * test then adds workbooks or changes the folder, starts a TestProgram on it and presses the
 * buttons the user would press. Results are read from three places: the messages in p.errors, the
 * tables in p.store() and the bytes of the database file on disk. The order matters, because the
 * window lists the folder when it is opened and the workbooks are read only on btnRENEW. The last
 * two tests do without the fixture and check the look of both windows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include "import/frmOBNOVLEN.h"
#include "import/frmRENEW.h"
#include "platform/Cp1251.h"
#include "platform/forms/Forms.h"
#include "start/frmGroup.h"
#include "store/TextDatabase.h"
#include "support/FormProbe.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"
#include "support/XlsFixture.h"

using store::Edition;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testsupport::rows;
using testsupport::TestProgram;

namespace {

// A grade workbook of one subject "Химия" with one lesson and one student.
void writeGradeBook(const QString& path, const QString& student) {
    // The book does not hold the name of the group: that comes from the file name, so
    // "ДРН-119.xls" becomes group "ДРН-119".
    testsupport::XlsBook book;
    book.sheet(QStringLiteral("INFO")).text(2, 1, QStringLiteral("Химия"));
    book.sheet(QStringLiteral("Химия"))
        .text(2, 3, QStringLiteral("01.09"))
        .text(3, 2, student)
        .number(3, 3, 5);
    book.write(path);
}

// A program folder with its data folders and an empty text database, so that the start shows
// the main window alone.
class UpdateWindowTest : public ::testing::Test {
protected:
    // Runs before the test body, so a test that needs another start replaces the base or removes a
    // file or folder before it builds its TestProgram.
    UpdateWindowTest() {
        testsupport::makeDataFolders(folder());
        testsupport::writeBase(folder(), Edition::Current, {});
    }

    QString folder() const { return dir_.path(); }
    QString excel() const { return folder() + "/data/EXCEL"; }
    // Starts the program and presses "Обновить базу" on the main window.
    frmRENEW& openFromMain(TestProgram& p) {
        // The main window has to be up before its button can be pressed. Errors are left for the
        // caller to check, since one test expects this very click to end the program.
        p.start();
        p->form<frmGroup>().btnRENEW->click();
        return p->form<frmRENEW>();
    }
    QByteArray base() const {
        QFile f(store::basePath(folder()));
        // A missing file reads as empty bytes, so a test that expects contents fails on the
        // comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Line n of the text database, counted from 1.
    QString baseLine(int n) const {
        // The bytes are split before decoding, which is sound because the code page has one byte
        // per character. For n past the end, value() gives an empty array and the result is an
        // empty string.
        QString line = platform::cp1251::decode(base().split('\n').value(n - 1));
        // Splitting at the line feed leaves the carriage return on the line; chop(0) leaves a line
        // without one as it is.
        line.chop(line.endsWith(u'\r') ? 1 : 0);
        return line;
    }

    // The program is a local of the test body, so it is gone before this member is destroyed.
    testsupport::TempFolder dir_;
};

}  // namespace

TEST_F(UpdateWindowTest, TheMainWindowsButtonShowsTheUpdateWindowAndHidesTheMainWindow) {
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_TRUE(update.isVisible());
    EXPECT_FALSE(p->form<frmGroup>().isVisible());
    EXPECT_EQ(update.window()->windowTitle(), "Обновление базы");
}

TEST_F(UpdateWindowTest, TheListShowsThePlainFilesOfTheFolderInListingOrder) {
    // The names pin the order and the filter. Case is ignored and digits compare one by one, so
    // "дрн-10.xls" comes before "ДРН-2.xls"; "заметки.txt" and "Б" show that the extension does
    // not matter; the name with a leading dot must stay out.
    for (const char* name : {"ДРН-2.xls", "дрн-10.xls", "заметки.txt", "Б", ".скрытый.xls"}) {
        QFile f(excel() + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(excel()).mkpath(QStringLiteral("ДРН-3.xls"));  // a folder
    QDir(excel()).mkpath(QStringLiteral("архив"));
    // The temporary QFile closes at the end of the statement and leaves an empty file, which shows
    // that the listing does not go down into subfolders.
    QFile(excel() + "/архив/ДРН-1.xls").open(QIODevice::WriteOnly);
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    EXPECT_THAT(rows(update.combo1),
                ElementsAre("Все группы", "Б", "дрн-10.xls", "ДРН-2.xls", "заметки.txt"));
    EXPECT_EQ(update.combo1->listIndex(), 0);
    EXPECT_EQ(update.combo1->comboStyle(), forms::ComboBox::Style::DropDownList);
    // The numbers match the rows of combo1, whose row 0 is "Все группы": file 1 is row 1. Past the
    // last file the name is empty.
    const auto& files = update.XlsFiles();
    EXPECT_EQ(files(1), "Б");
    EXPECT_EQ(files(4), "заметки.txt");
    EXPECT_EQ(files(5), "");
}

TEST_F(UpdateWindowTest, UpdateReadsEveryListedWorkbookWhicheverRowIsChosenBehindItsBanner) {
    writeGradeBook(excel() + "/ДРН-119.xls", QStringLiteral("Антонов"));
    writeGradeBook(excel() + "/ДРН-120.xls", QStringLiteral("Борисов"));
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    auto& banner = p->form<frmOBNOVLEN>();
    bool bannerUpBeforeTheImport = false;
    // Nothing paints during the import: what the banner holds on the screen as it goes is
    // what the pass before the import painted.
    QImage onScreen;
    // The picture is taken as the banner is hidden, when the import is over. The watch has to be
    // alive during the click below.
    const testsupport::ShowHideWatch watch("frmOBNOVLEN", [&](bool shown) {
        if (!shown) {
            onScreen = testsupport::onScreen(*banner.window());
        }
    });
    p.handle([&] {
        // Row 2 is "ДРН-120.xls" alone, yet the checks below expect both workbooks to be read.
        update.combo1->setListIndex(2);
        // Runs in the one pass of pending window messages, before the import starts.
        QTimer::singleShot(0, update.window(), [&] {
            // The first group gets its name only when its workbook is read, so an empty name
            // together with a visible banner fixes the moment. If the timer ran too late or not at
            // all, the flag would stay false.
            bannerUpBeforeTheImport = banner.isVisible() && p.store().GroupName(1).isEmpty();
        });
    });
    update.btnRENEW->click();
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_TRUE(bannerUpBeforeTheImport);
    ASSERT_FALSE(onScreen.isNull()) << "the banner had not reached the screen";
    const QRect label = banner.Метка1->geometry();
    // Only pixels of exactly the text colour are counted, so blended edges of the letters do not
    // add to the sum. QRect::bottom() and right() are the last row and column inside the label,
    // hence the <= in both loops.
    int darkBlue = 0;
    for (int y = label.top(); y <= label.bottom(); ++y) {
        for (int x = label.left(); x <= label.right(); ++x) {
            darkBlue += onScreen.pixelColor(x, y) == QColor(0, 0, 192) ? 1 : 0;
        }
    }
    EXPECT_GT(darkBlue, 100);
    EXPECT_EQ(onScreen.pixelColor(0, 0), QColor(Qt::black));  // its single border
    // After the import the banner is hidden but not unloaded.
    EXPECT_TRUE(banner.isLoaded());
    EXPECT_FALSE(banner.isVisible());
    EXPECT_EQ(p.store().StudName(1, 1), "Антонов");
    EXPECT_EQ(p.store().StudName(2, 1), "Борисов");
    EXPECT_EQ(baseLine(102), "ДРН-120");
    EXPECT_EQ(baseLine(103), "Борисов");
    // The window stays as it was; the main window's lists are not rebuilt.
    EXPECT_TRUE(update.isVisible());
    EXPECT_EQ(update.combo1->listIndex(), 2);
    EXPECT_EQ(update.combo1->listCount(), 3);
    // The base was empty at the start, so the main window's list had no rows and still has none
    // although two groups now exist.
    EXPECT_EQ(p->form<frmGroup>().GroupLIST->listCount(), 0);
}

TEST_F(UpdateWindowTest, AnotherUpdateReadsTheSameListWithoutListingTheFolderAnew) {
    writeGradeBook(excel() + "/ДРН-119.xls", QStringLiteral("Антонов"));
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    update.btnRENEW->click();
    // "ДРН-118.xls" would sort ahead of "ДРН-119.xls" and become group 1 if the folder were listed
    // again. The rewritten "ДРН-119.xls" shows the other half: the names are kept, but the
    // contents are read anew.
    writeGradeBook(excel() + "/ДРН-118.xls", QStringLiteral("Борисов"));
    writeGradeBook(excel() + "/ДРН-119.xls", QStringLiteral("Васильев"));
    update.btnRENEW->click();
    ASSERT_THAT(p.errors, IsEmpty());
    EXPECT_EQ(p.store().GroupName(1), "ДРН-119");
    EXPECT_EQ(p.store().StudName(1, 1), "Васильев");
    EXPECT_EQ(p.store().GroupName(2), "");
    EXPECT_THAT(rows(update.combo1), ElementsAre("Все группы", "ДРН-119.xls"));
}

TEST_F(UpdateWindowTest, MoreThanTwentyFiveFilesReadTheFirstAndNameTheOthersOnce) {
    // The master copy lies one level above the listed folder, so it does not count as a 28th file.
    const QString original = excel() + "/../original.xls";
    writeGradeBook(original, QStringLiteral("Антонов"));
    for (int n = 1; n <= 27; ++n) {
        // Padding to two digits makes the listing order the numeric one; without it "Г10" would
        // come before "Г2".
        ASSERT_TRUE(QFile::copy(original, excel() + QString("/Г%1.xls").arg(n, 2, 10, QChar('0'))));
    }
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    // 25 files and the row "Все группы". Opening the window reports nothing; the message about the
    // files left out comes with the update.
    EXPECT_EQ(update.combo1->listCount(), 26);
    EXPECT_EQ(update.combo1->list(25), "Г25.xls");
    EXPECT_THAT(p.errors, IsEmpty());
    update.btnRENEW->click();
    EXPECT_THAT(p.errors,
                ElementsAre("В папке DATA\\EXCEL больше 25 файлов: читаются первые 25, не "
                            "будут прочитаны: Г26.xls, Г27.xls."));
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(p.store().GroupName(25), "Г25");
    EXPECT_EQ(p.store().StudName(25, 1), "Антонов");
}

// Thousands of files: the message names the first few left out and counts the others, so
// that its box stays on the screen.
TEST_F(UpdateWindowTest, ThousandsOfFilesAreNamedFiveAndCounted) {
    const QString original = excel() + "/../original.xls";
    writeGradeBook(original, QStringLiteral("Антонов"));
    for (int n = 1; n <= 25; ++n) {
        ASSERT_TRUE(QFile::copy(original, excel() + QString("/Г%1.xls").arg(n, 4, 10, QChar('0'))));
    }
    for (int n = 26; n <= 3000; ++n) {
        // Files from the 26th on can be empty, because the update names or counts them but does
        // not read them.
        QFile f(excel() + QString("/Г%1.xls").arg(n, 4, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    update.btnRENEW->click();
    // 3000 files less the 25 read leave 2975; five are named, so 2970 are counted.
    EXPECT_THAT(p.errors,
                ElementsAre("В папке DATA\\EXCEL больше 25 файлов: читаются первые 25, не "
                            "будут прочитаны: Г0026.xls, Г0027.xls, Г0028.xls, Г0029.xls, "
                            "Г0030.xls … и ещё 2970."));
    EXPECT_FALSE(p.ended());
    EXPECT_EQ(p.store().StudName(25, 1), "Антонов");
}

// A name that cannot be a file name (a "\" is an ordinary character here) stops the update at
// its turn; the message says that the text database is unchanged, and the program goes on.
TEST_F(UpdateWindowTest, ARefusedNameStopsTheUpdateAndSaysTheDatabaseIsUnchanged) {
    // "А.xls" sorts first, so a good workbook has its turn before the refused name. The unchanged
    // file thus shows that nothing is saved between workbooks.
    writeGradeBook(excel() + "/А.xls", QStringLiteral("Антонов"));
    writeGradeBook(excel() + "/Б\\1.xls", QStringLiteral("Борисов"));
    const QByteArray before = base();
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    update.btnRENEW->click();
    EXPECT_THAT(p.errors, ElementsAre("Имя «Б\\1.xls» не может быть именем файла: обновление "
                                      "остановлено на этой книге, файл базы не изменён."));
    EXPECT_FALSE(p.ended());
    EXPECT_TRUE(base() == before);
    EXPECT_FALSE(p->form<frmOBNOVLEN>().isVisible());
}

TEST_F(UpdateWindowTest, AFileThatIsNoWorkbookEndsTheProgramNamingItAndKeepsTheDatabase) {
    writeGradeBook(excel() + "/ДРН-119.xls", QStringLiteral("Антонов"));
    QFile text(excel() + "/список.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Антонов\r\n");
    // Closing writes out the buffered text, so the program finds the line in the file and not an
    // empty file.
    text.close();
    const QByteArray before = base();
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    update.btnRENEW->click();
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), HasSubstr("список.txt"));
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
    EXPECT_FALSE(p->form<frmOBNOVLEN>().isVisible());
    // The workbook sorted before "список.txt" has already reached the tables in memory, while the
    // database file keeps its old bytes.
    EXPECT_EQ(p.store().StudName(1, 1), "Антонов");
    EXPECT_TRUE(base() == before);  // not printed: 6 MB
}

TEST_F(UpdateWindowTest, AnEmptyFolderListsAllGroupsAloneAndUpdateStillWritesTheDatabase) {
    QFile::remove(store::basePath(folder()));
    TestProgram p(Edition::Current, folder());
    p.start();
    auto& update = p->form<frmRENEW>();
    EXPECT_THAT(rows(update.combo1), ElementsAre("Все группы"));
    update.btnRENEW->click();
    EXPECT_THAT(p.errors, IsEmpty());
    // base() gives empty bytes for a missing file, so this size also proves that the update
    // created the file removed above, with no workbook to read.
    EXPECT_EQ(base().size(), 6007300);
}

TEST_F(UpdateWindowTest, AMissingWorkbookFolderEndsTheProgramNamingIt) {
    QDir(excel()).removeRecursively();
    TestProgram p(Edition::Current, folder());
    // The listing takes place as the window opens, so the failure comes from this click, before
    // any update is asked for.
    openFromMain(p);
    ASSERT_EQ(p.errors.size(), 1);
    EXPECT_THAT(p.errors[0].toStdString(), HasSubstr("EXCEL"));
    EXPECT_EQ(p.exitCode, forms::Runtime::kFailureExitCode);
}

TEST_F(UpdateWindowTest, CancelShowsTheMainWindowAndUnloadsTheUpdateWindowWhichListsAnewNextTime) {
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    EXPECT_EQ(update.combo1->listCount(), 1);
    update.btnCANCEL->click();
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    // Unloading is what makes the next opening list the folder again; a second update in a window
    // left open keeps its old list. The reference stays usable, and the same form object is read
    // after the reopening.
    EXPECT_FALSE(update.isLoaded());
    writeGradeBook(excel() + "/ДРН-119.xls", QStringLiteral("Антонов"));
    p->form<frmGroup>().btnRENEW->click();
    EXPECT_THAT(rows(update.combo1), ElementsAre("Все группы", "ДРН-119.xls"));
}

TEST_F(UpdateWindowTest, AClickOnTheStillSelectedGroupAfterAnUpdateListsItFromTheNewTables) {
    // The earlier edition: no personal-data workbook is read at the start.
    testsupport::writeBase(folder(), Edition::Earlier, [](store::GradeStore& s) {
        s.setGroupName(1, QStringLiteral("ДРН-119"));
        s.setStudName(1, 1, QStringLiteral("Антонов"));
        s.setPredmName(1, 1, QStringLiteral("Физика"));
    });
    // The workbook has the same group name as the base but another student and subject, so each
    // list tells which tables it was filled from.
    writeGradeBook(excel() + "/ДРН-119.xls", QStringLiteral("Борисов"));
    TestProgram p(Edition::Earlier, folder());
    p.start();
    auto& main = p->form<frmGroup>();
    testsupport::userClick(*main.GroupLIST, 0);
    main.btnRENEW->click();
    auto& update = p->form<frmRENEW>();
    update.btnRENEW->click();
    update.btnCANCEL->click();
    ASSERT_THAT(p.errors, IsEmpty());
    // Back as it was hidden: the start's lists, the group row still selected.
    EXPECT_THAT(rows(main.StudLIST), ElementsAre("Антонов"));
    ASSERT_EQ(main.GroupLIST->listIndex(), 0);
    // The row is already selected, so the index does not change. The lists must be refilled on the
    // click itself, not on a change of selection.
    testsupport::userClick(*main.GroupLIST, 0);
    EXPECT_THAT(rows(main.StudLIST), ElementsAre("Борисов"));
    EXPECT_THAT(rows(main.PredmetLIST), ElementsAre("Химия"));
}

TEST_F(UpdateWindowTest, TheCloseBoxShowsTheMainWindowAgain) {
    TestProgram p(Edition::Current, folder());
    auto& update = openFromMain(p);
    update.window()->close();
    TestProgram::settle();
    EXPECT_FALSE(update.isLoaded());
    EXPECT_TRUE(p->form<frmGroup>().isVisible());
    EXPECT_FALSE(p.ended());
}

TEST(UpdateWindowLayout, BothEditionsHaveTheirControlsAndOnlyTheCurrentOneTheRedLine) {
    const std::vector<testsupport::ControlRow> common = {
        {"Метка1", {720, 240, 3375, 495}, "Обновление базы..."},
        {"combo1", {1200, 960, 2295, 315}, nullptr},
        {"Метка2", {240, 1440, 4215, 255}, "выберите тип обновления (всех, конкретную группу)"},
        {"btnRENEW", {240, 1800, 1695, 375}, "Обновить"},
        {"btnCANCEL", {2160, 1800, 1935, 375}, "Отмена"},
    };
    for (const Edition edition : {Edition::Current, Edition::Earlier}) {
        SCOPED_TRACE(edition == Edition::Current ? "current" : "earlier");
        TestProgram p(edition);
        // The window lists the workbook folder when it loads, and a missing folder ends the
        // program, so the folders must exist before show().
        testsupport::makeDataFolders(p.folder());
        auto& update = p->form<frmRENEW>();
        p.handle([&] { update.show(); });
        QWidget* window = update.window();
        EXPECT_EQ(window->size(), QSize(312, 165));
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        testsupport::checkControls(window, common);
        EXPECT_TRUE(update.Метка1->font().bold());
        EXPECT_DOUBLE_EQ(update.Метка1->font().pointSizeF(), 13.5);
        EXPECT_FALSE(update.Метка2->font().bold());
        // The label is looked up by its object name because only one edition has it. The null
        // result is the expected one for the earlier edition, and the loop moves on before the
        // checks that use the pointer.
        const auto* red = window->findChild<QLabel*>(QStringLiteral("Метка3"));
        if (edition == Edition::Earlier) {
            EXPECT_EQ(red, nullptr);
            continue;
        }
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->geometry(), (forms::Place{360, 0, 4455, 255}.toPixels()));
        EXPECT_EQ(red->text(), "Перезагрузите программу после обновления");
        EXPECT_EQ(red->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_TRUE(red->font().bold());
        EXPECT_DOUBLE_EQ(red->font().pointSizeF(), 8.25);
    }
}

TEST(UpdateBanner, IsAFixedWindowWithoutCaptionHoldingItsDarkBlueLine) {
    TestProgram p;
    auto& banner = p->form<frmOBNOVLEN>();
    p.handle([&] { banner.show(); });
    QWidget* window = banner.window();
    EXPECT_EQ(window->size(), QSize(330, 87));
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(banner.Метка1->geometry(), (forms::Place{120, 120, 4695, 1095}.toPixels()));
    EXPECT_EQ(banner.Метка1->caption(), "Идет обновление базы. Ждать придется долго...");
    // The update test counts pixels of this same colour on the screen, so a change of the colour
    // has to be made in both places.
    EXPECT_EQ(banner.Метка1->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_TRUE(banner.Метка1->font().bold());
    EXPECT_DOUBLE_EQ(banner.Метка1->font().pointSizeF(), 18);
}
