/*
 * Turns bursts of Qt screen signals into single calls of the callback. The signals do no work
 * themselves but restart one shared timer; when it runs out, the screens are read afresh and
 * compared with the last snapshot, and the callback runs only if they differ.
 */
#include "platform/ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

// Long enough that the outputs of one xrandr call or one compositor reconfiguration arrive
// together, short enough that the picture follows well within two seconds.
constexpr int kSettleMs = 300;

std::vector<ScreenWatcher::Shape> currentShapes() {
    std::vector<ScreenWatcher::Shape> shapes;
    for (const QScreen* screen : QGuiApplication::screens())
        shapes.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio(), screen->orientation()});
    return shapes;
}

}  // namespace

ScreenWatcher::ScreenWatcher(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
    settled_.setSingleShot(true);
    settled_.setInterval(kSettleMs);
    connect(&settled_, &QTimer::timeout, this, [this] { settle(); });
    // start() on a running timer begins the wait again: signals at 0, 100 and 200 ms lead to one
    // settle() at about 500 ms.
    const auto restart = [this] { settled_.start(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, restart](QScreen* screen) {
        // The loop below reaches only the screens present now, so a later one must be connected
        // here.
        watch(screen);
        restart();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, restart);
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    shapes_ = currentShapes();
}

void ScreenWatcher::settle() {
    std::vector<Shape> now = currentShapes();
    // The order counts too: the same screens listed differently are a change.
    if (now == shapes_) return;
    shapes_ = std::move(now);
    changed_();
}

void ScreenWatcher::watch(QScreen* screen) {
    const auto restart = [this] { settled_.start(); };
    connect(screen, &QScreen::geometryChanged, this, restart);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, restart);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, restart);
    connect(screen, &QScreen::orientationChanged, this, restart);
}

}  // namespace platform
