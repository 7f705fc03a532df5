#include "platform/ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

// Long enough that the outputs of one xrandr call or one compositor reconfiguration arrive
// together, short enough that the picture follows well within two seconds.
constexpr int kSettleMs = 300;

}  // namespace

ScreenWatcher::ScreenWatcher(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed)) {
    settled_.setSingleShot(true);
    settled_.setInterval(kSettleMs);
    connect(&settled_, &QTimer::timeout, this, [this] { changed_(); });
    const auto restart = [this] { settled_.start(); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, restart](QScreen* screen) {
        watch(screen);
        restart();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, restart);
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

void ScreenWatcher::watch(QScreen* screen) {
    const auto restart = [this] { settled_.start(); };
    connect(screen, &QScreen::geometryChanged, this, restart);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, restart);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, restart);
    connect(screen, &QScreen::orientationChanged, this, restart);
}

}  // namespace platform
