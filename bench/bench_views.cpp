// The group report, the subject view and the statistics window on a full register (25 groups
// of 40 students, 30 subjects of 100 entries): building one group's report, writing it through
// its window (the report file synced and put in place), filling the subject view for one
// subject, and the statistics window's Load over the whole department.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench_support/FullRegister.h"
#include "program/Program.h"
#include "views/GroupReport.h"
#include "views/frmPredm.h"
#include "views/frmPrint.h"
#include "views/frmSTATIST.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + QStringLiteral("/data/print"));
    Program::Services services = Program::desktopServices();
    services.programFolder = tmp.path();
    services.regional = platform::Regional(QLocale(QLocale::Russian, QLocale::Russia));
    Program program(store::Edition::Current, std::move(services));
    auto& store = program.store;
    store.AppPath = tmp.path();
    store.CurGroup = 1;
    benchsupport::fillFullRegister(store);
    const auto handle = [&program](const forms::Handler& code) {
        program.runtime().dispatch(code);
    };

    benchmark::RegisterBenchmark("groupReport/40 students", [&](benchmark::State& state) {
        qint64 bytes = 0;
        for (auto _ : state) {
            bytes = views::groupReport(store, 1, store.GroupName(1), program.regional()).size();
            benchmark::DoNotOptimize(bytes);
        }
        state.counters["bytes"] = static_cast<double>(bytes);
    });
    benchmark::RegisterBenchmark("PrintGroup/written", [&](benchmark::State& state) {
        auto& report = program.form<frmPrint>();
        handle([&] { report.show(); });
        for (auto _ : state) {
            handle([&] { report.btnPrint1->click(); });
        }
    });
    benchmark::RegisterBenchmark("LoadABPredm/40 students", [&](benchmark::State& state) {
        auto& view = program.form<frmPredm>();
        handle([&] { view.LoadPRLIST(); });
        for (auto _ : state) {
            handle([&] { view.LoadABPredm(7); });
        }
    });
    benchmark::RegisterBenchmark("frmSTATIST Load/25 groups", [&](benchmark::State& state) {
        auto& statistics = program.form<frmSTATIST>();
        for (auto _ : state) {
            handle([&] {
                statistics.load();
                statistics.unload();
            });
        }
    });

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
