// One full grade workbook (an INFO sheet and 30 subject sheets of 40 students and 198 lessons)
// read cell by cell through the automation layer, as the import reads it, against FreeXL
// reading all of its cells. Prints both medians and their ratio.
#include <benchmark/benchmark.h>
#include <freexl.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "bench_support/GradeWorkbooks.h"
#include "bench_support/MedianReporter.h"
#include "platform/xls/Application.h"

namespace {

// These bounds repeat the layout that the workbook writer produces, lessons in columns 3 to 200
// included, and must change together with it.
constexpr int kSubjects = 30;
constexpr int kStudents = 40;
constexpr int kFirstLesson = 3;
constexpr int kLastLesson = 200;

// Writes one workbook into a temporary folder that is removed with the object. `dir_` is declared
// before `path_` because the path is built from it during construction. The constructor throws if
// the writer fails.
class GradeWorkbook {
public:
    GradeWorkbook() : path_(QDir(dir_.path()).filePath("ДРН-119.xls")) {
        benchsupport::writeFullGradeWorkbooks({{1, path_}});
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// Points to the object in main, set before the benchmarks run and valid until main returns.
const GradeWorkbook* workbook = nullptr;

// Each iteration starts from a new application object and opens the file again, so opening is
// timed along with the cell reads.
void OurReaderThroughTheAutomationLayer(benchmark::State& state) {
    benchsupport::NoDesktop desktop;
    const platform::xls::ApplicationFactory factory(desktop);
    std::int64_t cells = 0;
    for (auto _ : state) {
        platform::xls::Application excel = factory.create();
        excel.setVisible(true);
        excel.setSheetsInNewWorkbook(31);
        excel.Workbooks().Open(workbook->path());
        excel.Sheets("INFO").Select();
        QStringList subjects;
        for (int k = 1; k <= kSubjects; ++k) {
            // Subject k stands on row k + 1: the first on row 2, the thirtieth on row 31. The
            // names gathered here are the sheet names selected below, so INFO has to be read
            // first.
            subjects << excel.ActiveSheet().Cells(k + 1, 1).Value().asText();
            benchmark::DoNotOptimize(excel.ActiveSheet().Cells(k + 1, 2).Value());
        }
        for (const QString& subject : subjects) {
            // Select decides which sheet ActiveSheet() returns in the reads that follow.
            excel.Sheets(subject).Select();
            for (int r = 3; r <= kStudents + 2; ++r) {
                benchmark::DoNotOptimize(excel.ActiveSheet().Cells(r, 2).Value());
                for (int c = kFirstLesson; c <= kLastLesson; ++c) {
                    // The lesson's date on row 2 is read again for each student, hence two cells
                    // per step. One iteration counts 30 x 40 x 198 x 2 = 475,200 cells; the INFO
                    // sheet and column 2 are read but not counted.
                    benchmark::DoNotOptimize(excel.ActiveSheet().Cells(2, c).Value());
                    benchmark::DoNotOptimize(excel.ActiveSheet().Cells(r, c).Value());
                    cells += 2;
                }
            }
        }
        excel.Workbooks().Close();
        excel.Quit();
    }
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(cells) / static_cast<double>(state.iterations()));
}

void FreeXlReadingAllCells(benchmark::State& state) {
    // Kept in a variable because constData() points into it for all iterations.
    const QByteArray path = workbook->path().toLocal8Bit();
    std::int64_t cells = 0;
    for (auto _ : state) {
        const void* handle = nullptr;
        if (freexl_open(path.constData(), &handle) != FREEXL_OK) {
            state.SkipWithError("FreeXL cannot open the workbook");
            break;
        }
        unsigned int sheets = 0;
        freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
        for (unsigned short s = 0; s < sheets; ++s) {
            // The dimensions and cell values below are those of the active worksheet, so this must
            // come first for each sheet.
            freexl_select_active_worksheet(handle, s);
            unsigned int rows = 0;
            unsigned short cols = 0;
            freexl_worksheet_dimensions(handle, &rows, &cols);
            // Rows and columns count from 0 here and from 1 in the reader above. Each cell within
            // the sheet's dimensions is read once, empty ones included, so the two "cells"
            // counters differ for the same workbook.
            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue value;
                    freexl_get_cell_value(handle, r, c, &value);
                    benchmark::DoNotOptimize(value);
                    ++cells;
                }
            }
        }
        // Releases the workbook, so the next iteration parses the file anew.
        freexl_close(handle);
    }
    // The total over all iterations divided by their number, so the counter shows the cells of one
    // pass.
    state.counters["cells"] =
        benchmark::Counter(static_cast<double>(cells) / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(OurReaderThroughTheAutomationLayer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(FreeXlReadingAllCells)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Written before the benchmarks start, outside their timing.
    const GradeWorkbook grades;
    workbook = &grades;
    benchsupport::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys are the names of the benchmark functions. A median that is missing, for instance
    // after filtering, reads as 0, and the comparison is then not printed.
    const double ours = reporter.medians["OurReaderThroughTheAutomationLayer"];
    const double freexl = reporter.medians["FreeXlReadingAllCells"];
    if (ours > 0 && freexl > 0) {
        std::printf(
            "\nmedian, one grade workbook (%d subjects x %d students x %d lessons):\n"
            "  our reader through the automation layer: %.2f ms\n"
            "  FreeXL reading all cells:                %.2f ms\n"
            "  ratio ours / FreeXL:                     %.2f\n",
            kSubjects, kStudents, kLastLesson - kFirstLesson + 1, ours, freexl, ours / freexl);
    }
    benchmark::Shutdown();
    return 0;
}
