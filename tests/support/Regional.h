#pragma once
// The two regional settings the tests run under: Russian (Russia), the program's own, with a
// decimal comma, and English (United States), with a full stop.
#include <QLocale>

#include "platform/Regional.h"

namespace testsupport {

inline QLocale russianLocale() {
    return QLocale(QLocale::Russian, QLocale::Russia);
}
inline QLocale englishLocale() {
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

inline const platform::Regional& russian() {
    static const platform::Regional regional(russianLocale());
    return regional;
}
inline const platform::Regional& english() {
    static const platform::Regional regional(englishLocale());
    return regional;
}

}  // namespace testsupport
