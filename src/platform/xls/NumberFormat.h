#pragma once
// How a workbook's number formats turn a stored number into a date: the cell's format decides,
// the workbook's date system gives the day count.
#include <QStringView>

namespace platform::xls {

enum class DateSystem { From1900, From1904 };

// The formats built into the spreadsheet that show a date or a time (ids 14-22, 45-47 and the
// East Asian date formats), when the workbook does not define the id itself.
bool isBuiltInDateFormat(int formatId);

// A format string shows a date or a time when a date or time code (y, m, d, h, s, or an
// elapsed-time [h], [mm], [ss]) stands outside quoted text, other brackets and escapes.
// "General" and plain number formats do not.
bool isDateFormat(QStringView format);

// The automation date (days since 30.12.1899) of a stored serial number. The 1900 system
// counts a 29.02.1900 that never was, so serials before it are one day short.
double automationDate(double serial, DateSystem system);

}  // namespace platform::xls
