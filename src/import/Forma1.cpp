/*
 * Walks student rows 3 to 32 of one workbook and, for each, visits the sheets of kSheets in order,
 * writing a Windows-1251 listing. Form_Load drives it: scanSheet builds OutLine and counts columns
 * through za, then writeLine and zp put out the line and its count. scanSheet and writeLine use
 * excel_ and out_ unchecked, so they may run only inside Form_Load, once both are set.
 */
#include "import/Forma1.h"

#include <QScopeGuard>

#include <array>
#include <cstddef>

#include "import/SubjectSheet.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/ReplacingFile.h"
#include "platform/xls/Application.h"
#include "program/Program.h"

namespace {

using namespace gradeimport::subjectsheet;

const QString kWorkbook = QStringLiteral("\\ровелин119.xls");
const QString kOutput = QStringLiteral("c:\\drn119.txt");
const QString kSecondSemester = QStringLiteral("2s");
constexpr int kSheetsInNewWorkbook = 17;
constexpr int kHeadingRow = 1;
constexpr int kLastStudentRow = 32;

// The order in which every student row visits the sheets.
const std::array<QString, 11> kSheets = {
    QStringLiteral("Перегоны"),
    QStringLiteral("Станции"),
    QStringLiteral("Бж"),
    QStringLiteral("ТОИР"),
    QStringLiteral("ИнЯз"),
    QStringLiteral("Физ-ра"),
    QStringLiteral("Психология"),
    QStringLiteral("Экономика"),
    QStringLiteral("Электропитание"),
    QStringLiteral("Методы обнар неисправностей"),
    QStringLiteral("Монтаж и регулировка"),
};

}  // namespace

Форма1::Форма1(Program& program)
    : Form(program.runtime(), QStringLiteral("Форма1")), program_(program) {}

void Форма1::build(forms::Window& w) {
    w.setCaption(QStringLiteral("Форма1"));
    w.setClientSize(9540, 3120);
}

void Форма1::Form_Load() {
    const auto& regional = program_.regional();
    platform::xls::Application excel = program_.spreadsheets().create();
    excel.setVisible(true);
    excel.setSheetsInNewWorkbook(kSheetsInNewWorkbook);
    excel.Workbooks().Open(platform::Path(program_.programFolder()).fixed(kWorkbook));
    excel.Sheets(kSheets.front()).Select();
    // Written under a temporary name, so that a failure on the way leaves an earlier listing
    // as it was.
    platform::ReplacingFile file(platform::drivePath(kOutput, program_.homeFolder()));
    excel_ = &excel;
    out_ = &file;
    // Both pointers refer to locals of this call. The guard is declared after those locals, so it
    // clears the pointers before they are destroyed, on a throw as well.
    const auto done = qScopeGuard([this] {
        excel_ = nullptr;
        out_ = nullptr;
    });
    // One student gives 24 lines: the name, eleven pairs of subject line and count, and an empty
    // line. An empty name does not end the loop. After the first row, the name is read from the
    // last sheet of kSheets, which the previous row left selected.
    for (int r = kFirstStudentRow; r <= kLastStudentRow; ++r) {
        writeLine(regional.printText(excel.ActiveSheet().Cells(r, kNameColumn).Value()));
        for (std::size_t i = 0; i < kSheets.size(); ++i) {
            excel.Sheets(kSheets[i]).Select();
            scanSheet(r);
            writeLine(OutLine);
            zp();
            if (i + 1 < kSheets.size()) {
                OutLine.clear();
                zz();
            }
        }
        writeLine(QString());
    }
    file.commit();
    excel.Quit();
    runtime().endProgram();
}

void Форма1::scanSheet(int r) {
    const auto& regional = program_.regional();
    const auto sheet = excel_->ActiveSheet();
    OutLine =
        regional.toText(sheet.Cells(kHeadingRow, kNameColumn).Value()) + QStringLiteral(" : ");
    Sem2 = false;
    // Columns before the header "2s" are skipped, even with empty headers; after it, the first
    // empty header ends the scan. The "2s" column itself is counted and read: headers "a", "2s",
    // "b", "" give a count of 2.
    for (int c = kFirstLesson; c <= kLastLesson; ++c) {
        const QString h = regional.toText(sheet.Cells(kHeaderRow, c).Value());
        if (h == kSecondSemester) {
            Sem2 = true;
        }
        if (!Sem2) {
            continue;
        }
        if (h.isEmpty()) {
            break;
        }
        const QString cell = regional.toText(sheet.Cells(r, c).Value());
        // Counting comes before the test for an empty cell, so LessonCnt is the number of columns
        // scanned, not of entries.
        za();
        if (cell.isEmpty()) {
            continue;
        }
        // Under the header "b", the cell "нб" adds " нб(b)," and the cell "5" adds " 5,".
        OutLine +=
            cell == kAbsent ? u' ' + cell + u'(' + h + QStringLiteral("),") : u' ' + cell + u',';
    }
}

void Форма1::writeLine(const QString& text) {
    out_->write(platform::cp1251::encode(text) + "\r\n");
}

void Форма1::zp() {
    if (out_ != nullptr) {
        writeLine(QString::number(LessonCnt));
    }
    LessonCnt = 0;
}

void Форма1::zz() {
    LessonCnt = 0;
}

void Форма1::za() {
    ++LessonCnt;
}

void Форма1::SelectElectronics() {
    if (excel_ != nullptr) {
        excel_->Sheets(QStringLiteral("Электроника")).Select();
    }
}
