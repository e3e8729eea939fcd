/*
 * Turns stored mark cells into classes, joined texts, and formatted averages and percentages.
 * SubjectTally::read passes a subject's entries to add(), which lets classify() decide what to
 * count and which text to extend; averageText() and percentText() then format the totals.
 * Formatting works on a string of decimal digits made by integer long division, so no binary
 * fraction can shift a tie at the second decimal.
 */
#include "views/GradeRules.h"

#include <QChar>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/GradeStore.h"

namespace views {
namespace {

// Adds one to the last digit, carrying as far as needed.
void roundUp(std::string& digits) {
    auto digit = digits.rbegin();
    for (; digit != digits.rend() && *digit == '9'; ++digit) {
        *digit = '0';
    }
    if (digit == digits.rend()) {
        digits.insert(digits.begin(), '1');
    } else {
        ++*digit;
    }
}

// The next decimal digit of rest / d for rest < d, leaving the new remainder in rest. Ten
// additions below d stand for 10 × rest, which could overflow.
char nextDigit(std::uint64_t& rest, std::uint64_t d) {
    std::uint64_t tenfold = 0;
    char digit = '0';
    for (int i = 0; i < 10; ++i) {
        // Tests tenfold + rest >= d without forming the sum, which could overflow. Each time d is
        // reached it is taken off and the digit goes up: for 7 / 40 the sixth addition passes 40
        // and leaves 2, four more leave 30, so the digit is 1.
        if (rest >= d - tenfold) {
            tenfold = rest - (d - tenfold);
            ++digit;
        } else {
            tenfold += rest;
        }
    }
    rest = tenfold;
    return digit;
}

// The digits of numerator / denominator × 10^shift rounded half away from zero to two places,
// integer part first: exact long division, so 167 / 40 is the tie 4.175 it is by hand.
std::string ratioHundredths(qint64 numerator, qint64 denominator, int shift) {
    if (numerator < 0 || denominator <= 0) {
        throw std::domain_error(
            "number format: the ratio needs a numerator of at least 0 over a denominator above 0");
    }
    const auto d = static_cast<std::uint64_t>(denominator);
    std::uint64_t rest = static_cast<std::uint64_t>(numerator) % d;
    std::string digits = std::to_string(static_cast<std::uint64_t>(numerator) / d);
    for (int place = 0; place < shift + 2; ++place) {
        digits += nextDigit(rest, d);
    }
    // Compared with d - rest because doubling rest could overflow. For 167 / 40 the digits are 417
    // with 20 left, and 20 >= 20 rounds them up to 418.
    if (rest >= d - rest) {  // what is left is half the denominator or more
        roundUp(digits);
    }
    return digits;
}

// The number format of a value given by its digits to two places, integer part first.
QString textOfHundredths(const std::string& digits, QStringView decimal) {
    std::string_view whole(digits.data(), digits.size() - 2);
    // Has to be cut before whole loses its leading zeros, as whole.size() is the offset of the two
    // decimals.
    std::string_view fraction(digits.data() + whole.size(), 2);
    // For an all-zero part the search gives npos: min() turns it into the full length here, and
    // npos + 1 wraps to 0 in the next line, so either part can end up empty.
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);

    QString text = QString::fromLatin1(whole.data(), static_cast<qsizetype>(whole.size()));
    text += decimal;
    text += QLatin1StringView(fraction.data(), static_cast<qsizetype>(fraction.size()));
    return text;
}

}  // namespace

qsizetype characterCount(QStringView text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
    }
    return count;
}

qint32 gradeValue(QStringView text) {
    if (text.isEmpty() || text[0] < u'0' || text[0] > u'9') {
        return 0;
    }
    return text[0].unicode() - u'0';
}

ClassifiedEntry classify(QStringView markCell) {
    if (markCell.isEmpty()) {
        return {EntryClass::None, 0};
    }
    if (characterCount(markCell) == 1) {
        // A lone character that is not a digit is still a grade, of value 0: it raises the count
        // but not the sum. A cell of "10" has two characters and ends as other text.
        return {EntryClass::Grade, gradeValue(markCell)};
    }
    if (markCell.startsWith(kAbsenceMark)) {
        return {EntryClass::Absence, 0};
    }
    return {EntryClass::OtherText, 0};
}

void joinEntry(QString& joined, QStringView markCell) {
    joined += u' ';
    joined += markCell;
    joined += u',';
}

QString ratioText(qint64 numerator, qint64 denominator, QStringView decimal) {
    return textOfHundredths(ratioHundredths(numerator, denominator, 0), decimal);
}

QString ratioPercentText(qint64 numerator, qint64 denominator, QStringView decimal) {
    return textOfHundredths(ratioHundredths(numerator, denominator, 2), decimal) + u'%';
}

QString averageText(qint32 sum, qint32 count, QStringView decimal) {
    if (count == 0) {
        return kNoAverageText.toString();
    }
    return ratioText(sum, count, decimal);
}

QString percentText(qint32 absences, qint32 lessons, QStringView decimal) {
    // With absences at 0 the number format would give a bare decimal symbol before the percent
    // sign, and lessons below 1 would make the division throw.
    if (absences == 0 || lessons < 1) {
        return kZeroPercentText.toString();
    }
    return ratioPercentText(absences, lessons, decimal);
}

SubjectTally SubjectTally::read(const store::GradeStore& store, qint32 group, qint32 student,
                                qint32 subject) {
    SubjectTally tally;
    for (qint32 k = 1; k <= store::kEntries; ++k) {
        tally.add(store.Ocenki(group, student, subject, k));
    }
    return tally;
}

void SubjectTally::add(QStringView markCell) {
    const ClassifiedEntry entry = classify(markCell);
    switch (entry.entryClass) {
        case EntryClass::None:
            return;
        case EntryClass::Grade:
            ++gradeCount_;
            gradeSum_ += entry.value;
            joinEntry(gradesText_, markCell);
            return;
        case EntryClass::Absence:
            ++absenceCount_;
            joinEntry(absencesText_, markCell);
            return;
        case EntryClass::OtherText:
            joinEntry(gradesText_, markCell);
            return;
    }
}

QString SubjectTally::averageText(QStringView decimal) const {
    // The qualifier is needed: inside the class the member hides the free function of the same
    // name.
    return views::averageText(gradeSum_, gradeCount_, decimal);
}

QString SubjectTally::percentText(qint32 lessons, QStringView decimal) const {
    return views::percentText(absenceCount_, lessons, decimal);
}

}  // namespace views
