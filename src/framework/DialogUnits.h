#pragma once
// Dialog units: a quarter of the font's average character width across, an eighth of
// its height down, so that a layout follows whichever font it is shown in.

#include <QFont>
#include <QRect>

namespace framework {

struct BaseUnits {
    int x = 0;  ///< average character width in pixels
    int y = 0;  ///< character height in pixels
};

/// The base units of `font`: the width of the 52 Latin letters averaged and rounded,
/// and the font's height.
BaseUnits baseUnitsOf(const QFont& font);

/// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c);

QRect dialogUnitsToPixels(const BaseUnits& units, int x, int y, int cx, int cy);

}  // namespace framework
