#include "platform/forms/Font.h"

#include <QStringList>

namespace forms {

QFont Font::toQFont() const {
    // Qt tries the families in order, so a missing family gives way to the sans one instead
    // of to whatever the font configuration substitutes (a serif for Times New Roman).
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    QFont font;
    font.setFamilies({name, sans.defaultFamily()});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace forms
