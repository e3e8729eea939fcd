/*
 * Checks how cell values and dates become text under Russian and English regional settings. Tables
 * of cases pair one value with its expected text in each language, and expectTexts runs a chosen
 * conversion over them under both settings. Date cases go through at, which turns a calendar date
 * into the automation number that the conversions take.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/Regional.h"
#include "support/Regional.h"

using platform::CellError;
using platform::Regional;
using platform::Value;
using testsupport::english;
using testsupport::russian;

namespace {

// Automation date of a calendar date and time.
double at(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return platform::toAutomationDate(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

// A value and its text under Russian and under English settings.
struct Case {
    Value value;
    const char* russian;
    const char* english;
};

// Takes a pointer to a const member function, so toText and printText share this loop. EXPECT_EQ
// lets the remaining cases run after a mismatch.
void expectTexts(QString (Regional::*convert)(const Value&) const,
                 std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ((russian().*convert)(c.value), QString::fromUtf8(c.russian));
        EXPECT_EQ((english().*convert)(c.value), QString::fromUtf8(c.english));
    }
}

}  // namespace

TEST(Regional, RussianSettings) {
    EXPECT_EQ(russian().decimalSymbol(), ",");
    EXPECT_EQ(russian().shortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(russian().longTimeFormat(), "HH:mm:ss");
    EXPECT_EQ(english().decimalSymbol(), ".");
    // In a Qt time format "t" stands for the time zone, which must not appear in the text.
    EXPECT_FALSE(english().longTimeFormat().contains(u't'));
}

TEST(Regional, StandardConversionOfEachKindOfValue) {
    // Numbers keep 15 significant digits. A date at midnight shows no time, and a value below one
    // day shows no date: 35925 / 86400 gives just 09:58:45.
    expectTexts(
        &Regional::toText,
        {
            {Value(), "", ""},
            {Value::text(QStringLiteral("  нб ")), "  нб ", "  нб "},
            {Value::number(5), "5", "5"},
            {Value::number(4.5), "4,5", "4.5"},
            {Value::number(-36.76667), "-36,76667", "-36.76667"},
            {Value::number(2172515), "2172515", "2172515"},
            {Value::number(1.0 / 7), "0,142857142857143", "0.142857142857143"},
            {Value::number(-0.0), "0", "0"},
            {Value::number(1e16), "1E+16", "1E+16"},
            {Value::number(123456789012345678.0), "1,23456789012346E+17", "1.23456789012346E+17"},
            {Value::date(at(2003, 9, 1)), "01.09.2003", "9/1/03"},
            {Value::date(at(2007, 11, 6, 16, 28)), "06.11.2007 16:28:00", "11/6/07 4:28:00 PM"},
            {Value::date((9 * 3600 + 58 * 60 + 45) / 86400.0), "09:58:45", "9:58:45 AM"},
            {Value::boolean(true), "True", "True"},
            {Value::boolean(false), "False", "False"},
            {Value::error(CellError::Div0), "#DIV/0!", "#DIV/0!"},
            {Value::error(CellError::NA), "#N/A", "#N/A"},
        });
}

TEST(Regional, TimesRoundToTheSecondAndCarryIntoTheNextDay) {
    EXPECT_EQ(russian().dateText(at(2003, 9, 1) + 0.4999 / 86400), "01.09.2003");
    // 86399.8 seconds round to 86400, a full day, so the result is the next date at midnight and
    // its time is omitted.
    EXPECT_EQ(russian().dateText(at(2003, 9, 1) + (86400 - 0.2) / 86400), "02.09.2003");
    // Before day zero, 30.12.1899, the fraction still counts forward from midnight: 6:00 on the
    // 29th is -1.25.
    EXPECT_EQ(russian().dateText(at(1899, 12, 29, 6)), "29.12.1899 06:00:00");
}

TEST(Regional, CurrentDateAndTimeText) {
    const QDateTime when(QDate(2026, 12, 27), QTime(9, 5, 9));
    EXPECT_EQ(russian().dateTimeText(when), "27.12.2026 09:05:09");
    EXPECT_EQ(english().dateTimeText(when), "12/27/26 9:05:09 AM");
}

TEST(Regional, APrintedValueHasBlanksAroundANumberAndNothingForAnEmptyCell) {
    // A number gets a trailing blank, and a leading one where a minus would stand; negative zero
    // counts as unsigned. Errors print by number, unlike in toText.
    expectTexts(
        &Regional::printText,
        {
            {Value(), "", ""},
            {Value::text(QStringLiteral("  Петров ")), "  Петров ", "  Петров "},
            {Value::number(123), " 123 ", " 123 "},
            {Value::number(4.5), " 4,5 ", " 4.5 "},
            {Value::number(-5), "-5 ", "-5 "},
            {Value::number(-0.0), " 0 ", " 0 "},
            {Value::date(at(2003, 9, 1)), "01.09.2003", "9/1/03"},
            {Value::date(at(2007, 11, 6, 16, 28)), "06.11.2007 16:28:00", "11/6/07 4:28:00 PM"},
            {Value::boolean(true), "True", "True"},
            {Value::error(CellError::Div0), "Error 2007", "Error 2007"},
            {Value::error(CellError::NA), "Error 2042", "Error 2042"},
        });
}
