#pragma once
// The countdown fields: an edit that takes typed digits and backspace only, with a
// border that is flat while idle and sunken while hovered, focused or disabled.

#include "controls/FlatBorder.h"
#include "res/Template.h"

#include <QLineEdit>

class QKeyEvent;

namespace controls {

/// Whether a key typed into the edit reaches it: digits and backspace do; so do the
/// keys that type no character (arrows, Home, End, Delete, Shift+Insert) and the
/// keys the dialog acts on (Tab, Enter, Escape). Every other character is dropped,
/// control characters such as Ctrl+V among them.
bool hotEditTakesKey(const QKeyEvent& event);

class CHotEdit : public QLineEdit {
    Q_OBJECT
public:
    /// `edges`: the border's edge styles (ClientEdge for a dialog control with a border).
    explicit CHotEdit(unsigned edges, QWidget* parent = nullptr);

    /// Makes the edit of a dialog template's control.
    static QWidget* create(const res::ControlTemplate& control, QWidget* parent);

    const FlatBorder& border() const { return border_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FlatBorder border_;
};

}  // namespace controls
