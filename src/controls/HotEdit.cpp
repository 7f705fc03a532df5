#include "controls/HotEdit.h"

#include <QKeyEvent>

namespace controls {

bool hotEditTakesKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Delete: return true;
        default: break;
    }
    const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = event.text();
    // Ctrl with a letter types a control character whether or not the platform puts
    // it into the event's text.
    if ((mods & Qt::ControlModifier) && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return false;
    if (text.isEmpty()) return true;
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

CHotEdit::CHotEdit(unsigned edges, QWidget* parent) : QLineEdit(parent), border_(edges) {
    border_.readColors(palette());
    // The border is ours: the edit draws none and keeps its text clear of ours.
    setFrame(false);
    const int n = border_.width();
    setTextMargins(n, n, n, n);
    setMouseTracking(true);
    // Digits need no input method, and one would type around the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

QWidget* CHotEdit::create(const res::ControlTemplate& c, QWidget* parent) {
    // A dialog shows the border of its controls as the sunken client edge.
    auto* edit = new CHotEdit((c.style & res::style::Border) ? ClientEdge : 0u, parent);
    edit->setAlignment((c.style & res::style::EditCenter) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    edit->setReadOnly(c.style & res::style::EditReadOnly);
    return edit;
}

bool CHotEdit::event(QEvent* e) {
    if (e->type() == QEvent::Paint) {
        const bool handled = QLineEdit::event(e);
        border_.paint(*this);
        return handled;
    }
    border_.observe(*this, *e);
    return QLineEdit::event(e);
}

void CHotEdit::keyPressEvent(QKeyEvent* e) {
    if (!hotEditTakesKey(*e)) {
        e->accept();  // dropped: nothing else acts on it either
        return;
    }
    QLineEdit::keyPressEvent(e);
}

}  // namespace controls
