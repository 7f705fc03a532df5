#pragma once
// The menu bar from the keyboard, as GTK and KDE programs have it: F10 opens the
// first menu. Alt pressed and let go alone is the menu bar's own: its first title
// lights up and the arrow keys and Return go on from there.

#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

namespace framework {

class MenuBarKeys : public QObject {
    Q_OBJECT
public:
    /// Watches the keys typed in `window`, whose menu bar is `bar`.
    MenuBarKeys(QWidget* window, QMenuBar* bar);

    /// Opens the first menu of the bar with its first item highlighted.
    void openMenuBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    QPointer<QMenuBar> bar_;
};

}  // namespace framework
