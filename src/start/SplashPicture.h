#pragma once
// The splash window's picture, drawn by the program itself: 385 × 395 pixels for the current
// edition, a smaller one for the picture box of the earlier edition.
#include <QImage>

#include "store/Edition.h"

namespace store {

QImage splashPicture(Edition edition);

}  // namespace store
