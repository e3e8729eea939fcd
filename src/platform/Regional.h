#pragma once
// The user's regional settings and the standard conversion of a value to text that the
// program uses wherever it turns a cell, a number or a date into text.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "platform/Value.h"

namespace platform {

class Regional {
public:
    explicit Regional(QLocale locale = QLocale::system());

    const QLocale& locale() const { return locale_; }
    // The decimal symbol: "," under Russian settings, "." under English ones.
    const QString& decimalSymbol() const { return decimal_; }
    // "dd.MM.yyyy" under Russian settings.
    const QString& shortDateFormat() const { return shortDate_; }
    // "HH:mm:ss" under Russian settings: the locale's long time without its time zone.
    const QString& longTimeFormat() const { return longTime_; }

    // The standard conversion: text unchanged, a number with up to 15 significant digits and
    // the decimal symbol, a date as the short date with the long time when it has a time of
    // day, a time alone as the long time, a boolean as "True" or "False", empty as empty text,
    // an error as the spreadsheet shows it.
    QString toText(const Value& value) const;
    // A value as the print statement writes it on a line of its own: text unchanged, nothing
    // for an empty cell, a number with a blank before it (the place of its sign) and one after
    // it, a date, a boolean as the standard conversion writes it, an error as "Error 2007".
    QString printText(const Value& value) const;
    QString numberText(double n) const;
    QString dateText(double automationDate) const;
    // A date and time, to the second, as the standard conversion writes a date value:
    // "27.12.2026 09:05:09".
    QString dateTimeText(const QDateTime& when) const;

private:
    QLocale locale_;
    QString decimal_;
    QString shortDate_;
    QString longTime_;
};

// The automation date (days since 30.12.1899) of a date and time, and back.
double toAutomationDate(const QDateTime& when);

}  // namespace platform
