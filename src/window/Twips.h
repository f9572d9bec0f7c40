// Layout units of the classic toolkit: 15 twips to a logical pixel at 96 dpi;
// Qt's high-DPI scaling takes the logical pixels to the screen.
#pragma once

#include <QFont>
#include <QRect>

namespace shb {

constexpr int TwipsToPixels(int twips) {
    return (twips * 2 + 15) / 30;
}  // rounded

constexpr QRect TwipsRect(int left, int top, int width, int height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

// "宋体", regular; substituted on systems without it (see platform/qt/CjkFonts.h).
inline QFont SongFont(double points) {
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace shb
