#pragma once
// The look that a dialog's buttons share: the desktop's widget style draws their
// frames. A dialog owns one and hands it to each of its buttons; the buttons must
// not outlive it.

class QStyle;

namespace ui {

class ButtonTheme {
public:
    ButtonTheme();
    /// The style that draws the frames; null when buttons draw plain edges themselves.
    QStyle* style() const { return style_; }

private:
    QStyle* style_ = nullptr;
};

}  // namespace ui
