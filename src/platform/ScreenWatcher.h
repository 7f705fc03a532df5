#pragma once
// The monitors as the window system tells the program about them: one added or removed,
// moved, set to another size, turned or scaled. The changes of one rearrangement come in a
// burst; they are taken together once the monitors have been still for a moment.

#include <QObject>
#include <QTimer>

#include <functional>

class QScreen;

namespace platform {

class ScreenWatcher : public QObject {
public:
    /// Calls `changed` a moment after the monitors have changed, once for each rearrangement.
    explicit ScreenWatcher(std::function<void()> changed, QObject* parent = nullptr);

private:
    void watch(QScreen* screen);

    std::function<void()> changed_;
    QTimer settled_;
};

}  // namespace platform
