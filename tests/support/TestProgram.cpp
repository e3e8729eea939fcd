/*
 * Builds a Program whose folder, clock, message boxes, launcher and termination are replaced by
 * members a test can set or read, then starts it and pumps Qt's events for it. The constructor
 * installs the forms' code but starts nothing; runMain, start or startWithBase does that. The free
 * functions prepare the data on disk and need no running program.
 */
#include "support/TestProgram.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTimer>

#include <stdexcept>

#include "start/Start.h"
#include "store/TextDatabase.h"

namespace testsupport {

TestProgram::TestProgram(store::Edition edition, const QString& folder, const QLocale& locale) {
    if (folder.isEmpty()) {
        tmp_ = std::make_unique<TempFolder>();
        folder_ = tmp_->path();
    } else {
        folder_ = folder;
    }
    Program::Services services;
    services.programFolder = folder_;
    services.homeFolder = home_.path();
    services.regional = platform::Regional(locale);
    services.now = [this] {
        ++clockReads;
        return clock;
    };
    auto recording = std::make_unique<RecordingLauncher>();
    // The raw pointer must be taken before the move below, which hands ownership to the services.
    launcher = recording.get();
    services.launcher = std::move(recording);
    services.hooks.errorBox = [this](const QString&, const QString& text) {
        errors.append(text);
        if (onError) {
            onError(text);
        }
    };
    services.hooks.infoBox = [this](const QString&, const QString& text) { infos.append(text); };
    // Only records the code and returns, so the code that asked for the end runs on.
    services.hooks.terminate = [this](int code) { exitCode = code; };
    program_ = std::make_unique<Program>(edition, std::move(services));
    start::install(*program_);
}

TestProgram::~TestProgram() {
    // The program goes first, while the members its hooks write to and the temporary folders still
    // exist; settle then carries out the deletions it left pending.
    program_.reset();
    settle();
}

void TestProgram::runMain() {
    handle([this] { start::Main(*program_); });
}

void TestProgram::start() {
    handle([this] {
        auto& store = program_->store;
        store.AppPath = program_->programFolder();
        store.CurPredm = 1;
        store.CurStud = 1;
        store.CurGroup = 1;
        start::showMainWindow(*program_);
    });
}

void TestProgram::startWithBase(const std::function<void(store::GradeStore&)>& fill) {
    makeDataFolders(folder_);
    writeBase(folder_, program_->edition(), fill);
    start();
    // Fails the test without stopping it, so a test that expects errors at the start has to call
    // start() itself.
    if (!errors.isEmpty()) {
        ADD_FAILURE() << "the start showed: " << errors.join(u'\n').toStdString();
    }
}

void TestProgram::handle(const std::function<void()>& code) {
    program_->runtime().dispatch(code);
}

void TestProgram::settle() {
    // Sent explicitly, because processEvents alone may leave deferred deletions waiting for an
    // outer event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool TestProgram::waitUntil(const std::function<bool()>& condition, int deadlineMs) {
    const QDeadlineTimer deadline(deadlineMs);
    // Wakes the wait now and then for conditions that no event of this program brings about,
    // such as a file another process writes.
    QTimer tick;
    tick.start(10);
    for (;;) {
        settle();
        // Checked before the deadline, so a deadline of 0 still gives the condition one try.
        if (condition()) {
            return true;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        // Sleeps until an event comes; the tick bounds that sleep to about 10 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void makeDataFolders(const QString& folder) {
    for (const char* sub : {"data/base", "data/EXCEL", "data/info", "data/medic", "data/print"}) {
        if (!QDir(folder).mkpath(QString::fromLatin1(sub))) {
            throw std::runtime_error("cannot make the data folders");
        }
    }
}

void writeBase(const QString& folder, store::Edition edition,
               const std::function<void(store::GradeStore&)>& fill) {
    // A store of its own, apart from any program's: the data reaches a program through the files
    // only.
    store::GradeStore s(edition);
    s.AppPath = folder;
    if (fill) {
        fill(s);
    }
    store::SaveBase(s);
}

void buildExampleData(const QString& folder) {
    QProcess builder;
    // Merged, so that the exception text below carries the script's error output too.
    builder.setProcessChannelMode(QProcess::MergedChannels);
    builder.start(QStringLiteral(GB_PYTHON),
                  {QStringLiteral(GB_SOURCE_DIR "/examples/build_example_data.py"), folder});
    if (!builder.waitForFinished(120000) || builder.exitCode() != 0) {
        throw std::runtime_error("example data builder failed: " + builder.readAll().toStdString());
    }
}

}  // namespace testsupport
