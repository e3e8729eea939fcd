#pragma once
// A banner: a small window with no control box, centred on the screen, whose one label asks the
// user to wait while the program works. Each banner is a table; one builder makes them all.
#include <QColor>
#include <QString>

#include <optional>

#include "platform/forms/Controls.h"
#include "platform/forms/Font.h"
#include "platform/forms/Form.h"
#include "platform/forms/Twips.h"

namespace forms {

struct BannerLabel {
    QString name;
    Place place;  // twips
    QString caption;
    QColor foreColor;
    std::optional<QColor> backColor{};  // none: the window's
    Font font;
    bool autoSize = false;
};

struct BannerLayout {
    QString caption{};  // never seen: the banner has no title bar
    Border border = Border::FixedSingle;
    bool inTaskbar = true;
    std::optional<QColor> backColor{};  // none: the desktop's
    int width = 0;                      // client area, twips
    int height = 0;
    BannerLabel label;
};

// Builds the banner on a window that is being built and returns its label.
Label* buildBanner(Window& window, const BannerLayout& layout);

}  // namespace forms
