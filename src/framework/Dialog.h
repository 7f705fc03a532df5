#pragma once
// A dialog built from a template: its controls addressed by id, its commands
// dispatched to handlers (a button and a menu item share one), window timers by id,
// the data exchange, and the modal run that ends with OK or Cancel.

#include "framework/ControlCheck.h"
#include "framework/ControlFactory.h"
#include "framework/DataExchange.h"
#include "framework/DialogUnits.h"
#include "res/Template.h"

#include <QDialog>
#include <functional>
#include <map>
#include <memory>

class QEventLoop;
class QMenu;
class QMenuBar;
class QTimer;

namespace framework {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int SC_MINIMIZE = 0xF020;
inline constexpr int SC_CLOSE = 0xF060;

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(const res::DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    ~Dialog() override;

    /// Builds the window, initialises it and runs it modally; returns how it ended.
    int DoModal();
    /// Builds and initialises the window and shows it without a modal loop.
    void Create();
    /// Ends the dialog with `result`; the window goes away and OnDestroy runs.
    void EndDialog(int result);
    /// The standard OK (read, validate, then end) and Cancel (end without reading).
    void accept() override;
    void reject() override;

    /// Reads the controls into the members (true) or writes the members into the
    /// controls (false). Reading that fails shows why, focuses the field and returns false.
    bool UpdateData(bool saveAndValidate = true);

    QWidget* GetDlgItem(int id) const;
    /// Control `id` as a T. A missing control or one of another kind is reported as
    /// checkedControl says, and gives null.
    template <typename T>
    T* item(int id) const {
        return static_cast<T*>(checkedControl(id, GetDlgItem(id), kindOf<T>()));
    }
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }
    const BaseUnits& baseUnits() const { return units_; }
    const res::DialogTemplate& dialogTemplate() const { return template_; }

    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool isTimerRunning(int id) const;
    /// One tick of timer `id` now, as the timer gives it.
    void deliverTimerTick(int id);

    /// The window menu: Minimize and Close, plus whatever the dialog appends. Linux
    /// window managers keep their title-bar menu to themselves, so this one opens on
    /// a right click on the dialog's background and with Alt+Space.
    QMenu* GetSystemMenu();
    /// Opens the window menu at `globalPos`.
    void showSystemMenu(const QPoint& globalPos);

    /// Runs the handler of command `id`, as the button or menu item would.
    void dispatchCommand(int id);
    bool hasCommandHandler(int id) const { return commands_.count(id) != 0; }

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnTimer(int id);
    virtual void OnDestroy() {}
    /// A window-menu command; the default minimises (SC_MINIMIZE) or cancels (SC_CLOSE).
    virtual void OnSysCommand(int id);

    /// Controls of `kind` are made by `maker` (before the window is built).
    void registerControlClass(res::ControlKind kind, ControlMaker maker) { controlClasses_[kind] = maker; }
    void onCommand(int id, std::function<void()> handler);
    void onKillFocus(int id, std::function<void()> handler);

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void buildMenuBar();
    void disableUnboundCommands();

    const res::DialogTemplate& template_;
    BaseUnits units_;
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* systemMenu_ = nullptr;
    ControlClasses controlClasses_;
    std::map<int, QWidget*> controls_;
    std::map<int, std::function<void()>> commands_;
    std::map<int, std::function<void()>> killFocus_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
    QEventLoop* modalLoop_ = nullptr;
    bool built_ = false;
    bool destroyed_ = false;
};

}  // namespace framework
