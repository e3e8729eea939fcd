#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "platform/Regional.h"
#include "store/GradeStore.h"
#include "support/Regional.h"
#include "views/GradeRules.h"

// Failures show the texts, not their code units.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using views::ClassifiedEntry;
using views::classify;
using views::EntryClass;
using views::SubjectTally;

namespace {

// The decimal symbols of Russian and of English regional settings.
constexpr QStringView comma = u",";
constexpr QStringView fullStop = u".";

// An ordinary function despite its name: the parenthesis in u8("5") makes it a call, whereas u8"5"
// would be a C++ literal of another type. Decoding explicitly keeps the Cyrillic texts independent
// of the machine's locale.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Text from UTF-16 code units, lone surrogates allowed.
QString units(std::initializer_list<char16_t> codes) {
    // toString copies the units, so the result outlives the initializer list that the view points
    // into.
    return QStringView(codes.begin(), static_cast<qsizetype>(codes.size())).toString();
}

// The text written under a full stop: the comma one with its comma replaced ("н\а" and "0%"
// have none).
QString underFullStop(const char* commaText) {
    // Replaces every comma, so it suits only texts whose one comma is the decimal symbol: "13,33%"
    // becomes "13.33%". A joined list such as " 5, 4," would lose its separators too, which is why
    // those are compared without it.
    return u8(commaText).replace(u',', u'.');
}

// Adds in list order, because the joined texts must follow it. Empty entries are handed on as
// well, leaving it to add to skip them.
SubjectTally tallyOf(const QStringList& entries) {
    SubjectTally tally;
    for (const QString& entry : entries) {
        tally.add(entry);
    }
    return tally;
}

}  // namespace

TEST(GradeRules, SymbolsAreThoseOfTheRegionalSettings) {
    EXPECT_EQ(testsupport::russian().decimalSymbol(), comma);
    EXPECT_EQ(testsupport::english().decimalSymbol(), fullStop);
}

// Two decimals at most, trailing zeros and a lone leading zero dropped, the symbol always kept.
// 9951 / 10000 = 0.9951 rounds to 1.00 and reads "1,"; 4 / 1000 = 0.004 rounds to 0.00 and leaves
// only ",".
TEST(NumberFormat, WorkedExamplesUnderCommaAndFullStop) {
    struct Case {
        qint64 numerator;
        qint64 denominator;
        const char* number;
    };
    // The values of the worked examples, each as the ratio of counts a reader formats.
    const Case cases[] = {
        {4, 1, "4,"},          {9, 2, "4,5"},
        {13, 3, "4,33"},       {1, 2, ",5"},
        {0, 1, ","},           {100, 2, "50,"},
        {200, 15, "13,33"},    {100, 198, ",51"},
        {200, 2, "100,"},      {4, 1000, ","},
        {5, 100, ",05"},       {101, 10, "10,1"},
        {9951, 10000, "1,"},   {99951, 10000, "10,"},
        {99999, 1000, "100,"}, {12345678, 10, "1234567,8"},
    };
    // Multiplying the denominator by 100 cancels the factor of 100 in a percentage: 13 / 300 × 100
    // equals 13 / 3, so both formats must show 4,33.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << " / " << c.denominator);
        EXPECT_EQ(views::ratioText(c.numerator, c.denominator, comma), u8(c.number));
        EXPECT_EQ(views::ratioText(c.numerator, c.denominator, fullStop), underFullStop(c.number));
        // The percentage format is the number format of the same value followed by "%".
        EXPECT_EQ(views::ratioPercentText(c.numerator, c.denominator * 100, comma),
                  u8(c.number) + u'%');
        EXPECT_EQ(views::ratioPercentText(c.numerator, c.denominator * 100, fullStop),
                  underFullStop(c.number) + u'%');
    }
}

TEST(NumberFormat, TakesTheDecimalSymbolAsGiven) {
    EXPECT_EQ(views::ratioText(4, 1, fullStop), u8("4."));
    EXPECT_EQ(views::ratioText(0, 1, fullStop), u8("."));
    // 1 / 198 × 100 = 0.50505..., which rounds to 0.51 and loses its leading zero.
    EXPECT_EQ(views::percentText(1, 198, fullStop), u8(".51%"));
    EXPECT_EQ(views::ratioText(9, 2, u"·"), u8("4·5"));
    // A symbol of two characters is inserted whole, so the formatter must treat it as text and not
    // as a single character.
    EXPECT_EQ(views::ratioText(4, 1, u"<>"), u8("4<>"));
}

