#include "controls/ListBoxFlat.h"

#include <QEvent>

namespace controls {

CListBoxFlat::CListBoxFlat() = default;

CListBoxFlat::~CListBoxFlat() {
    if (QListWidget* list = widget()) {
        list->removeEventFilter(this);
        list->viewport()->removeEventFilter(this);
    }
}

void CListBoxFlat::attach(QListWidget* list) {
    if (QListWidget* old = widget()) {
        old->removeEventFilter(this);
        old->viewport()->removeEventFilter(this);
    }
    CListBoxEx::attach(list);
    if (!list) return;
    // The list's own frame is exactly as wide as our border, which is painted over it.
    list->setFrameStyle(QFrame::Panel | QFrame::Plain);
    list->setLineWidth(border_.width());
    border_.readColors(list->palette());
    // Moves over the items reach the viewport; the list itself sees the pointer
    // arrive and leave, the focus and the colours.
    list->viewport()->setMouseTracking(true);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    list->update();
}

bool CListBoxFlat::eventFilter(QObject* watched, QEvent* event) {
    QListWidget* list = widget();
    if (!list) return QObject::eventFilter(watched, event);
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseMove) border_.observe(*list, *event);
        return false;
    }
    if (watched != list) return false;
    if (event->type() == QEvent::Paint) {
        // The list paints its frame first; the border goes over it.
        static_cast<QObject*>(list)->event(event);
        border_.paint(*list);
        return true;
    }
    border_.observe(*list, *event);
    return false;
}

}  // namespace controls
