#include "views/GroupReport.h"

#include <QStringList>

#include "platform/Cp1251.h"
#include "platform/Regional.h"
#include "platform/Text.h"
#include "store/GradeStore.h"
#include "views/GradeRules.h"

namespace views {
namespace {

// The subject line of p for student s, without its line end; adds the subject's absences.
QString subjectLine(const store::GradeStore& store, qint32 g, qint32 s, qint32 p,
                    QStringView decimal, qint32& absences) {
    qint32 sum = 0;
    qint32 grades = 0;
    QString entries;
    for (qint32 k = 1; k <= store::kEntries; ++k) {
        const QString stored = store.Ocenki(g, s, p, k);
        const QString trimmed = platform::trimSpaces(stored);
        if (trimmed.isEmpty()) {
            continue;
        }
        if (characterCount(trimmed) == 1) {
            ++grades;
            sum += gradeValue(trimmed);
        }
        // A bare "нб" of two characters is listed but not counted here.
        if (characterCount(stored) > 2 && trimmed.startsWith(kAbsenceMark)) {
            ++absences;
        }
        joinEntry(entries, stored);
    }
    // A sum of 0 reads as no average, even when grades of value 0 are there.
    const QString average =
        sum == 0 ? kNoAverageText.toString() : averageText(sum, grades, decimal);
    return store.PredmName(g, p) + QStringLiteral(" (") + store.PredmInfo(g, p) +
           QStringLiteral("):[") + average + QStringLiteral("] ") + entries;
}

}  // namespace

qint32 findGroup(const store::GradeStore& store, const QString& name) {
    for (qint32 g = 1; g <= store::kGroups; ++g) {
        if (store.GroupName(g) == name) {
            return g;
        }
    }
    return 0;
}

QString groupReportText(const store::GradeStore& store, qint32 g, const QString& title,
                        const platform::Regional& regional) {
    const QString& decimal = regional.decimalSymbol();
    QStringList lines = {QStringLiteral("Группа: ") + title, QString()};
    for (qint32 s = 1; s <= store::kStudents; ++s) {
        lines.append(QString());
        if (store.StudName(g, s).isEmpty()) {
            break;
        }
        lines.append(store.StudName(g, s));
        qint32 absences = 0;
        for (qint32 p = 1; p <= store::kSubjects && !store.PredmName(g, p).isEmpty(); ++p) {
            lines.append(subjectLine(store, g, s, p, decimal, absences));
        }
        // The count as the print statement writes a number: between blanks of its own.
        lines.append(QStringLiteral("Всего пропущено занятий в семестре: ") +
                     regional.printText(platform::Value::number(absences)));
    }
    // Every line ends with CR LF, the last one too.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QByteArray groupReport(const store::GradeStore& store, qint32 g, const QString& title,
                       const platform::Regional& regional) {
    return platform::cp1251::encode(groupReportText(store, g, title, regional));
}

}  // namespace views
