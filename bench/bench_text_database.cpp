// Saving and reading the text database of an empty and of a full register, against `wc -l` and
// `cp` on the same full-register file, and the peak resident memory of a process that has
// loaded that file.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_support/FullRegister.h"
#include "bench_support/MedianReporter.h"
#include "platform/Failure.h"
#include "store/GradeStore.h"
#include "store/TextDatabase.h"

// Passed to posix_spawnp so that a child gets this process's environment.
extern char** environ;

namespace {

using store::GradeStore;

constexpr const char* kPeakRssArgument = "--peak-rss-of";

// Creates data/base along with the folder, since SaveBase is later given this path as the store's
// AppPath and its file lies there.
QString makeAppFolder(const QTemporaryDir& tmp, const char* name) {
    const QString app = tmp.path() + "/" + name;
    QDir().mkpath(app + "/data/base");
    return app;
}

// Runs a program as a child process, its output to `out` (or thrown away); true on exit 0.
bool runProcess(const std::vector<std::string>& args, int out = -1) {
    // The pointers refer to the strings in `args`, which outlive the spawn; the list must end with
    // a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the child's stdout alone; its stderr stays that of this process, so error messages
    // remain visible.
    if (out >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: `pid` is waited for only after a successful spawn, and the exit status is
    // read only if the child exited by itself. A child killed by a signal counts as failed.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Turns both callbacks of ReadBase into one error text. Damage calls the message callback and the
// second one too, so the second fills in its own text only if no message has been kept. `error` is
// held by reference and must outlive the read.
store::ReadActions failOnDamage(std::string& error) {
    return {[&error](const QString& m) { error = m.toStdString(); },
            [&error] {
                if (error.empty()) {
                    error = "no text database";
                }
            }};
}

// The child process: loads the file into a fresh store and reports its peak resident memory.
int reportPeakRss(const char* appPath) {
    GradeStore loaded(store::Edition::Current);
    loaded.AppPath = QString::fromLocal8Bit(appPath);
    std::string error;
    store::ReadBase(loaded, failOnDamage(error));
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind with position 0 tests just the start of the line. The store is still alive here,
        // though the mark would keep the peak anyway.
        if (line.rfind("VmHWM:", 0) == 0) {
            std::printf("%lld\n", std::atoll(line.c_str() + 6));
            return 0;
        }
    }
    return 1;
}

// Peak resident memory in kB of a child that has loaded the register of `appPath`, or -1.
long long peakRssOfLoad(const QString& appPath) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return -1;
    }
    // The child is waited for before the pipe is read. This works because it writes one short
    // number, which fits the pipe's buffer; a child writing more than the buffer holds would block
    // and the wait would not end.
    const bool ran = runProcess({QFileInfo("/proc/self/exe").canonicalFilePath().toStdString(),
                                 kPeakRssArgument, appPath.toStdString()},
                                pipeEnds[1]);
    // With this end still open, a read after a child that printed nothing would block instead of
    // returning 0.
    close(pipeEnds[1]);
    char text[64] = {};
    // One byte is left unread so that the text stays zero-terminated for atoll.
    const ssize_t got = read(pipeEnds[0], text, sizeof text - 1);
    close(pipeEnds[0]);
    return ran && got > 0 ? std::atoll(text) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    // Must stay ahead of the set-up below: the child's peak would otherwise include the registers
    // that are built there.
    if (argc == 3 && std::strcmp(argv[1], kPeakRssArgument) == 0) {
        return reportPeakRss(argv[2]);
    }

    QTemporaryDir tmp;
    GradeStore empty(store::Edition::Current);
    empty.AppPath = makeAppFolder(tmp, "empty");
    GradeStore full(store::Edition::Current);
    full.AppPath = makeAppFolder(tmp, "full");
    benchsupport::fillFullRegister(full);
    store::SaveBase(empty);
    store::SaveBase(full);
    const std::string fullFile = store::basePath(full.AppPath).toStdString();
    const std::string copyTarget = (tmp.path() + "/copy.txt").toStdString();
    // Taken after SaveBase has written the file, as the throughput figures of four benchmarks rest
    // on it.
    const qint64 fullSize = QFileInfo(QString::fromStdString(fullFile)).size();
    // Shared by both ReadBase benchmarks, so apart from the first read, each one loads into a
    // store that has been read into before.
    GradeStore loaded(store::Edition::Current);

    auto save = [](benchmark::State& state, const GradeStore* from, qint64 bytes) {
        for (auto _ : state) {
            store::SaveBase(*from);
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    };
    // The error is looked at after the loop, which keeps the check out of the timing; one damaged
    // read marks the whole run as failed.
    auto load = [&loaded](benchmark::State& state, QString appPath, qint64 bytes) {
        loaded.AppPath = appPath;
        std::string error;
        for (auto _ : state) {
            store::ReadBase(loaded, failOnDamage(error));
        }
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    };
    // The time includes starting the program and waiting for its exit, not just its work on the
    // file.
    auto process = [](benchmark::State& state, std::vector<std::string> args, qint64 bytes) {
        for (auto _ : state) {
            if (!runProcess(args)) {
                state.SkipWithError(("failed: " + args[0]).c_str());
                break;
            }
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    };
    // Bytes in the file of an empty register: 2 for each of the 3,002,525 lines of blocks A and B,
    // 3 for each of the 750 lines "0" of block C, so 6,005,050 + 2,250.
    const qint64 emptySize = 6007300;
    // The names are also the keys for the medians looked up after the run, so a renamed benchmark
    // must be renamed there too.
    const std::vector<benchmark::internal::Benchmark*> all = {
        benchmark::RegisterBenchmark("SaveBase/empty", save, &empty, emptySize),
        benchmark::RegisterBenchmark("SaveBase/full", save, &full, fullSize),
        benchmark::RegisterBenchmark("ReadBase/empty", load, empty.AppPath, emptySize),
        benchmark::RegisterBenchmark("ReadBase/full", load, full.AppPath, fullSize),
        benchmark::RegisterBenchmark("wc -l/full", process,
                                     std::vector<std::string>{"wc", "-l", fullFile}, fullSize),
        benchmark::RegisterBenchmark(
            "cp/full", process, std::vector<std::string>{"cp", fullFile, copyTarget}, fullSize),
    };
    for (benchmark::internal::Benchmark* b : all) {
        // Real time is needed for `wc` and `cp`, whose work happens in another process. The
        // repetitions yield the median that MedianReporter keeps.
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7)->ReportAggregatesOnly(true);
    }

    benchmark::Initialize(&argc, argv);
    benchsupport::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Gives -1 for a benchmark that was filtered out or failed, and the checks below then leave
    // its ratio out.
    const auto median = [&reporter](const char* name) {
        const auto found = reporter.medians.find(name);
        return found == reporter.medians.end() ? -1.0 : found->second;
    };
    const double read = median("ReadBase/full");
    const double wc = median("wc -l/full");
    const double write = median("SaveBase/full");
    const double cp = median("cp/full");
    if (read > 0 && wc > 0) {
        std::printf("read ratio to wc -l: %.2f\n", read / wc);
    }
    if (write > 0 && cp > 0) {
        std::printf("write ratio to cp: %.2f\n", write / cp);
    }
    // Run while `tmp` still exists, since the child loads the file from there.
    const long long peak = peakRssOfLoad(full.AppPath);
    if (peak > 0) {
        std::printf("peak RSS MB after full load: %.1f\n", static_cast<double>(peak) / 1024.0);
    }
    return 0;
}
