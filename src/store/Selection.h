#pragma once
// The selection (CurGroup, CurStud, CurPredm) keeps 16 bits, while table numbers come as
// 32-bit numbers from the windows' lists and loops; every table number fits.
#include <QtGlobal>

namespace store {

// Stores a table number into one field of the selection, as given.
inline void select(qint16& selected, qint32 number) {
    selected = static_cast<qint16>(number);
}

}  // namespace store
