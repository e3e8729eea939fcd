/*
 * Puts one student's tally in one subject across six parallel lists, so that equal row positions
 * always belong together.
 */
#include "views/GradeColumns.h"

#include "views/GradeRules.h"

namespace views {

void GradeLists::addRow(const QString& rowName, int number, const SubjectTally& tally,
                        qint32 lessonCount, QStringView decimal) const {
    name->addItem(rowName, number);
    absences->addItem(QString::number(tally.absenceCount()), number);
    grades->addItem(tally.gradesText(), number);
    average->addItem(tally.averageText(decimal), number);
    // A lessonCount below 1 gives "0%" here, so nothing is divided by zero.
    percent->addItem(tally.percentText(lessonCount, decimal), number);
    lessons->addItem(QString::number(lessonCount), number);
}

}  // namespace views
