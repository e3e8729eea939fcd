#pragma once
// A font as the windows name it: family, size in points, bold, italic. The families the windows
// use (MS Sans Serif, Verdana, Times New Roman) are usually not installed here; such a font is
// drawn in the desktop's sans font at the same size. Cyrillic needs nothing: texts are Unicode.
#include <QFont>
#include <QString>

namespace forms {

struct Font {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;
    bool bold = false;
    bool italic = false;

    QFont toQFont() const;
};

// MS Sans Serif, the family most captions of the windows are set in, at a size of their own.
inline Font sansSerif(double size, bool bold = false) {
    Font font;
    font.size = size;
    font.bold = bold;
    return font;
}

}  // namespace forms
