#pragma once
// The dialog fonts the window layouts were drawn for.

#include <QFont>

namespace platform {

/// `family` at `points` (on a 96-dpi grid, as the layouts assume). A family that is
/// not installed is looked for among the font files that ship it (Debian's
/// fonts-wine carries free Tahoma and MS Sans Serif); failing that, the desktop's
/// interface font is used at the same size. A face drawn from bitmaps (MS Sans Serif) is realised
/// by a scalable one of the same metrics (Tahoma) wherever the screens are scaled.
QFont dialogFont(const QString& family, int points);

}  // namespace platform
