#pragma once
// Places and sizes of windows and controls are given in twips: 1440 to the inch, 15 to a pixel
// at 96 dots per inch. Qt's device-independent pixels are those 96-dpi pixels on every screen.
#include <QRect>

namespace forms {

inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel, halves away from zero.
constexpr int twipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Left, top, width and height in twips.
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    QRect toPixels() const {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                twipsToPixels(height)};
    }
    static Place fromPixels(const QRect& r) {
        return {pixelsToTwips(r.x()), pixelsToTwips(r.y()), pixelsToTwips(r.width()),
                pixelsToTwips(r.height())};
    }
    friend bool operator==(const Place&, const Place&) = default;
};

}  // namespace forms
