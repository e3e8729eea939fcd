#pragma once
// Full grade workbooks for the benchmarks: an "INFO" sheet listing 30 subjects, and 30 subject
// sheets of 40 students with date headers in columns 3 to 200 and a grade or "нб" in most
// cells, written by the examples' workbook module (xlwt under Debian's python).
#include <QProcess>
#include <QString>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/xls/Launcher.h"

namespace benchsupport {

inline const char* const kWriteGradeWorkbook = R"(
import sys, datetime as dt
sys.path.insert(0, sys.argv[1] + "/examples")
import gradebook_data as gd
g, path = int(sys.argv[2]), sys.argv[3]
def entry(k, s, c):
    pick = (g * 13 + k * 31 + s * 17 + c * 7) % 20
    return None if pick < 2 else "нб" if pick < 5 else 2 + pick % 4
lessons = range(3, 201)
dates = [dt.date(2023, 9, 1) + dt.timedelta(days=c - 3) for c in lessons]
subjects = [gd.Subject("Дисциплина %d" % k, "лекции %d ч" % (2 * k), dates,
                       [gd.StudentRow("Студент %d-%d" % (g, s), [entry(k, s, c) for c in lessons])
                        for s in range(1, 41)])
            for k in range(1, 31)]
gd.write_grade_workbook(path, subjects)
)";

// Writes the workbook of each (group number, path) side by side; the group number varies the
// entries.
inline void writeFullGradeWorkbooks(const std::vector<std::pair<int, QString>>& workbooks) {
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const auto& [g, path] : workbooks) {
        auto writer = std::make_unique<QProcess>();
        writer->setProcessChannelMode(QProcess::MergedChannels);
        writer->start(QStringLiteral(GB_PYTHON),
                      {QStringLiteral("-c"), QString::fromUtf8(kWriteGradeWorkbook),
                       QStringLiteral(GB_SOURCE_DIR), QString::number(g), path});
        writers.push_back(std::move(writer));
    }
    for (const auto& writer : writers) {
        if (!writer->waitForFinished(900000) || writer->exitCode() != 0) {
            throw std::runtime_error("writing a grade workbook failed: " +
                                     writer->readAll().toStdString());
        }
    }
}

// The benchmarks hand no workbook to the desktop.
class NoDesktop : public platform::xls::SpreadsheetLauncher {
public:
    void openWorkbook(const QString&, const QString&) override {}
};

}  // namespace benchsupport
