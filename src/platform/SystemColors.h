#pragma once
// The system colours the drawn controls use, taken from the application palette
// and read again whenever it changes.

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace platform {

/// A colour as 0x00BBGGRR.
using ColorRef = std::uint32_t;

enum class SysColor {
    ButtonFace = 15,
    ButtonShadow = 16,
    ButtonHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
};

ColorRef sysColor(SysColor which);
/// The same colour as `palette` gives it (a control's own palette follows the
/// application's unless it was set apart).
ColorRef sysColor(SysColor which, const QPalette& palette);

constexpr ColorRef rgb(int r, int g, int b) {
    return static_cast<ColorRef>(r) | (static_cast<ColorRef>(g) << 8) | (static_cast<ColorRef>(b) << 16);
}
constexpr int redOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

/// The background of a button under the pointer: 30 lighter in each channel, stopping
/// at 255 (adding 0x1E1E1E to the whole value would carry into the next channel).
constexpr ColorRef hoverBackground(ColorRef face) {
    auto lift = [](int channel) { return channel + 30 > 255 ? 255 : channel + 30; };
    return rgb(lift(redOf(face)), lift(greenOf(face)), lift(blueOf(face)));
}

/// The text colour of a button under the pointer: dark green.
inline constexpr ColorRef kHoverText = rgb(0, 128, 0);

/// WCAG's contrast of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);

/// Text reads at 4.5:1 against its background; an outline, an arrow or another shape that shows a
/// control at 3:1 (WCAG's floors for text and for the parts of a control).
inline constexpr double kTextContrast = 4.5;
inline constexpr double kShapeContrast = 3.0;

/// Whether white stands out more from `c` than black does: the background of a dark theme.
bool isDark(const QColor& c);

/// `wanted` where it reads at `ratio` against `background`; else the same hue moved a tenth of the
/// way at a time toward white on a dark background, black on a light one, until it does.
QColor readableOn(QColor wanted, const QColor& background, double ratio);

inline QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }
inline ColorRef fromQColor(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace platform
