#pragma once
// Where a group's personal-data workbook keeps what, on the sheet active when it opens: the
// heading in row 2, one student a row from row 3 (student s on row s + 2, in the order of the
// grade workbook), the name in column 2, the record in columns 4 to 11.
#include <QString>
#include <QtGlobal>

namespace store::personalsheet {

inline constexpr int kHeaderRow = 2;
inline constexpr int kFirstStudentRow = 3;
inline constexpr int kNameColumn = 2;
// The city address, the home address, the mother, her workplace, the father, his workplace.
inline constexpr int kFirstValueColumn = 4;
inline constexpr int kLastValueColumn = 9;
// The funding letter.
inline constexpr int kFundingColumn = 10;
inline constexpr int kExpulsionColumn = 11;
// The expulsion mark.
inline const QString kExpelled = QStringLiteral("да");

// The row of student s of the grade tables, whatever name it holds.
constexpr int studentRow(qint32 s) {
    return kFirstStudentRow + s - 1;
}

}  // namespace store::personalsheet
