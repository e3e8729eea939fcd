#pragma once
// A Program for tests: its folder is a temporary one (or one the test names), the clock stands
// at 27.12.2026 09:05:09, the regional settings are Russian, the standard error message, the
// information boxes and the end of the program are recorded instead of shown, and workbooks
// handed to the desktop spreadsheet program are only noted.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "platform/xls/Launcher.h"
#include "program/Program.h"
#include "start/frmGroup.h"
#include "support/Regional.h"
#include "support/TempFolder.h"

namespace testsupport {

class RecordingLauncher : public platform::xls::SpreadsheetLauncher {
public:
    void openWorkbook(const QString& path, const QString& sheet) override {
        opened.append(path);
        sheets.append(sheet);
    }
    // The path of each workbook handed over, and beside it the sheet to show (empty: none).
    QStringList opened;
    QStringList sheets;
};

class TestProgram {
public:
    explicit TestProgram(store::Edition edition = store::Edition::Current,
                         const QString& folder = {}, const QLocale& locale = russianLocale());
    ~TestProgram();

    Program& program() { return *program_; }
    Program* operator->() { return program_.get(); }
    store::GradeStore& store() { return program_->store; }
    const QString& folder() const { return folder_; }
    // A temporary folder of its own, standing for the user's home folder and so for drive C.
    QString homeFolder() const { return home_.path(); }

    // The start procedure as the program runs it, splash window included.
    void runMain();
    // The start without the splash window's second: the folder, the selection, then the main
    // window shown, all inside one handler as Main does it.
    void start();
    // The data folders, a text database written from a store of the program's edition filled
    // by `fill` (empty when none), then the start without the splash window.
    void startWithBase(const std::function<void(store::GradeStore&)>& fill = {});
    // Runs a piece of test code as an event handler of the program.
    void handle(const std::function<void()>& code);
    // Lets Qt deliver what is pending now: posted events, deferred deletions, timers due.
    static void settle();
    // Lets Qt deliver events until `condition` holds, for `deadlineMs` at the most; tells
    // whether it held. Between events it sleeps, so many copies side by side stay light.
    static bool waitUntil(const std::function<bool()>& condition, int deadlineMs = 10000);

    bool ended() const { return exitCode.has_value(); }

    QStringList errors;
    // Runs inside the standard error message, while the handler that failed waits for it.
    std::function<void(const QString&)> onError;
    // The hints shown in information boxes.
    QStringList infos;
    std::optional<int> exitCode;
    RecordingLauncher* launcher = nullptr;
    QDateTime clock{QDate(2026, 12, 27), QTime(9, 5, 9)};
    // How often the program has read the clock.
    int clockReads = 0;

private:
    std::unique_ptr<TempFolder> tmp_;
    QString folder_;
    TempFolder home_;
    std::unique_ptr<Program> program_;
};

// The data folder of a program: folder/data with its base, EXCEL, info, medic and print
// folders, all empty.
void makeDataFolders(const QString& folder);
// Writes folder's text database from a store filled by `fill`.
void writeBase(const QString& folder, store::Edition edition,
               const std::function<void(store::GradeStore&)>& fill);
// The example data folder, laid out in folder by the examples' builder.
void buildExampleData(const QString& folder);

}  // namespace testsupport
