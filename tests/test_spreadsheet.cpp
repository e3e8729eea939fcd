/*
 * Checks the spreadsheet layer from both ends: how workbooks are opened, read and selected through
 * an Application, and how a workbook is then passed to an external program. The first group shares
 * two .xls files written once for the suite. Its tests go from factory to Workbooks().Open, then
 * to sheets and cells, and a RecordingLauncher notes what release hands over. The second group
 * drives CalcLauncher against shell scripts in temporary folders. Those scripts run detached, so
 * their results come back through files that the tests wait for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include "platform/Failure.h"
#include "platform/Regional.h"
#include "platform/xls/Application.h"
#include "platform/xls/Launcher.h"
#include "support/Regional.h"
#include "support/TempFolder.h"
#include "support/TestProgram.h"
#include "support/XlsFixture.h"

using platform::DataFailure;
using platform::ExternalFailure;
using platform::Value;
using platform::xls::Application;
using platform::xls::ApplicationFactory;
using platform::xls::CalcLauncher;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testsupport::RecordingLauncher;

namespace {

// Failure has to be named by the caller, while F is deduced from the lambda. An exception of
// another type is not caught here and fails the test by itself. When nothing is thrown the failure
// is recorded without stopping the test, and the empty text returned makes the caller's HasSubstr
// checks fail too.
template <typename Failure, typename F>
std::string failureOf(F&& f) {
    try {
        f();
    } catch (const Failure& failure) {
        return failure.message().toStdString();
    }
    ADD_FAILURE() << "no failure thrown";
    return {};
}

// Two workbooks as the callers meet them: a grade workbook saved with a subject sheet
// active, and a personal-data workbook.
class SpreadsheetTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once, before the first test of the suite, so the tests share these files and have
        // to leave them unchanged. The static pointers are filled here because no fixture object
        // exists yet.
        fixture_ = new testsupport::XlsFixture;
        testsupport::XlsBook grades;
        // Cells are given as row, column, value, counted from one: INFO holds a subject name in A2
        // and another in A3, and its first row stays empty.
        grades.sheet("INFO").text(2, 1, "Математика").text(3, 1, "Физика");
        grades.sheet("Математика")
            .date(2, 3, QDate(2023, 9, 1))
            .text(3, 2, "Иванов Иван")
            .number(3, 3, 5);
        grades.sheet("Физика").text(3, 2, "Петров Пётр").text(3, 3, "нб");
        // The active sheet is the last of the three, so a test can tell the saved choice from a
        // mere default to the first sheet.
        grades.setActive("Физика");
        gradesPath_ = new QString(fixture_->write(grades, "ДРН-119.xls"));
        testsupport::XlsBook info;
        // The spaces around the word are deliberate: a later test expects them back untrimmed.
        info.sheet("Лист1").text(3, 11, " да ");
        infoPath_ = new QString(fixture_->write(info, "info.xls"));
    }
    static void TearDownTestSuite() {
        delete gradesPath_;
        delete infoPath_;
        delete fixture_;
    }
    static const QString& grades() { return *gradesPath_; }
    static const QString& info() { return *infoPath_; }

    // Must stay above factory, which is built from it, because members are initialised in the
    // order of declaration. GoogleTest makes a new fixture object for each test, so the recorded
    // lists begin empty every time.
    RecordingLauncher launcher;
    ApplicationFactory factory{launcher};
    const platform::Regional& russian = testsupport::russian();

private:
    static testsupport::XlsFixture* fixture_;
    static QString* gradesPath_;
    static QString* infoPath_;
};

testsupport::XlsFixture* SpreadsheetTest::fixture_ = nullptr;
QString* SpreadsheetTest::gradesPath_ = nullptr;
QString* SpreadsheetTest::infoPath_ = nullptr;

}  // namespace

TEST_F(SpreadsheetTest, OpenMakesTheSavedActiveSheetActive) {
    Application excel = factory.create();
    excel.setVisible(false);
    excel.setSheetsInNewWorkbook(1);
    excel.Workbooks().Open(grades());
    EXPECT_EQ(excel.ActiveSheet().Name(), "Физика");
    EXPECT_EQ(excel.ActiveSheet().Cells(3, 2).Value(), Value::text("Петров Пётр"));
    EXPECT_EQ(russian.toText(excel.ActiveSheet().Cells(3, 3).Value()), "нб");
}

TEST_F(SpreadsheetTest, SheetsAreFoundWithoutRegardToCaseAndSelected) {
    Application excel = factory.create();
    excel.Workbooks().Open(grades());
    for (const char* name : {"Математика", "математика", "МАТЕМАТИКА", "мАТЕМАТИКА"}) {
        // Going back to INFO before each spelling makes every pass prove a real change of sheet.
        // Without it, a Select that did nothing would still pass from the second spelling on.
        excel.Sheets("INFO").Select();
        excel.Sheets(QString::fromUtf8(name)).Select();
        EXPECT_EQ(excel.ActiveSheet().Name(), "Математика") << name;
    }
    const auto sheet = excel.ActiveSheet();
    EXPECT_EQ(russian.toText(sheet.Cells(2, 3).Value()), "01.09.2023");
    EXPECT_EQ(russian.toText(sheet.Cells(3, 3).Value()), "5");
    EXPECT_EQ(sheet.Cells(3, 2).Value(), Value::text("Иванов Иван"));
    excel.Sheets("info").Select();
    EXPECT_EQ(excel.ActiveSheet().Cells(3, 1).Value(), Value::text("Физика"));
}

TEST_F(SpreadsheetTest, CellsCountFromOneAndAreEmptyBeyondTheUsedRange) {
    Application excel = factory.create();
    excel.Workbooks().Open(grades());
    excel.Sheets("INFO").Select();
    const auto sheet = excel.ActiveSheet();
    EXPECT_EQ(sheet.Cells(2, 1).Value(), Value::text("Математика"));
    // INFO has text only in rows 2 and 3 of column 1, so this cell is empty although it lies
    // before the used ones. The reads below go to the last cell of the .xls grid, 65536 by 256,
    // and then past it: a position too large reads as empty, whereas one below 1 is a DataFailure.
    EXPECT_EQ(sheet.Cells(1, 1).Value(), Value());
    EXPECT_EQ(sheet.Cells(31, 2).Value(), Value());
    EXPECT_EQ(sheet.Cells(65536, 256).Value(), Value());
    EXPECT_EQ(sheet.Cells(1000000, 1000).Value(), Value());
    EXPECT_EQ(russian.toText(sheet.Cells(42, 200).Value()), "");
    for (const auto& [row, col] : {std::pair{0, 1}, {1, 0}, {-1, 5}, {0, 0}}) {
        // The lambda stops at Cells and never asks for a Value, so the index has to be refused
        // when the cell is addressed, not when it is read.
        const std::string message = failureOf<DataFailure>([&] { sheet.Cells(row, col); });
        EXPECT_THAT(message, HasSubstr("INFO")) << row << "," << col;
        EXPECT_THAT(message, HasSubstr(grades().toStdString()));
    }
}

TEST_F(SpreadsheetTest, TheWorkbookOpenedLastIsTheActiveWorkbook) {
    Application excel = factory.create();
    excel.Workbooks().Open(grades());
    excel.Workbooks().Open(info());
    EXPECT_EQ(excel.Workbooks().Count(), 2);
    EXPECT_EQ(excel.ActiveSheet().Name(), "Лист1");
    EXPECT_EQ(excel.ActiveSheet().Cells(3, 11).Value(), Value::text(" да "));
    // The grade workbook is still open and does have an INFO sheet, but Sheets looks in the active
    // workbook alone. The message therefore has to name the second file.
    const std::string message = failureOf<ExternalFailure>([&] { excel.Sheets("INFO"); });
    EXPECT_THAT(message, HasSubstr(info().toStdString()));
    EXPECT_THAT(message, HasSubstr("INFO"));
    // The same workbook opened again in another instance starts from its saved sheet.
    Application other = factory.create();
    other.Workbooks().Open(grades());
    EXPECT_EQ(other.ActiveSheet().Name(), "Физика");
}

TEST_F(SpreadsheetTest, CloseClosesEveryWorkbookOfTheInstance) {
    Application excel = factory.create();
    excel.Workbooks().Open(grades());
    excel.Workbooks().Open(info());
    excel.Workbooks().Close();
    EXPECT_EQ(excel.Workbooks().Count(), 0);
    EXPECT_THROW(excel.ActiveSheet(), ExternalFailure);
    EXPECT_THROW(excel.Sheets("INFO"), ExternalFailure);
    // Closing the workbooks does not end the instance: it can open a file again, and the saved
    // sheet is active as on a first opening.
    excel.Workbooks().Open(grades());
    EXPECT_EQ(excel.ActiveSheet().Name(), "Физика");
}

TEST_F(SpreadsheetTest, FailuresNameTheFileAndTheSheet) {
    Application excel = factory.create();
    // The folder exists and only the file is absent. The name is what remains when a group name in
    // front of the extension is empty.
    const QString missing = QDir(QFileInfo(grades()).path()).filePath(".xls");
    std::string message = failureOf<ExternalFailure>([&] { excel.Workbooks().Open(missing); });
    EXPECT_THAT(message, HasSubstr(missing.toStdString()));
    EXPECT_THAT(message, HasSubstr("не найден"));
    EXPECT_EQ(excel.Workbooks().Count(), 0);

    excel.Workbooks().Open(grades());
    message = failureOf<ExternalFailure>([&] { excel.Sheets("Химия").Select(); });
    EXPECT_THAT(message, HasSubstr(grades().toStdString()));
    EXPECT_THAT(message, HasSubstr("«Химия»"));
    EXPECT_EQ(excel.ActiveSheet().Name(), "Физика");  // nothing changed
}

TEST_F(SpreadsheetTest, AWorkbookReadBeforehandOpensLikeOneFromItsPath) {
    Application excel = factory.create();
    excel.Workbooks().Open(platform::xls::Workbook::load(grades()));
    EXPECT_EQ(excel.ActiveSheet().Name(), "Физика");
    excel.setVisible(true);
    excel.release();
    EXPECT_THAT(launcher.opened, ElementsAre(grades()));
    // The sheets list runs parallel to opened. An empty entry means that code selected no sheet,
    // so the workbook is handed over without one.
    EXPECT_THAT(launcher.sheets, ElementsAre(QString()));
}

TEST_F(SpreadsheetTest, AWorkbookWhoseSheetWasSelectedByCodeIsHandedOverOnThatSheet) {
    Application excel = factory.create();
    excel.setVisible(true);
    excel.Workbooks().Open(grades());
    EXPECT_TRUE(excel.hasSheet("математика"));
    EXPECT_FALSE(excel.hasSheet("Химия"));
    // Two selections in the same workbook: the later one counts, so the grade workbook goes over
    // with Математика. The info workbook opened next gets its own empty entry and does not inherit
    // that choice.
    excel.Sheets("физика").Select();  // the saved sheet, chosen once more
    excel.Sheets("математика").Select();
    excel.Workbooks().Open(info());  // opened on its saved sheet
    excel.release();
    EXPECT_THAT(launcher.opened, ElementsAre(grades(), info()));
    // The sheet's own name, whatever the case it was asked for in.
    EXPECT_THAT(launcher.sheets, ElementsAre("Математика", QString()));
}

TEST_F(SpreadsheetTest, ReleaseHandsAVisibleInstancesWorkbooksToTheUser) {
    struct Case {
        const char* what;
        bool visible;
        int open;  // 0, 1: the grade workbook, 2: both
        bool close;
        bool quit;
        // Counts from the front of the pair grades, info: 1 expects the grade workbook alone, 2
        // expects both in the order of opening.
        int handedOver;
    };
    const Case cases[] = {
        {"visible, one workbook", true, 1, false, false, 1},
        {"visible, two workbooks", true, 2, false, false, 2},
        {"hidden", false, 1, false, false, 0},
        {"quit", true, 1, false, true, 0},
        {"closed", true, 2, true, false, 0},
        {"nothing opened", true, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A launcher for each case keeps the records of one case out of the next. It is declared
        // before excel and so outlives it.
        RecordingLauncher desktop;
        Application excel = ApplicationFactory(desktop).create();
        excel.setVisible(c.visible);
        excel.setSheetsInNewWorkbook(31);
        if (c.open >= 1) {
            excel.Workbooks().Open(grades());
        }
        if (c.open >= 2) {
            excel.Workbooks().Open(info());
        }
        if (c.close) {
            excel.Workbooks().Close();
        }
        if (c.quit) {
            excel.Quit();
        }
        excel.release();
        // The second call must add nothing: with one workbook open, a repeated handover would
        // leave two entries in opened where one is expected.
        excel.release();
        const QStringList expected = QStringList{grades(), info()}.first(c.handedOver);
        EXPECT_EQ(desktop.opened, expected);
        // The parentheses choose the constructor taking a size and a value: 2 gives two empty
        // names, one for each workbook.
        EXPECT_EQ(desktop.sheets, QStringList(c.handedOver, QString()));
    }
}

TEST_F(SpreadsheetTest, DroppingAnInstanceWithoutReleaseHandsOverNothing) {
    {
        // The inner block ends the instance's life before the check, while the launcher, a fixture
        // member, is still there to be read.
        Application excel = factory.create();
        excel.setVisible(true);
        excel.Workbooks().Open(grades());
    }
    EXPECT_THAT(launcher.opened, IsEmpty());
}

namespace {

// A folder of stand-ins for the spreadsheet program: each writes its working folder and what
// its standard input, output and error are, then its arguments, one to a line, into files
// named after it. Each file is written under a name of its own, then renamed: it only appears
// complete.
class FakePrograms {
public:
    // Returns void because the ASSERT macros leave the function with a plain return.
    void add(const QString& name) {
        const QString script = QDir(dir.path()).filePath(name);
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script's $0 is its own path, so its files land beside it whatever the working folder
        // is. Inside $( ) the $$ still means the main shell, so readlink reports the script's real
        // streams and not the pipe of the substitution. The .env file is finished before .args is
        // begun, so once .args exists both are complete.
        f.write("#!/bin/sh\n"
                "printf '%s\\n' \"$PWD\" \"$(readlink /proc/$$/fd/0)\" \"$(readlink /proc/$$/fd/1)\" "
                "\"$(readlink /proc/$$/fd/2)\" > \"$0.env.part\"\n"
                "mv \"$0.env.part\" \"$0.env\"\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.part\"\n"
                "mv \"$0.args.part\" \"$0.args\"\n");
        // Closing writes out the buffered text, and Linux can refuse to execute a file that is
        // still open for writing.
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner));
    }
    QString folder() const { return dir.path(); }
    // The arguments the program was started with; waits for the detached process.
    QStringList arguments(const QString& name) const { return lines(name + ".args"); }
    // Its working folder, then where its standard input, output and error lead.
    QStringList environment(const QString& name) const { return lines(name + ".env"); }
    // Looks once and does not wait, unlike lines, so false can also mean not yet.
    bool started(const QString& name) const {
        return QFile::exists(QDir(dir.path()).filePath(name + ".args"));
    }

private:
    QStringList lines(const QString& file) const {
        QFile f(QDir(dir.path()).filePath(file));
        testsupport::TestProgram::waitUntil([&] { return f.exists(); });
        if (!f.open(QIODevice::ReadOnly)) {
            // A program that left no file yields this marker, and the comparison in the test then
            // fails with a readable value. Below, SkipEmptyParts drops the piece after the final
            // newline: two printed lines give two items, but an empty argument would vanish as
            // well.
            return {"<not started>"};
        }
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    testsupport::TempFolder dir;
};

// A workbook in a folder of its own, with a name a shell would take apart.
class Desk {
public:
    // An empty file is enough, since the scripts print the path and never read the workbook.
    Desk() {
        EXPECT_TRUE(QDir(dir.path()).mkpath("данные/DATA/EXCEL"));
        QFile f(workbook());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString folder() const { return dir.path() + "/данные/DATA/EXCEL"; }
    QString workbook() const { return folder() + "/ДРН 119; rm -rf ~.xls"; }

private:
    testsupport::TempFolder dir;
};

}  // namespace

TEST(CalcLauncher, StartsTheFirstSpreadsheetProgramFoundWithAnArgumentList) {
    const Desk desk;
    const QString workbook = desk.workbook();
    struct Case {
        QStringList present;
        const char* started;
        QStringList arguments;
    };
    // Each case takes away the previous winner, which shows the order of preference: localc,
    // libreoffice, soffice. The last two need --calc in front of the path, localc takes the path
    // alone.
    const Case cases[] = {
        {{"localc", "libreoffice", "soffice"}, "localc", {workbook}},
        {{"libreoffice", "soffice"}, "libreoffice", {"--calc", workbook}},
        {{"soffice"}, "soffice", {"--calc", workbook}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.started);
        FakePrograms programs;
        for (const QString& p : c.present) {
            programs.add(p);
        }
        CalcLauncher(QStringList{programs.folder()}).openWorkbook(workbook, {});
        // Has to come before the started checks below: it waits for the chosen program, while
        // started does not wait.
        EXPECT_EQ(programs.arguments(c.started), c.arguments);
        for (const QString& p : c.present) {
            if (p != QLatin1String(c.started)) {
                EXPECT_FALSE(programs.started(p)) << p.toStdString();
            }
        }
    }
}

TEST(CalcLauncher, RunsInTheWorkbooksFolderWithNothingOfThisProgramsTerminal) {
    const Desk desk;
    FakePrograms programs;
    programs.add("localc");
    CalcLauncher(QStringList{programs.folder()}).openWorkbook(desk.workbook(), {});
    EXPECT_EQ(programs.environment("localc"),
              QStringList({desk.folder(), "/dev/null", "/dev/null", "/dev/null"}));
}

TEST(CalcLauncher, ASheetGoesAsTheJumpMarkOfTheFilesUrl) {
    const Desk desk;
    FakePrograms programs;
    programs.add("libreoffice");
    CalcLauncher(QStringList{programs.folder()}).openWorkbook(desk.workbook(), "Математика");
    const QString url = QUrl::fromLocalFile(desk.workbook()).toString(QUrl::FullyEncoded);
    EXPECT_EQ(programs.arguments("libreoffice"),
              QStringList({"--calc", url + "#'Математика'.A1"}));
    // The expected URL above is itself computed by QUrl, so this literal pins the encoding
    // independently: Д is the bytes D0 94, a space is %20, and the semicolon stays. Only the end
    // is compared because the temporary folder varies.
    EXPECT_TRUE(url.endsWith("/%D0%94%D0%A0%D0%9D%20119;%20rm%20-rf%20~.xls")) << url.toStdString();
}

TEST(CalcLauncher, JumpUrlsEncodeThePathAndDoubleQuotesInTheSheet) {
    struct Case {
        const char* path;
        const char* sheet;
        const char* url;
    };
    // In the path, % becomes %25 and # becomes %23, since a bare # would begin the jump mark too
    // early. The sheet name stays unencoded, spaces included, but its quotes are doubled inside
    // the enclosing pair: O'Neil's gives 'O''Neil''s'.
    const Case cases[] = {
        {"/data/EXCEL/ДРН-125.xls", "Математика",
         "file:///data/EXCEL/%D0%94%D0%A0%D0%9D-125.xls#'Математика'.A1"},
        {"/data/100% -x.xls", "Sheet 1", "file:///data/100%25%20-x.xls#'Sheet 1'.A1"},
        {"/data/a#b.xls", "O'Neil's", "file:///data/a%23b.xls#'O''Neil''s'.A1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::xls::calcJumpUrl(QString::fromUtf8(c.path), QString::fromUtf8(c.sheet)),
                  QString::fromUtf8(c.url));
    }
}

TEST(CalcLauncher, ARelativePathIsHandedOverAbsolute) {
    testsupport::TempFolder dir;
    QFile(dir.filePath("-calc.xls")).open(QIODevice::WriteOnly);
    FakePrograms programs;
    programs.add("localc");
    // The current folder belongs to the whole process, so it is put back right after the launch,
    // before the check that may fail. The leading dash in the file name would look like an option
    // if the relative path were passed on as it is.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    CalcLauncher(QStringList{programs.folder()}).openWorkbook("-calc.xls", {});
    QDir::setCurrent(before);
    EXPECT_EQ(programs.arguments("localc"), QStringList{dir.filePath("-calc.xls")});
}

// A workbook whose name is Windows-1251 bytes goes over as a file URL of those bytes, which
// the spreadsheet program opens.
TEST(CalcLauncher, AWorkbookNamedInWindows1251IsHandedOverAsAFileUrlOfItsBytes) {
    FakePrograms programs;
    programs.add("localc");
    testsupport::TempFolder folder;
    // The bytes C4 D0 CD spell ДРН in Windows-1251. The space after the last escape also ends it,
    // as a hex escape takes in every hex digit that follows. The file is made with the system call
    // because QFile would encode the name itself.
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/\xc4\xd0\xcd 1.xls";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString url =
        "file://" + QString::fromUtf8(QFile::encodeName(folder.path()).toPercentEncoding("/")) +
        "/%C4%D0%CD%201.xls";
    CalcLauncher(QStringList{programs.folder()}).openWorkbook(folder.path() + "/ДРН 1.xls", {});
    EXPECT_EQ(programs.arguments("localc"), QStringList{url});
    // A new folder is needed: the first one already holds an .args file, and arguments would
    // return that old content at once.
    FakePrograms again;
    again.add("localc");
    CalcLauncher(QStringList{again.folder()}).openWorkbook(folder.path() + "/ДРН 1.xls", "Химия");
    EXPECT_EQ(again.arguments("localc"), QStringList{url + "#'Химия'.A1"});
}

TEST(CalcLauncher, NoSpreadsheetProgramIsAFailureNamingIt) {
    // The launcher searches just the folders it is given, so an office suite installed on the
    // machine does not affect the result.
    testsupport::TempFolder empty;
    const std::string message = failureOf<ExternalFailure>(
        [&] { CalcLauncher(QStringList{empty.path()}).openWorkbook("/data/ДРН-119.xls", {}); });
    EXPECT_THAT(message, HasSubstr("LibreOffice Calc"));
    EXPECT_THAT(message, HasSubstr("/data/ДРН-119.xls"));
}
