#include "framework/DialogUnits.h"

#include <QFontMetrics>
#include <QRawFont>
#include <cmath>

namespace framework {

namespace {

// The cell height the layouts were measured with: the font's Windows ascent and
// descent (OS/2 usWinAscent, usWinDescent), which are often larger than the
// typographic ones that QFontMetrics reports.
int cellHeight(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    if (os2.size() < 78 || raw.unitsPerEm() <= 0) return QFontMetrics(font).height();
    auto u16 = [&os2](int offset) {
        return (static_cast<unsigned char>(os2[offset]) << 8) | static_cast<unsigned char>(os2[offset + 1]);
    };
    // The size asked for: a raw font made from some files (Wine's MS Sans Serif) reports
    // its design size instead.
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : raw.pixelSize();
    const double scale = pixels / raw.unitsPerEm();
    const int height = static_cast<int>(std::lround(u16(74) * scale) + std::lround(u16(76) * scale));
    // A font whose table is out of all proportion is measured the ordinary way.
    const int typographic = QFontMetrics(font).height();
    return height > 0 && height <= 3 * typographic ? height : typographic;
}

}  // namespace

BaseUnits baseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, cellHeight(font)};
}

int mulDiv(int a, int b, int c) {
    return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

QRect dialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
    return QRect(mulDiv(x, units.x, 4), mulDiv(y, units.y, 8), mulDiv(cx, units.x, 4), mulDiv(cy, units.y, 8));
}

}  // namespace framework
