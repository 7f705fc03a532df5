/*
 * Reads system colours from a Qt palette, and measures and adjusts how well one colour stands out
 * from another. The readability search builds on the luminance helpers: darkness of the background
 * picks the direction, contrast decides when to stop.
 */
#include "platform/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace platform {

ColorRef sysColor(SysColor which) { return sysColor(which, QGuiApplication::palette()); }

ColorRef sysColor(SysColor which, const QPalette& palette) {
    QPalette::ColorRole role = QPalette::Button;
    switch (which) {
        case SysColor::ButtonFace: role = QPalette::Button; break;
        case SysColor::ButtonShadow: role = QPalette::Dark; break;
        case SysColor::ButtonHighlight: role = QPalette::Light; break;
        case SysColor::DarkShadow3D: role = QPalette::Shadow; break;
        case SysColor::Light3D: role = QPalette::Midlight; break;
    }
    // Taking the Active group keeps the colours the same when the window loses focus.
    return fromQColor(palette.color(QPalette::Active, role));
}

namespace {

// WCAG's relative luminance.
double luminance(const QColor& c) {
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Below a luminance of 0.18 white stands out more than black does.
bool isDark(const QColor& c) { return luminance(c) < 0.18; }

QColor readableOn(QColor wanted, const QColor& background, double ratio) {
    const QColor toward = isDark(background) ? QColor(Qt::white) : QColor(Qt::black);
    // Whole-number division: 100 toward 255 gives 115, then 129. It stalls at 246, short of white,
    // so the loop needs its limit of 20.
    const auto step = [&](int from, int to) { return (from * 9 + to) / 10; };
    for (int i = 0; i < 20 && contrast(wanted, background) < ratio; ++i)
        wanted = QColor(step(wanted.red(), toward.red()), step(wanted.green(), toward.green()),
                        step(wanted.blue(), toward.blue()));
    // The plain end colour is the last resort, returned even if it misses the ratio too.
    return contrast(wanted, background) < ratio ? toward : wanted;
}

}  // namespace platform
