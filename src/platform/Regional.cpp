/*
 * Converts cell values to text under the user's locale. toText() picks the conversion by the kind
 * of value and leaves the work to numberText(), dateText() and errorText(); printText() has its
 * own form for numbers and errors and hands the rest to toText(). The formats are taken from the
 * locale once, at construction. dateText() and toAutomationDate() share the epoch and the rule for
 * dates before it, so they must be changed together.
 */
#include "platform/Regional.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace platform {
namespace {

// Day 0 of the automation date: 31.12.1899 is 1 and 01.01.1900 is 2.
const QDate kAutomationEpoch(1899, 12, 30);
constexpr qint64 kSecondsPerDay = 86400;

// Qt's long time format carries the time zone ("t"); the standard conversion leaves it out.
QString withoutTimeZone(QString format) {
    // Takes the blanks around the zone along and leaves one in their place: "HH:mm:ss t" becomes
    // "HH:mm:ss " and is then trimmed.
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return format.trimmed();
}

}  // namespace

QString errorText(CellError error) {
    switch (error) {
        case CellError::Null:
            return QStringLiteral("#NULL!");
        case CellError::Div0:
            return QStringLiteral("#DIV/0!");
        case CellError::Value:
            return QStringLiteral("#VALUE!");
        case CellError::Ref:
            return QStringLiteral("#REF!");
        case CellError::Name:
            return QStringLiteral("#NAME?");
        case CellError::Num:
            return QStringLiteral("#NUM!");
        case CellError::NA:
            return QStringLiteral("#N/A");
        case CellError::GettingData:
            return QStringLiteral("#GETTING_DATA");
    }
    // Reached only by a value outside the enumeration, for example one cast from an unknown code.
    return QStringLiteral("#N/A");
}

// The later members read locale_, not the parameter, which has been moved from; locale_ must
// therefore stay declared first in the class.
Regional::Regional(QLocale locale)
    : locale_(std::move(locale)),
      decimal_(locale_.decimalPoint()),
      shortDate_(locale_.dateFormat(QLocale::ShortFormat)),
      longTime_(withoutTimeZone(locale_.timeFormat(QLocale::LongFormat))) {}

QString Regional::numberText(double n) const {
    if (n == 0.0) {
        return QStringLiteral("0");  // also -0
    }
    if (!std::isfinite(n)) {
        return errorText(CellError::Num);
    }
    char buf[40];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1E+15 up, and below 0.0001,
    // the exponent form appears: 0.00001 gives "1E-05".
    std::snprintf(buf, sizeof buf, "%.15G", n);
    QString text = QString::fromLatin1(buf);
    text.replace(QLatin1Char('.'), decimal_);
    return text;
}

QString Regional::dateText(double automationDate) const {
    // Whole days count from the epoch; the fraction is the time of day, also for dates
    // before the epoch (-1.25 is 29.12.1899 06:00:00).
    double days = std::trunc(automationDate);
    qint64 seconds = std::llround(std::fabs(automationDate - days) * kSecondsPerDay);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds, which become day 2 at 00:00:00,
    // written as 01.01.1900. Without the carry the time would wrap to midnight of day 1.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        days += automationDate < 0 ? -1 : 1;
    }
    const QDate date = kAutomationEpoch.addDays(static_cast<qint64>(days));
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds));
    // Day 0 stands for a time without a date, so 0.5 is written as 12:00:00 and 0 as midnight,
    // never as 30.12.1899.
    if (days == 0) {
        return locale_.toString(time, longTime_);
    }
    if (seconds == 0) {
        return locale_.toString(date, shortDate_);
    }
    return locale_.toString(date, shortDate_) + QLatin1Char(' ') +
           locale_.toString(time, longTime_);
}

QString Regional::dateTimeText(const QDateTime& when) const {
    const QTime t = when.time();
    // Milliseconds are dropped first because dateText() rounds: 09:05:09.700 would otherwise be
    // written as 09:05:10.
    const QDateTime seconds(when.date(), QTime(t.hour(), t.minute(), t.second()));
    return dateText(toAutomationDate(seconds));
}

QString Regional::toText(const Value& value) const {
    switch (value.kind()) {
        case Value::Kind::Empty:
            return QString();
        case Value::Kind::Text:
            return value.asText();
        case Value::Kind::Number:
            return numberText(value.asNumber());
        case Value::Kind::Date:
            return dateText(value.asNumber());
        case Value::Kind::Boolean:
            return value.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        case Value::Kind::Error:
            return errorText(value.asError());
    }
    return QString();
}

QString Regional::printText(const Value& value) const {
    switch (value.kind()) {
        case Value::Kind::Number: {
            const double n = value.asNumber();
            const QString text = numberText(n) + u' ';
            // The minus sign takes the place of the leading blank: 5 gives " 5 ", -5 gives "-5 ".
            return n < 0 ? text : u' ' + text;
        }
        case Value::Kind::Error:
            // The automation error code: 2000 plus the code the workbook stores.
            return QStringLiteral("Error %1").arg(2000 + static_cast<int>(value.asError()));
        default:
            return toText(value);
    }
}

double toAutomationDate(const QDateTime& when) {
    const double days = static_cast<double>(kAutomationEpoch.daysTo(when.date()));
    const double fraction = when.time().msecsSinceStartOfDay() / (1000.0 * kSecondsPerDay);
    // Before the epoch the time of day is subtracted, as dateText() expects: 29.12.1899 06:00 is
    // day -1 and fraction 0.25, so -1.25 and not -0.75.
    return days >= 0 ? days + fraction : days - fraction;
}

}  // namespace platform
