#pragma once
// The boxes of the check boxes and the rings of the radios, drawn by the program in the palette's
// colours: an outline that stands out from the dialog at 3:1 in light and dark themes alike (the
// desktop's style draws its own a shade off the face, which a dark theme swallows), the mark in the
// text colour. Everything else is the desktop's style.

#include <QProxyStyle>

namespace framework {

class IndicatorStyle : public QProxyStyle {
public:
    /// Over a fresh copy of the application's style.
    IndicatorStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

/// The one style the dialogs' check boxes and radios share, made at the first call and owned by the
/// application.
QStyle* indicatorStyle();

}  // namespace framework
