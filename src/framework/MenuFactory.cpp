/*
 * Builds Qt menus from template items by recursion. fillMenuBar makes a menu for each top-level
 * popup, while fillPopup adds the first popup's items to a menu the caller already has; both leave
 * the items to addItems, which descends into nested popups.
 */
#include "framework/MenuFactory.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace framework {
namespace {

using Kind = res::MenuItemTemplate::Kind;

void addItems(QMenu& menu, std::span<const res::MenuItemTemplate> items, const CommandSink& onCommand) {
    for (const auto& item : items) {
        switch (item.kind) {
            case Kind::Separator:
            // A menu here cannot start a second column; a separator marks the break instead.
            case Kind::ColumnBreak: menu.addSeparator(); break;
            case Kind::Popup: addItems(*menu.addMenu(QString::fromLatin1(item.text)), item.popup, onCommand); break;
            case Kind::Command: {
                // "Text\tKeys": the keys after the tab choose the item from the window.
                const QString text = QString::fromLatin1(item.text);
                // "Open\tCtrl+O" gives the label "Open" and the shortcut "Ctrl+O"; with no tab the
                // second section is empty and no shortcut is set.
                QAction* action = menu.addAction(text.section(QLatin1Char('\t'), 0, 0));
                if (const QString keys = text.section(QLatin1Char('\t'), 1); !keys.isEmpty())
                    action->setShortcut(QKeySequence(keys, QKeySequence::PortableText));
                action->setData(item.id);
                // The sink is captured by copy, since the action can fire long after the caller's
                // `onCommand` is gone.
                QObject::connect(action, &QAction::triggered, &menu, [onCommand, id = item.id] { onCommand(id); });
                break;
            }
        }
    }
}

}  // namespace

void fillMenuBar(QMenuBar& bar, const res::MenuTemplate& menu, const CommandSink& onCommand) {
    for (const auto& item : menu.items) {
        if (item.kind != Kind::Popup) continue;
        QMenu* popup = bar.addMenu(QString::fromLatin1(item.text));
        addItems(*popup, item.popup, onCommand);
    }
}

void fillPopup(QMenu& target, const res::MenuTemplate& menu, const CommandSink& onCommand) {
    for (const auto& item : menu.items) {
        if (item.kind != Kind::Popup) continue;
        addItems(target, item.popup, onCommand);
        // Later popups are ignored; with none at all, `target` stays as it was.
        return;
    }
}

}  // namespace framework
