#pragma once
// The rules every grade reader shares: what one entry of Ocenki is, how entries are joined
// into the grades and absences texts, and how averages and absence percentages are written.
// All of it is pure; the decimal symbol comes from the caller's regional settings.
#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace store {
class GradeStore;
}

namespace views {

enum class EntryClass { None, Grade, Absence, OtherText };

struct ClassifiedEntry {
    EntryClass entryClass = EntryClass::None;
    // 0 to 9 for a grade, 0 for every other class.
    qint32 value = 0;

    friend bool operator==(const ClassifiedEntry&, const ClassifiedEntry&) = default;
};

// The mark an absence entry begins with ("нб(01.09)"), compared exactly.
inline constexpr QStringView kAbsenceMark = u"нб";
// Written for an average of a subject without grades.
inline constexpr QStringView kNoAverageText = u"н\\а";
// Written for a subject without absences or without lessons held.
inline constexpr QStringView kZeroPercentText = u"0%";

// Unicode code points: a surrogate pair is one character, so is a lone surrogate.
qsizetype characterCount(QStringView text);

// The number at the start of a text: 0 to 9 for a first character "0" to "9", else 0.
qint32 gradeValue(QStringView text);

// Empty: none; exactly one character: a grade; "нб" and more: an absence; anything else is
// other text. Tests are exact and case-sensitive ("Нб" is other text).
ClassifiedEntry classify(QStringView markCell);

// Appends one blank, the entry as stored and one comma.
void joinEntry(QString& joined, QStringView markCell);

// The number format: rounds half away from zero at the second decimal, writes the integer part
// without grouping (0 as nothing), the decimal symbol always, and at most two decimals without
// trailing zeros: 4 «4,», 0.5 «,5», 4.125 «4,13». The same text serves the patterns "#.##",
// "##.##", "###.##" and "####.##".
//
// Of numerator / denominator, rounded on the exact ratio: 167 / 40 «4,18», 33 / 8 «4,13».
// Every average and share of this program is such a ratio of two counts. Throws
// std::domain_error for a negative numerator or a denominator below 1.
QString ratioText(qint64 numerator, qint64 denominator, QStringView decimal);

// numerator / denominator × 100 in the number format, rounded on the exact ratio, followed by
// "%": 23 / 160 «14,38%», 1 / 32 «3,13%». Throws as ratioText does.
QString ratioPercentText(qint64 numerator, qint64 denominator, QStringView decimal);

// sum / count by ratioText; "н\а" when count is 0.
QString averageText(qint32 sum, qint32 count, QStringView decimal);

// absences / lessons × 100 by ratioPercentText; "0%" when absences is 0 or lessons < 1.
QString percentText(qint32 absences, qint32 lessons, QStringView decimal);

// One student's entries in one subject, read in entry order. Counts and joins every class, so
// a view takes what it shows and ignores the rest.
class SubjectTally {
public:
    // Entries 1 to 100 of Ocenki(group, student, subject), the empty ones skipped.
    static SubjectTally read(const store::GradeStore& store, qint32 group, qint32 student,
                             qint32 subject);

    void add(QStringView markCell);

    qint32 gradeCount() const { return gradeCount_; }
    qint32 absenceCount() const { return absenceCount_; }
    qint32 gradeSum() const { return gradeSum_; }
    // Grades and other texts, each as " " + entry + ",".
    const QString& gradesText() const { return gradesText_; }
    // Absences, each as " " + entry + ",".
    const QString& absencesText() const { return absencesText_; }

    QString averageText(QStringView decimal) const;
    QString percentText(qint32 lessons, QStringView decimal) const;

private:
    qint32 gradeCount_ = 0;
    qint32 absenceCount_ = 0;
    qint32 gradeSum_ = 0;
    QString gradesText_;
    QString absencesText_;
};

}  // namespace views
