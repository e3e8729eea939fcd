#include "platform/forms/Banner.h"

namespace forms {

Label* buildBanner(Window& window, const BannerLayout& layout) {
    window.setCaption(layout.caption);
    window.setControlBox(false);
    window.setBorder(layout.border);
    window.setShowInTaskbar(layout.inTaskbar);
    if (layout.backColor) {
        window.setBackColor(*layout.backColor);
    }
    window.setClientSize(layout.width, layout.height);
    window.setStartPosition(StartPosition::CenterScreen);

    const BannerLabel& l = layout.label;
    auto* label =
        window.add<Label>(l.name, l.place.left, l.place.top, l.place.width, l.place.height);
    label->setForeColor(l.foreColor);
    if (l.backColor) {
        label->setBackColor(*l.backColor);
    }
    label->setFont(l.font);
    // The caption comes last, so that an autosized label fits it in its own font.
    label->setAutoSize(l.autoSize);
    label->setCaption(l.caption);
    return label;
}

}  // namespace forms
