#include "framework/MenuBarKeys.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace framework {

MenuBarKeys::MenuBarKeys(QWidget* window, QMenuBar* bar) : QObject(window), window_(window), bar_(bar) {
    // On the window: F10 reaches it from whichever control has the focus, none of which takes it.
    window->installEventFilter(this);
}

void MenuBarKeys::openMenuBar() {
    if (!bar_ || bar_->actions().isEmpty()) return;
    QAction* first = bar_->actions().first();
    bar_->setActiveAction(first);
    // Its first item is highlighted, so that the arrows and Return go on from there.
    if (QMenu* menu = first->menu())
        for (QAction* item : menu->actions())
            if (!item->isSeparator() && item->isEnabled()) {
                menu->setActiveAction(item);
                break;
            }
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            openMenuBar();
            return true;
        }
    }
    return false;
}

}  // namespace framework