// No grades and an average of zero are different results: 0 / 0 gives the fixed text, while 0 / 4
// gives ",". The rounding edge lies at half a hundredth: 1 / 200 = 0.005 becomes ",01" and 1 / 201
// = 0.00497... becomes ",".
TEST(AverageText, SumOverCountOrNoAverage) {
    struct Case {
        qint32 sum;
        qint32 count;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "н\\а"},   {9, 2, "4,5"}, {13, 3, "4,33"}, {33, 8, "4,13"},
        {1, 8, ",13"},    {0, 4, ","},   {5, 4, "1,25"},  {9, 3, "3,"},
        {900, 100, "9,"}, {2, 3, ",67"}, {1, 200, ",01"}, {1, 201, ","},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sum << " / " << c.count);
        EXPECT_EQ(views::averageText(c.sum, c.count, comma), u8(c.text));
        EXPECT_EQ(views::averageText(c.sum, c.count, fullStop), underFullStop(c.text));
    }
    // Three characters: a letter, one backslash, a letter. The doubled backslash in the source
    // tables is only C++ escaping.
    EXPECT_EQ(views::kNoAverageText.size(), 3);
}

// Zero absences, or a lesson count of zero or below, give a plain "0%" without a decimal symbol. A
// positive share that merely rounds to zero keeps the symbol: 1 of 100000 is 0.001% and reads
// ",%". Nothing is capped at 100, as 3 of 2 shows.
TEST(PercentText, AbsencesOverLessonsHeld) {
    struct Case {
        qint32 absences;
        qint32 lessons;
        const char* text;
    };
    const Case cases[] = {
        {0, 20, "0%"},     {0, 0, "0%"},        {3, 0, "0%"},     {3, -5, "0%"},
        {1, 2, "50,%"},    {2, 15, "13,33%"},   {1, 198, ",51%"}, {2, 2, "100,%"},
        {3, 2, "150,%"},   {3, 20, "15,%"},     {1, 32, "3,13%"}, {1, 160, ",63%"},
        {1, 1, "100,%"},   {100, 1, "10000,%"}, {1, 3, "33,33%"}, {2, 3, "66,67%"},
        {1, 100000, ",%"}, {1, 20000, ",01%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.absences << " of " << c.lessons);
        EXPECT_EQ(views::percentText(c.absences, c.lessons, comma), u8(c.text));
        EXPECT_EQ(views::percentText(c.absences, c.lessons, fullStop), underFullStop(c.text));
    }
}

TEST(RatioText, RoundsHalfAwayFromZeroOnTheExactRatioOfTwoCounts) {
    // An odd number, so max / 2 over max lies just below one half and max / 2 + 1 over max just
    // above; both must round to ",5".
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    struct Case {
        qint64 numerator;
        qint64 denominator;
        const char* number;   // numerator / denominator
        const char* percent;  // numerator / denominator × 100
    };
    // 167 / 40 is exactly 4.175, but the nearest double lies slightly below it and would round to
    // 4,17, so the expected 4,18 calls for exact arithmetic. At the other end, max × 100 does not
    // fit in qint64, so the percentage cannot be had by a plain 64-bit multiplication.
    const Case cases[] = {
        // Ties as a user works them out by hand, whatever the double of the ratio holds.
        {167, 40, "4,18", "417,5%"},
        {33, 8, "4,13", "412,5%"},
        {23, 160, ",14", "14,38%"},
        {1, 32, ",03", "3,13%"},
        {1, 8, ",13", "12,5%"},
        {5, 8, ",63", "62,5%"},
        {3, 8, ",38", "37,5%"},
        {987654313, 8, "123456789,13", "12345678912,5%"},
        {1, 200, ",01", ",5%"},
        {1, 20000, ",", ",01%"},
        {199, 200, "1,", "99,5%"},
        {1999, 200, "10,", "999,5%"},
        // Below and above a tie.
        {1, 201, ",", ",5%"},
        {1, 199, ",01", ",5%"},
        {2, 3, ",67", "66,67%"},
        {1, 3, ",33", "33,33%"},
        {1, 198, ",01", ",51%"},
        {4, 38, ",11", "10,53%"},
        // Whole numbers and nothing.
        {0, 7, ",", ",%"},
        {9, 3, "3,", "300,%"},
        {1000, 25, "40,", "4000,%"},
        {999, 25, "39,96", "3996,%"},
        // The ends of 64 bits: exact, without overflow.
        {max, 1, "9223372036854775807,", "922337203685477580700,%"},
        {max, 2, "4611686018427387903,5", "461168601842738790350,%"},
        {max, max, "1,", "100,%"},
        {max - 1, max, "1,", "100,%"},
        {1, max, ",", ",%"},
        {max / 2, max, ",5", "50,%"},
        {max / 2 + 1, max, ",5", "50,%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.numerator << " / " << c.denominator);
        EXPECT_EQ(views::ratioText(c.numerator, c.denominator, comma), u8(c.number));
        EXPECT_EQ(views::ratioText(c.numerator, c.denominator, fullStop), underFullStop(c.number));
        EXPECT_EQ(views::ratioPercentText(c.numerator, c.denominator, comma), u8(c.percent));
        EXPECT_EQ(views::ratioPercentText(c.numerator, c.denominator, fullStop),
                  underFullStop(c.percent));
    }
}

// The same ties as in the table above, now through the functions that take a grade sum or an
// absence count. If averageText divided in floating point first, 167 / 40 could come out as 4,17.
TEST(RatioText, AveragesAndPercentagesOfTheViewsGoByTheRatio) {
    EXPECT_EQ(views::averageText(167, 40, comma), u8("4,18"));
    EXPECT_EQ(views::averageText(33, 8, comma), u8("4,13"));
    EXPECT_EQ(views::percentText(23, 160, comma), u8("14,38%"));
    EXPECT_EQ(views::percentText(1, 32, comma), u8("3,13%"));
    EXPECT_EQ(views::percentText(23, 160, fullStop), u8("14.38%"));
}

// The pair 0 / 0 shows that a zero numerator does not excuse a zero denominator. averageText and
// percentText answer a count of zero with fixed texts instead, so the refusal concerns callers of
// the ratio functions.
TEST(RatioText, RefusesANegativeNumeratorAndADenominatorBelowOne) {
    const std::pair<qint64, qint64> cases[] = {{-1, 5}, {1, 0}, {0, 0}, {1, -3}};
    for (const auto& [numerator, denominator] : cases) {
        SCOPED_TRACE(testing::Message() << numerator << " / " << denominator);
        EXPECT_THROW(views::ratioText(numerator, denominator, comma), std::domain_error);
        EXPECT_THROW(views::ratioPercentText(numerator, denominator, comma), std::domain_error);
    }
}

TEST(CharacterCount, CountsCodePoints) {
    struct Case {
        QString text;
        qsizetype characters;
    };
    const char16_t high = 0xD835;
    const char16_t low = 0xDFD3;  // with high: U+1D7D3, a bold digit five
    // A surrogate pair counts once only in the order high, low; a lone unit, or a pair the wrong
    // way round, counts unit by unit. The letter followed by U+0306 stays at two, so no
    // normalisation into one composed letter takes place.
    const Case cases[] = {
        {u8(""), 0},
        {u8("н"), 1},
        {u8("нб"), 2},
        {u8("нб(01.09)"), 9},
        {units({high, low}), 1},
        {u8("a😀b"), 3},
        {units({high}), 1},
        {units({high, high}), 2},
        {units({low, high}), 2},
        {u8("и\u0306"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(views::characterCount(c.text), c.characters);
    }
}

TEST(GradeValue, TheDigitAtTheStart) {
    struct Case {
        const char* text;
        qint32 value;
    };
    // Only the ASCII digits 0 to 9 count, and only in the first position: "7x" is 7, "x7" and " 5"
    // are 0. The Arabic-Indic and full-width digits give 0 although QChar::isDigit accepts them. A
    // result of 0 therefore does not tell a grade of zero from a text without a digit.
    const Case cases[] = {
        {"0", 0}, {"5", 5}, {"9", 9}, {"7x", 7}, {"x7", 0}, {"", 0},
        {"-", 0}, {"н", 0}, {"٣", 0}, {"５", 0}, {" 5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(views::gradeValue(u8(c.text)), c.value);
    }
}

TEST(Classify, EachEntryFallsIntoOneClass) {
    struct Case {
        QString entry;
        ClassifiedEntry expected;
    };
    const ClassifiedEntry none{EntryClass::None, 0};
    const ClassifiedEntry absence{EntryClass::Absence, 0};
    const ClassifiedEntry other{EntryClass::OtherText, 0};
    auto grade = [](qint32 value) { return ClassifiedEntry{EntryClass::Grade, value}; };
    // One code point of whatever kind is a grade, with value 0 unless it is an ASCII digit. The
    // bold five takes two UTF-16 units, so a test on QString::size() would misplace it among the
    // other texts. An absence starts with the lower-case "нб" exactly; a capital or a leading
    // blank makes it other text, as does the two-character "10".
    const Case cases[] = {
        {u8(""), none},
        {u8("5"), grade(5)},
        {u8("0"), grade(0)},
        {u8("9"), grade(9)},
        {u8("-"), grade(0)},
        {u8("н"), grade(0)},
        {u8("б"), grade(0)},
        {u8("й"), grade(0)},
        {u8(" "), grade(0)},
        {u8("😀"), grade(0)},
        {units({0xD835, 0xDFD3}), grade(0)},
        {units({0xD835}), grade(0)},
        {u8("нб"), absence},
        {u8("нб(01.09)"), absence},
        {u8("нбх"), absence},
        {u8("Нб"), other},
        {u8("НБ"), other},
        {u8("нБ"), other},
        {u8("Нб(01.09)"), other},
        {u8(" нб"), other},
        {u8("бн"), other},
        {u8("10"), other},
        {u8("5+"), other},
        {u8("и\u0306"), other},
        {u8("абв"), other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const ClassifiedEntry got = classify(c.entry);
        // Class and value are compared apart, so a failure shows which of the two is wrong.
        EXPECT_EQ(got.entryClass, c.expected.entryClass);
        EXPECT_EQ(got.value, c.expected.value);
    }
}

// Each call appends a blank, the entry and a comma, so the result starts with a blank and ends
// with a comma. An empty entry still adds " ,": skipping gaps is the tally's job, not this
// function's.
TEST(JoinEntry, BlankEntryCommaWithNothingTrimmed) {
    QString joined;
    for (const char* entry : {"5", "4", "3"}) {
        views::joinEntry(joined, u8(entry));
    }
    EXPECT_EQ(joined, u8(" 5, 4, 3,"));

    QString padded;
    views::joinEntry(padded, u8(" 5 "));
    views::joinEntry(padded, u8(""));
    EXPECT_EQ(padded, u8("  5 , ,"));
}

TEST(SubjectTally, CountsJoinsAndAverages) {
    struct Counts {
        qint32 grades;
        qint32 absences;
        qint32 sum;
    };
    struct Texts {
        const char* grades;
        const char* absences;
        const char* average;
    };
    struct Case {
        const char* name;
        QStringList entries;
        Counts counts;
        Texts texts;
    };
    // Other text joins the grades text without being counted: 5, абв, 4 gives two grades, sum 9
    // and average 4,5. A dash or a single letter does count, with value 0, and so lowers the
    // average: 5, 0, -, н is 5 / 4 = 1,25. Absences affect neither count nor sum.
    const Case cases[] = {
        {"a dash after entry 1 and a letter are grades of value 0",
         {"5", "0", "-", "н"},
         {4, 0, 5},
         {" 5, 0, -, н,", "", "1,25"}},
        {"an absence between grades",
         {"5", "нб(01.09)", "4", "-"},
         {3, 1, 9},
         {" 5, 4, -,", " нб(01.09),", "3,"}},
        {"a lone dash", {"-"}, {1, 0, 0}, {" -,", "", ","}},
        {"no entries", {}, {0, 0, 0}, {"", "", "н\\а"}},
        {"absences only",
         {"нб(01.09)", "", "нб(08.09)"},
         {0, 2, 0},
         {"", " нб(01.09), нб(08.09),", "н\\а"}},
        {"a capital Нб is other text", {"Нб(01.09)", "4"}, {1, 0, 4}, {" Нб(01.09), 4,", "", "4,"}},
        {"a bare нб is an absence", {"нб"}, {0, 1, 0}, {"", " нб,", "н\\а"}},
        {"other text joins the grades in entry order",
         {"5", "нб(03.09)", "абв", "4"},
         {2, 1, 9},
         {" 5, абв, 4,", " нб(03.09),", "4,5"}},
        {"gaps are skipped, not an end",
         {"5", "4", "", "", "3"},
         {3, 0, 12},
         {" 5, 4, 3,", "", "4,"}},
        {"a halfway average",
         {"5", "5", "5", "5", "5", "4", "4", "0"},
         {8, 0, 33},
         {" 5, 5, 5, 5, 5, 4, 4, 0,", "", "4,13"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SubjectTally tally = tallyOf(c.entries);
        EXPECT_EQ(tally.gradeCount(), c.counts.grades);
        EXPECT_EQ(tally.absenceCount(), c.counts.absences);
        EXPECT_EQ(tally.gradeSum(), c.counts.sum);
        EXPECT_EQ(tally.gradesText(), u8(c.texts.grades));
        EXPECT_EQ(tally.absencesText(), u8(c.texts.absences));
        EXPECT_EQ(tally.averageText(comma), u8(c.texts.average));
        // The symbol is passed with each call and not kept in the tally, so one tally can be shown
        // under either setting.
        EXPECT_EQ(tally.averageText(fullStop), underFullStop(c.texts.average));
    }
}

// The tally knows only the absences; the lessons held come from the caller. Three absences of 20
// lessons are 15 percent, and the "5" among them plays no part.
TEST(SubjectTally, PercentOfTheLessonsHeld) {
    const SubjectTally three = tallyOf({"нб(1)", "5", "нб(2)", "нб(3)"});
    EXPECT_EQ(three.percentText(20, comma), u8("15,%"));
    EXPECT_EQ(three.percentText(20, fullStop), u8("15.%"));
    EXPECT_EQ(three.percentText(2, comma), u8("150,%"));
    EXPECT_EQ(three.percentText(0, comma), u8("0%"));
    EXPECT_EQ(tallyOf({"5"}).percentText(20, comma), u8("0%"));
}

class SubjectTallyFromStore : public ::testing::Test {
protected:
    store::GradeStore grades{store::Edition::Current};
};

TEST_F(SubjectTallyFromStore, ReadsAllHundredEntriesOfOneStudentInOneSubject) {
    grades.setOcenki(2, 3, 4, 1, u8("5"));
    grades.setOcenki(2, 3, 4, 2, u8("нб(01.09)"));
    grades.setOcenki(2, 3, 4, 5, u8("3"));
    // The last slot of the subject, after a long run of empty ones: read must not stop at the
    // first gap. Being other text, it shows in the grades text but leaves the count at 2 and the
    // sum at 5 + 3 = 8.
    grades.setOcenki(2, 3, 4, 100, u8("Нб"));
    // Neighbours in every index stay out.
    grades.setOcenki(1, 3, 4, 1, u8("9"));
    // Each neighbour differs from the student read in exactly one index, so a mixed-up group,
    // student or subject would bring in a 9.
    grades.setOcenki(2, 2, 4, 1, u8("9"));
    grades.setOcenki(2, 3, 5, 1, u8("9"));

    const SubjectTally tally = SubjectTally::read(grades, 2, 3, 4);
    EXPECT_EQ(tally.gradeCount(), 2);
    EXPECT_EQ(tally.gradeSum(), 8);
    EXPECT_EQ(tally.absenceCount(), 1);
    EXPECT_EQ(tally.gradesText(), u8(" 5, 3, Нб,"));
    EXPECT_EQ(tally.absencesText(), u8(" нб(01.09),"));
    EXPECT_EQ(tally.averageText(comma), u8("4,"));
}

TEST_F(SubjectTallyFromStore, AnIndexOutsideTheTablesIsRefused) {
    // Group 26 lies past the last of 25, and subject 0 below the first, as indexes start at 1. The
    // store's refusal passes through read to the caller.
    EXPECT_THROW(SubjectTally::read(grades, 26, 1, 1), store::IndexRefused);
    EXPECT_THROW(SubjectTally::read(grades, 1, 1, 0), store::IndexRefused);
}
