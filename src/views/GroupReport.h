#pragma once
// The group report: every student of one group with each subject, its note, the average of the
// grades and every entry, and the student's total of absences; Windows-1251 with CR LF after
// every line. Its own reading of the entries: blanks at both ends are trimmed before an entry
// is tested, a grade is one character once trimmed, an absence is longer than "нб".
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace platform {
class Regional;
}
namespace store {
class GradeStore;
}

namespace views {

// The first group from 1 to 25 whose name equals the text exactly, 0 when none does (an empty
// text finds the first free slot, so callers refuse it first).
qint32 findGroup(const store::GradeStore& store, const QString& name);

// The whole report of group g, titled with `title` on its first line: up to and excluding the
// first empty student name, each student's subjects up to the first empty subject name.
QString groupReportText(const store::GradeStore& store, qint32 g, const QString& title,
                        const platform::Regional& regional);

// The report's bytes as the file holds them.
QByteArray groupReport(const store::GradeStore& store, qint32 g, const QString& title,
                       const platform::Regional& regional);

}  // namespace views
