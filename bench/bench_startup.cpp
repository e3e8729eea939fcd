// The start of the current edition on a full register: from the start of the process to the
// main window standing on the screen (the splash window's second included), and the peak
// resident memory at that moment. Each start is a fresh process on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "bench_support/FullRegister.h"
#include "program/Program.h"
#include "start/Start.h"
#include "start/frmGroup.h"
#include "store/TextDatabase.h"

namespace {

// Both sides of the relaunch share this word: BM_StartToMainWindow passes it with the data folder,
// and main, on finding it as the first of exactly two arguments, runs startChild instead of the
// benchmarks.
constexpr const char* kChildArgument = "--start-in";
const char* gSelf = nullptr;

// Writes a personal-data workbook of 40 students for every group of the register.
void writePersonalWorkbooks(const QString& folder, const store::GradeStore& s) {
    QStringList groups;
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        groups.append(s.GroupName(g));
    }
    // Under python -c, sys.argv[0] is "-c", so the source directory is argv[1], the target folder
    // argv[2] and the group names follow from argv[3]. Students 13, 26 and 39 of each group get
    // "да" as expelled.
    const char* script = R"(
import sys
sys.path.insert(0, sys.argv[1] + "/examples")
import os, gradebook_data as gd
folder, names = sys.argv[2], sys.argv[3:]
for g in names:
    d = os.path.join(folder, "data", "info", g)
    os.makedirs(os.path.join(d, "foto"), exist_ok=True)
    people = [gd.Person(name="Студент %d" % s, funding="б", expelled="да" if s % 13 == 0 else "")
              for s in range(1, 41)]
    gd.write_personal_workbook(os.path.join(d, g + ".xls"), people, g)
)";
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(GB_PYTHON),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script),
                             QStringLiteral(GB_SOURCE_DIR), folder} +
                     groups);
    // Waits up to five minutes; the merged channels put Python's traceback into the exception
    // text.
    if (!python.waitForFinished(300000) || python.exitCode() != 0) {
        throw std::runtime_error("writing the personal-data workbooks failed: " +
                                 python.readAll().toStdString());
    }
}

const QString& dataFolder() {
    static QTemporaryDir dir;
    // The static initialiser fills the folder on the first call only, so later calls reuse the
    // same register. The subfolders come first, and AppPath is set before SaveBase.
    static const bool ready = [] {
        for (const char* sub :
             {"data/base", "data/EXCEL", "data/info", "data/medic", "data/print"}) {
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        }
        store::GradeStore s(store::Edition::Current);
        s.AppPath = dir.path();
        benchsupport::fillFullRegister(s);
        store::SaveBase(s);
        writePersonalWorkbooks(dir.path(), s);
        return true;
    }();
    (void)ready;
    // Kept static because the function returns a reference to it.
    static const QString path = dir.path();
    return path;
}

// Reads the kernel's high-water mark of resident memory in kB, or returns -1 if it can't be had.
// For "VmHWM:   204800 kB", strtol starts after the six-character label, skips the blanks and
// stops at the unit, giving 204800.
long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return std::strtol(line.constData() + 6, nullptr, 10);
        }
    }
    return -1;
}

// The child: the program's start as Main runs it; reports once the main window is visible.
int startChild(int argc, char** argv, const char* folder) {
    // Qt picks its platform plugin when the QApplication is constructed, so this must be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Program::Services services = Program::desktopServices();
    services.programFolder = QString::fromLocal8Bit(folder);
    services.hooks.errorBox = [](const QString&, const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    };
    // A termination with code 0 becomes 2, so that a program that ends itself before the report
    // still counts as a failed start in the parent.
    services.hooks.terminate = [](int code) { std::exit(code == 0 ? 2 : code); };
    Program program(store::Edition::Current, std::move(services));
    program.runtime().dispatch([&] { start::Main(program); });
    if (!program.form<frmGroup>().isVisible()) {
        return 3;
    }
    std::printf("peak-rss-kb %ld\n", peakRssKb());
    return 0;
}

double gLastPeakMb = 0;

void BM_StartToMainWindow(benchmark::State& state) {
    // Fetched before the loop, so building the register stays out of the measured time.
    const QString folder = dataFolder();
    for (auto _ : state) {
        QElapsedTimer timer;
        QProcess child;
        timer.start();
        child.start(QString::fromLocal8Bit(gSelf), {QString::fromLatin1(kChildArgument), folder});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the start failed");
            return;
        }
        // UseManualTime takes the iteration's time from here, in seconds.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        const QByteArray out = child.readAllStandardOutput();
        const int at = out.indexOf("peak-rss-kb ");
        if (at >= 0) {
            // Skips the 12 characters of the label; 204800 kB becomes 200.0 MB. Each iteration
            // overwrites the value, so main prints that of the last one.
            gLastPeakMb = std::strtol(out.constData() + at + 12, nullptr, 10) / 1024.0;
        }
    }
}
BENCHMARK(BM_StartToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    gSelf = argv[0];
    // Checked before benchmark::Initialize, so a child never runs the benchmarks or launches
    // children of its own.
    if (argc == 3 && std::strcmp(argv[1], kChildArgument) == 0) {
        return startChild(argc, argv, argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak RSS MB at the main window: %.1f\n", gLastPeakMb);
    return 0;
}
