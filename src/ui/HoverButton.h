#pragma once
// A push button with an icon and a flat look: the frame shows only while the pointer
// is over it, when its background and text also take colours of their own. It takes
// over a button that the dialog already has, as the dialog's controls are made from
// its template.

#include "platform/SystemColors.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QPushButton>

namespace framework {
class Dialog;
}

namespace ui {

class ButtonTheme;

class HoverButton : public QObject {
    Q_OBJECT
public:
    HoverButton() = default;

    void setTheme(const ButtonTheme* theme) { theme_ = theme; }
    /// Takes over button `id` of `dialog`; false when there is no such button.
    bool subclassDlgItem(int id, framework::Dialog& dialog);
    /// Takes over `button`.
    void attach(QPushButton* button);

    void setFlat(bool flat);
    void setIcon(const QIcon& icon);
    /// Follow the pointer also while the window is not the active one.
    void setTrackWhenInactive(bool track) { trackWhenInactive_ = track; }
    void setHoverColors(platform::ColorRef background, platform::ColorRef text);
    /// Sets the tooltip; it shows only when `activate` is true.
    void setTooltipText(const QString& text, bool activate);

    QPushButton* button() const { return button_; }
    bool isHovered() const { return hovered_; }
    /// The colours it paints with now: background and text.
    QColor currentBackground() const;
    QColor currentText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint();
    void setHovered(bool hovered);

    QPointer<QPushButton> button_;
    const ButtonTheme* theme_ = nullptr;
    QIcon icon_;
    bool flat_ = false;
    bool trackWhenInactive_ = false;
    bool hovered_ = false;
    platform::ColorRef hoverBackground_ = 0;
    platform::ColorRef hoverText_ = 0;
    bool hoverColorsSet_ = false;
};

/// Takes over button `id` of `dialog` as the program's dialogs set their buttons up: the
/// shared theme, flat, lit under the pointer also while the window is inactive, and
/// `tooltip`.
bool setUpDialogButton(HoverButton& button, const ButtonTheme& theme, int id, framework::Dialog& dialog,
                       const char* tooltip);

}  // namespace ui
