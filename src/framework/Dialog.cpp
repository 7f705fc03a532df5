/*
 * Carries a dialog from its template to its end. Create builds the window once, lets OnInitDialog
 * fill the controls, disables commands without a handler and shows the window; DoModal adds an
 * event loop on top. Button clicks and menu items meet in dispatchCommand, which looks up the
 * handler by id, and timers and lost focus are routed by id as well. EndDialog leads to done,
 * which stops the timers, runs OnDestroy once and releases the modal loop. Control classes must be
 * registered before Create, since the controls are made there.
 */
#include "framework/Dialog.h"

#include "framework/ControlFactory.h"
#include "framework/MenuBarKeys.h"
#include "framework/MenuFactory.h"
#include "platform/Fonts.h"
#include "platform/MessageBox.h"
#include "res/Resources.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace framework {

// Only a reference to the template is kept, so the template must outlive the dialog.
Dialog::Dialog(const res::DialogTemplate& dialogTemplate, QWidget* parent) : QDialog(parent), template_(dialogTemplate) {
    // The standard buttons end the dialog the standard way unless a dialog says otherwise.
    onCommand(IDOK, [this] { OnOK(); });
    onCommand(IDCANCEL, [this] { OnCancel(); });
}

Dialog::~Dialog() = default;

void Dialog::build() {
    // Create may run again on the same dialog; a second build would duplicate the controls and
    // their connections.
    if (built_) return;
    built_ = true;
    const QFont font = platform::dialogFont(QString::fromLatin1(template_.fontFamily), template_.fontPoints);
    units_ = baseUnitsOf(font);
    setWindowTitle(QString::fromLatin1(template_.caption));

    Qt::WindowFlags flags = (parentWidget() ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (template_.style & res::style::SysMenu) flags |= Qt::WindowSystemMenuHint;
    if (template_.style & res::style::MinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (template_.style & res::style::MaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    // Done before the window is shown, because changing the flags of a visible window hides it.
    setWindowFlags(flags);

    buildMenuBar();
    client_ = new QWidget(this);
    client_->setFont(font);
    const QRect clientRect = dialogUnitsToPixels(units_, 0, 0, template_.cx, template_.cy);
    // The menu bar lies above the client area, so its height moves the client down and is added to
    // the fixed window height, while template positions stay relative to the client.
    const int top = menuBar_ ? menuBar_->sizeHint().height() : 0;
    client_->setGeometry(0, top, clientRect.width(), clientRect.height());
    if (menuBar_) menuBar_->setGeometry(0, 0, clientRect.width(), top);

    controls_ = createControls(template_, units_, client_, controlClasses_);
    client_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(client_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showSystemMenu(client_->mapToGlobal(pos)); });
    for (auto& [id, widget] : controls_) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            connect(button, &QAbstractButton::clicked, this, [this, id = id] { dispatchCommand(id); });
        // Only line edits are watched here for the focus loss that eventFilter passes on.
        if (qobject_cast<QLineEdit*>(widget)) widget->installEventFilter(this);
    }
    if (!(template_.style & res::style::ThickFrame)) setFixedSize(clientRect.width(), clientRect.height() + top);
}

void Dialog::buildMenuBar() {
    // Without a menu id menuBar_ stays null, which build and disableUnboundCommands test for.
    if (template_.menuId == 0) return;
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    fillMenuBar(*menuBar_, res::menu(template_.menuId), [this](int id) { dispatchCommand(id); });
    new MenuBarKeys(this, menuBar_);
}

void Dialog::disableUnboundCommands() {
    // A command whose handler does not exist yet is shown unavailable rather than doing nothing.
    for (auto& [id, widget] : controls_)
        if (qobject_cast<QPushButton*>(widget) && id > 0 && !hasCommandHandler(id)) widget->setEnabled(false);
    if (!menuBar_) return;
    for (QAction* action : menuBar_->findChildren<QAction*>()) {
        // An action whose data is not a number leaves ok false and keeps its state.
        bool ok = false;
        const int id = action->data().toInt(&ok);
        if (ok && id > 0 && !hasCommandHandler(id)) action->setEnabled(false);
    }
}

int Dialog::DoModal() {
    // QDialog::exec would end at the first hide, and a dialog that waits in the tray
    // is hidden while it runs: only EndDialog ends this loop.
    setWindowModality(Qt::ApplicationModal);
    Create();
    // OnInitDialog may have ended the dialog already. That call to done found no loop to exit, so
    // a loop started now would have nothing left to end it.
    if (destroyed_) return result();
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop lives on this stack frame, so done must not find the pointer afterwards.
    modalLoop_ = nullptr;
    return result();
}

void Dialog::Create() {
    build();
    // Runs before unbound commands are disabled, so handlers registered during initialisation
    // count. It may also end the dialog, hence the destroyed_ test before show.
    OnInitDialog();
    disableUnboundCommands();
    if (!destroyed_ && !isVisible()) show();
}

void Dialog::EndDialog(int result) { done(result); }

void Dialog::done(int result) {
    // The base class stores the result and hides the window first, so result() is ready when
    // DoModal's loop exits.
    QDialog::done(result);
    if (destroyed_) return;
    // Set before OnDestroy runs, so ending the dialog again from there does not run it twice.
    destroyed_ = true;
    for (auto& [id, timer] : timers_) timer->stop();
    OnDestroy();
    if (modalLoop_) modalLoop_->exit();
}

void Dialog::accept() { OnOK(); }

// Qt calls this for Escape and for the window's close button, so both go through an OnCancel
// override.
void Dialog::reject() { OnCancel(); }

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::DoDataExchange(DataExchange&) {}

void Dialog::OnOK() {
    // A failed read leaves the dialog open, with the focus on the field at fault.
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::OnTimer(int) {}

QMenu* Dialog::GetSystemMenu() {
    if (!systemMenu_) {
        systemMenu_ = new QMenu(this);
        auto add = [this](const char* text, int id) {
            QAction* action = systemMenu_->addAction(QString::fromLatin1(text));
            action->setData(id);
        };
        if (template_.style & res::style::MinimizeBox) add("Mi&nimize", SC_MINIMIZE);
        add("&Close", SC_CLOSE);
        // The signal also covers items a dialog appends later: their data arrives as the id, or 0
        // if none was set.
        connect(systemMenu_, &QMenu::triggered, this, [this](QAction* action) { OnSysCommand(action->data().toInt()); });
    }
    return systemMenu_;
}

void Dialog::showSystemMenu(const QPoint& globalPos) { GetSystemMenu()->popup(globalPos); }

void Dialog::OnSysCommand(int id) {
    // The low four bits are ignored: 0xF063 masks to 0xF060 and counts as SC_CLOSE.
    if ((id & 0xFFF0) == SC_MINIMIZE) showMinimized();
    else if ((id & 0xFFF0) == SC_CLOSE) reject();
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier) {
        showSystemMenu(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    // A fresh object for each pass, so an earlier failure does not block this one.
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    if (!dx.failed()) return true;
    platform::messageBox(this, dx.failureMessage(), platform::MessageIcon::Warning);
    if (QWidget* field = GetDlgItem(dx.failedId())) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    }
    return false;
}

QWidget* Dialog::GetDlgItem(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void Dialog::SetTimer(int id, int milliseconds) {
    // The first use of an id creates an empty entry; later calls restart the same timer with the
    // new interval.
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // A coarse timer may fire a little early; counted ticks must each last their time.
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer.get(), &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(milliseconds);
}

void Dialog::KillTimer(int id) {
    // The timer is stopped but kept, so OnTimer can kill the timer that is calling it without
    // destroying it in mid-signal.
    if (auto it = timers_.find(id); it != timers_.end()) it->second->stop();
}

void Dialog::deliverTimerTick(int id) { OnTimer(id); }

bool Dialog::isTimerRunning(int id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

// A second handler for an id replaces the first, which is how a dialog overrides the OK and Cancel
// entries made in the constructor.
void Dialog::onCommand(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }

void Dialog::onKillFocus(int id, std::function<void()> handler) { killFocus_[id] = std::move(handler); }

void Dialog::dispatchCommand(int id) {
    if (auto it = commands_.find(id); it != commands_.end()) it->second();
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (auto& [id, widget] : controls_) {
            if (widget != watched) continue;
            if (auto it = killFocus_.find(id); it != killFocus_.end()) {
                // Run after the focus has moved, as a focus-loss notification does.
                QTimer::singleShot(0, this, [this, id = id] {
                    // Looked up again because this runs from the event loop later, when the
                    // handler may have changed or the dialog ended.
                    if (auto h = killFocus_.find(id); h != killFocus_.end() && !destroyed_) h->second();
                });
            }
            break;
        }
    }
    // The focus event is passed on, so the edit still handles it itself.
    return QDialog::eventFilter(watched, event);
}

}  // namespace framework
