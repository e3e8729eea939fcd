#include "platform/forms/Font.h"

#include <QFontDatabase>
#include <QStringList>

namespace forms {
namespace {

// Free fonts drawn to the same widths as the desktop's, so that captions fit the sizes the
// windows were laid out for: Liberation keeps Arial's and Times New Roman's metrics (MS Sans
// Serif is close to Arial), DejaVu Sans keeps Verdana's.
QString substituteFor(const QString& family) {
    struct Substitute {
        const char* family;
        const char* substitute;
    };
    static const Substitute table[] = {
        {"MS Sans Serif", "Liberation Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Times New Roman", "Liberation Serif"},
    };
    for (const auto& s : table) {
        if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0) {
            const QString substitute = QString::fromLatin1(s.substitute);
            return QFontDatabase::hasFamily(substitute) ? substitute : QString();
        }
    }
    return QString();
}

}  // namespace

QFont Font::toQFont() const {
    // Qt tries the families in order, so a missing family gives way to its substitute or to
    // the sans font instead of to whatever the font configuration picks.
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    QStringList families{name};
    if (const QString substitute = substituteFor(name); !substitute.isEmpty()) {
        families.append(substitute);
    }
    families.append(sans.defaultFamily());
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

}  // namespace forms
