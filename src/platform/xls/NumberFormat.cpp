/*
 * Decides whether a number format shows dates and converts stored serials to automation dates. The
 * format test is a single pass that jumps over quoted text, escapes and brackets and stops at the
 * first date code; the conversion depends on the date system alone.
 */
#include "platform/xls/NumberFormat.h"

namespace platform::xls {
namespace {

// Serial 0 of the 1904 system is 01.01.1904, which is automation date 1462.
constexpr double kDays1904From1900 = 1462;

bool isDateCode(QChar c) {
    switch (c.toLower().unicode()) {
        case u'y':
        case u'm':
        case u'd':
        case u'h':
        case u's':
            return true;
        default:
            return false;
    }
}

// [h], [hh], [mm], [ss]: elapsed time; any other bracket holds a colour, a condition or a
// locale and says nothing about dates.
bool isElapsedTime(QStringView inside) {
    if (inside.isEmpty()) {
        return false;
    }
    const QChar first = inside.front().toLower();
    if (first != u'h' && first != u'm' && first != u's') {
        return false;
    }
    // All letters must agree: [hh] passes, while [Magenta] starts with m and is still a colour.
    for (const QChar c : inside) {
        if (c.toLower() != first) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isBuiltInDateFormat(int formatId) {
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
           (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

bool isDateFormat(QStringView format) {
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            // An unclosed quote makes the rest literal text, so no code can follow.
            if (close < 0) {
                return false;
            }
            i = close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // the next character is shown, padded or repeated as it stands
        } else if (c == u'[') {
            const qsizetype close = format.indexOf(u']', i + 1);
            if (close < 0) {
                return false;
            }
            if (isElapsedTime(format.mid(i + 1, close - i - 1))) {
                return true;
            }
            i = close;
        } else if (isDateCode(c)) {
            return true;
        }
    }
    return false;
}

double automationDate(double serial, DateSystem system) {
    if (system == DateSystem::From1904) {
        return serial + kDays1904From1900;
    }
    // Serial 1 becomes 2 (01.01.1900) and 59 becomes 60 (28.02.1900); from 61 (01.03.1900) both
    // counts agree. Below 1 there is just a time of day, left unchanged.
    if (serial >= 1 && serial < 60) {
        return serial + 1;
    }
    return serial;
}

}  // namespace platform::xls
