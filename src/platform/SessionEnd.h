#pragma once
// The end of the session as it reaches a program on Linux: SIGTERM or SIGHUP at
// log-off and shutdown, and the session manager's request to save. None of them
// destroys the window, so what must survive is saved when they come.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace platform {

class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    /// Calls `save` when the session ends. After a signal the process then ends as
    /// that signal ends it; after a save request it goes on.
    explicit SessionEndWatcher(std::function<void()> save, QObject* parent = nullptr);
    ~SessionEndWatcher() override;

private:
    void onSignal();

    std::function<void()> save_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform
