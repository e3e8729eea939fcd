#pragma once
// The files of a group's student records in a program's data folder, written for a test:
// the personal-data workbook "data/info/<group>/<group>.xls" and pictures in its foto folder.
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

// One student row: the name in column 2, then columns 4 to 9 (fewer leave the rest empty),
// the funding letter of column 10 and the expulsion mark of column 11 (empty: no cell).
struct PersonRow {
    QString name;
    QStringList record = {};
    QString funding = {};
    QString expelled = {};
};

// Row 2 holds the heading of column 2, the students follow from row 3. Returns the path.
QString writePersonalWorkbook(const QString& folder, const QString& group,
                              const std::vector<PersonRow>& students,
                              const QString& heading = QStringLiteral("ФИО"));

// A JPEG of one colour in the group's photo folder, which is made when missing.
void writePhoto(const QString& folder, const QString& group, const QString& fileName,
                QSize pixels, const QColor& colour);

}  // namespace testsupport
