// The import of a full department: 25 grade workbooks, each with 30 subjects of 40 students
// and 198 lessons, entries in most cells, read into the tables without the text database, against
// gnumeric's ssconvert turning the same 25 workbooks into CSV one after another. Prints both
// medians and their ratio. ssconvert comes from bench/setup-import-bench.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench_support/GradeWorkbooks.h"
#include "bench_support/MedianReporter.h"
#include "import/LoadExcel.h"
#include "platform/Files.h"
#include "store/GradeStore.h"

namespace {

constexpr int kWorkbooks = 25;

// One group's grade workbook through the examples' writer: lesson dates on row 2, and in each
// student's row a grade, "нб" or, one cell in ten, nothing; each group fills it its own way.
// A program folder whose DATA\EXCEL holds the department's workbooks, written side by side.
class Department {
public:
    Department() {
        const QString excel = QDir(dir_.path()).filePath("data/EXCEL");
        QDir().mkpath(excel);
        std::vector<std::pair<int, QString>> workbooks;
        for (int g = 1; g <= kWorkbooks; ++g) {
            const QString name = QStringLiteral("ДРН-%1.xls").arg(100 + g);
            files_.set(g, name);
            workbooks.emplace_back(g, QDir(excel).filePath(name));
        }
        benchsupport::writeFullGradeWorkbooks(workbooks);
    }
    QString folder() const { return dir_.path(); }
    const gradeimport::XlsFileTable& files() const { return files_; }
    QString workbook(int g) const {
        return platform::Path(folder()).fixed(u"\\data\\EXCEL\\").name(files_(g));
    }
    QString scratch() const { return QDir(dir_.path()).filePath("csv"); }

private:
    QTemporaryDir dir_;
    gradeimport::XlsFileTable files_;
};

const Department* department = nullptr;

void Import(benchmark::State& state) {
    benchsupport::NoDesktop desktop;
    const platform::xls::ApplicationFactory factory(desktop);
    const platform::Regional regional(QLocale(QLocale::Russian, QLocale::Russia));
    for (auto _ : state) {
        state.PauseTiming();
        auto tables = std::make_unique<store::GradeStore>(store::Edition::Current);
        tables->AppPath = department->folder();
        state.ResumeTiming();
        gradeimport::readWorkbooks(*tables, factory, regional, department->files());
        state.PauseTiming();
        benchmark::DoNotOptimize(tables->Ocenki(kWorkbooks, store::kStudents, store::kSubjects, 1));
        tables.reset();
        state.ResumeTiming();
    }
}

void Ssconvert(benchmark::State& state) {
    const QString ssconvert = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (ssconvert.isEmpty()) {
        state.SkipWithError("ssconvert not found: run bench/setup-import-bench");
        return;
    }
    QDir().mkpath(department->scratch());
    for (auto _ : state) {
        for (int g = 1; g <= kWorkbooks; ++g) {
            QProcess convert;
            convert.start(ssconvert, {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"),
                                      department->workbook(g),
                                      QDir(department->scratch()).filePath("out.csv")});
            if (!convert.waitForFinished(600000) || convert.exitCode() != 0) {
                state.SkipWithError("ssconvert failed");
                return;
            }
        }
    }
}

}  // namespace

BENCHMARK(Import)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(Ssconvert)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const Department built;
    department = &built;
    benchsupport::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.medians["Import"];
    const double ssconvert = reporter.medians["Ssconvert"];
    if (ours > 0 && ssconvert > 0) {
        std::printf("import ratio to ssconvert: %.3f\n", ours / ssconvert);
    }
    if (ours > 0) {
        std::printf("import seconds: %.3f\n", ours);
    }
    benchmark::Shutdown();
    return 0;
}
