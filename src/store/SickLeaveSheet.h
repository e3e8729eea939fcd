#pragma once
// Where a group's sick-leave workbook keeps what, on the sheet active when it opens: the dates
// in row 2 from column 3, at most to column 200, and student s on row s + 3, one row lower
// than in the grade and personal-data workbooks.
#include <QString>
#include <QtGlobal>

namespace store::sickleavesheet {

inline constexpr int kDateRow = 2;
inline constexpr int kFirstDateColumn = 3;
inline constexpr int kLastDateColumn = 200;
inline constexpr int kFirstStudentRow = 4;
// The sick-day mark, compared exactly.
inline const QString kSickDay = QStringLiteral("б");

// The row of student s of the grade tables.
constexpr int studentRow(qint32 s) {
    return kFirstStudentRow + s - 1;
}

}  // namespace store::sickleavesheet
