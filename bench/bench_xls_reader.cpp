// One full grade workbook (an INFO sheet and 30 subject sheets of 40 students and 198 lessons)
// read cell by cell through the automation layer, as the import reads it, against FreeXL
// reading all of its cells. Prints both medians and their ratio.
#include <benchmark/benchmark.h>
#include <freexl.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "bench_support/MedianReporter.h"
#include "platform/xls/Application.h"

namespace {

constexpr int kSubjects = 30;
constexpr int kStudents = 40;
constexpr int kFirstLesson = 3;
constexpr int kLastLesson = 200;

QString subjectName(int k) {
    return QStringLiteral("Предмет %1").arg(k);
}

QJsonObject cell(int row, int col, const char* kind, const QJsonValue& value) {
    return {{"row", row}, {"col", col}, {"kind", kind}, {"value", value}};
}

// A grade, "нб" or nothing, spread the way a register fills.
QJsonValue entry(int k, int s, int c) {
    const int pick = (k * 31 + s * 17 + c * 7) % 20;
    if (pick < 2) {
        return QJsonValue::Null;
    }
    if (pick < 5) {
        return QStringLiteral("нб");
    }
    return 2 + pick % 4;
}

QByteArray gradeWorkbookDescription() {
    QJsonArray sheets;
    QJsonArray info;
    for (int k = 1; k <= kSubjects; ++k) {
        info.append(cell(k + 1, 1, "text", subjectName(k)));
        info.append(cell(k + 1, 2, "text", QStringLiteral("преподаватель %1").arg(k)));
    }
    sheets.append(QJsonObject{{"name", "INFO"}, {"cells", info}});
    for (int k = 1; k <= kSubjects; ++k) {
        QJsonArray cells;
        for (int c = kFirstLesson; c <= kLastLesson; ++c) {
            const QDate day = QDate(2023, 9, 1).addDays(c - kFirstLesson);
            cells.append(cell(2, c, "date", day.toString(Qt::ISODate)));
        }
        for (int s = 1; s <= kStudents; ++s) {
            cells.append(cell(s + 2, 2, "text", QStringLiteral("Студент %1 Фамилия").arg(s)));
            for (int c = kFirstLesson; c <= kLastLesson; ++c) {
                const QJsonValue v = entry(k, s, c);
                if (v.isString()) {
                    cells.append(cell(s + 2, c, "text", v));
                } else if (!v.isNull()) {
                    cells.append(cell(s + 2, c, "number", v));
                }
            }
        }
        sheets.append(QJsonObject{{"name", subjectName(k)}, {"cells", cells}});
    }
    return QJsonDocument(QJsonObject{{"sheets", sheets}}).toJson(QJsonDocument::Compact);
}

class GradeWorkbook {
public:
    GradeWorkbook() {
        const QString description = QDir(dir_.path()).filePath("grades.json");
        path_ = QDir(dir_.path()).filePath("ДРН-119.xls");
        QFile f(description);
        if (!f.open(QIODevice::WriteOnly) || f.write(gradeWorkbookDescription()) < 0) {
            throw std::runtime_error("cannot write the workbook description");
        }
        f.close();
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(
            QStringLiteral(GB_PYTHON),
            {QStringLiteral(GB_SOURCE_DIR "/tests/fixtures/xlsgen.py"), description, path_});
        if (!script.waitForFinished(600000) || script.exitCode() != 0) {
            throw std::runtime_error("xlsgen.py failed: " + script.readAll().toStdString());
        }
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

const GradeWorkbook* workbook = nullptr;

class NoDesktop : public platform::xls::SpreadsheetLauncher {
public:
    void openWorkbook(const QString&) override {}
};

void OurReaderThroughTheAutomationLayer(benchmark::State& state) {
    NoDesktop desktop;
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
            subjects << excel.ActiveSheet().Cells(k + 1, 1).Value().asText();
            benchmark::DoNotOptimize(excel.ActiveSheet().Cells(k + 1, 2).Value());
        }
        for (const QString& subject : subjects) {
            excel.Sheets(subject).Select();
            for (int r = 3; r <= kStudents + 2; ++r) {
                benchmark::DoNotOptimize(excel.ActiveSheet().Cells(r, 2).Value());
                for (int c = kFirstLesson; c <= kLastLesson; ++c) {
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
            freexl_select_active_worksheet(handle, s);
            unsigned int rows = 0;
            unsigned short cols = 0;
            freexl_worksheet_dimensions(handle, &rows, &cols);
            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < cols; ++c) {
                    FreeXL_CellValue value;
                    freexl_get_cell_value(handle, r, c, &value);
                    benchmark::DoNotOptimize(value);
                    ++cells;
                }
            }
        }
        freexl_close(handle);
    }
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
    const GradeWorkbook grades;
    workbook = &grades;
    benchsupport::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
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
