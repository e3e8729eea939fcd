#pragma once
// Where a subject sheet of a grade workbook keeps what: the lesson headers in row 2 from
// column 3, at most to column 200, and one student a row from row 3, the name in column 2.
#include <QString>

namespace gradeimport::subjectsheet {

inline constexpr int kHeaderRow = 2;
inline constexpr int kNameColumn = 2;
inline constexpr int kFirstLesson = 3;
inline constexpr int kLastLesson = 200;
inline constexpr int kFirstStudentRow = 3;
// The absence mark, compared exactly.
inline const QString kAbsent = QStringLiteral("нб");

}  // namespace gradeimport::subjectsheet
