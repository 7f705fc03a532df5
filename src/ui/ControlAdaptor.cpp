/*
 * Puts the window on the session bus and keeps listeners up to date. ControlService makes the
 * adaptor, then registers the object and last the name. Calls that report a status run a window
 * handler and pass its result through answer(), which picks the reply and publishes; the window's
 * stateChanged leads to publish() as well. That compares the live state with the values last told
 * and sends just the differences, holding Remaining back to about one a second.
 */
#include "ui/ControlAdaptor.h"

#include "core/ControlClient.h"
#include "engine/IniFile.h"
#include "ui/WallpaperDlg.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <string_view>

namespace ui {

namespace {

// Remaining changes each second while the count runs; the bus hears of it no more often.
constexpr int kRemainingEveryMs = 1000;

}  // namespace

// window_ has to be initialised first, because the getters that fill the other members read it.
// Starting from the live values, the first publish() reports only what has changed since.
ControlAdaptor::ControlAdaptor(CWallpaperDlg& window)
    : QDBusAbstractAdaptor(&window), window_(window), current_(current()), remaining_(remaining()), paused_(paused()),
      mode_(mode()) {
    remainingLater_.setSingleShot(true);
    connect(&remainingLater_, &QTimer::timeout, this, &ControlAdaptor::publish);
    connect(&window, &CWallpaperDlg::stateChanged, this, &ControlAdaptor::publish);
}

QString ControlAdaptor::current() const { return QString::fromStdString(window_.State().shownPicture); }

int ControlAdaptor::remaining() const { return window_.State().countdown.remaining(); }

bool ControlAdaptor::paused() const { return window_.State().countdown.paused(); }

QString ControlAdaptor::mode() const {
    const std::string_view name = engine::changeModeName(window_.State().settings.mode);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void ControlAdaptor::publish() {
    QVariantMap changed;
    const auto tell = [&changed](const char* name, auto& told, const auto& now) {
        if (told == now) return;
        told = now;
        changed.insert(QString::fromLatin1(name), QVariant::fromValue(now));
    };
    tell("Current", current_, current());
    tell("Paused", paused_, paused());
    tell("Mode", mode_, mode());
    if (remaining() != remaining_) {
        // With no Remaining told yet the full interval counts as passed, so the first change goes
        // out at once.
        const qint64 since = remainingTold_.isValid() ? remainingTold_.elapsed() : kRemainingEveryMs;
        if (since >= kRemainingEveryMs) {
            tell("Remaining", remaining_, remaining());
            remainingTold_.start();
        } else if (!remainingLater_.isActive()) {
            // Told at 0 ms and changed at 400, this waits 600; later changes leave the timer
            // running, and publish() then reads the value of that moment. If the timer fires a
            // little early, it is armed again for the rest.
            remainingLater_.start(static_cast<int>(kRemainingEveryMs - since));
        }
    }
    if (changed.isEmpty()) return;
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(core::kControlPath),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument names properties invalidated without a value; it is empty, as each change
    // carries its own.
    signal << QString::fromLatin1(core::kControlInterface) << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

// The handler has already run when its result arrives here, so State() is the state it left.
QString ControlAdaptor::answer(const base::Status& done, const QDBusMessage& call) {
    const QString line = QString::fromStdString(done.ok() ? window_.State().status : done.message());
    if (!done.ok()) {
        // Answered here, so Qt sends no ordinary reply after it.
        call.setDelayedReply(true);
        QDBusConnection::sessionBus().send(call.createErrorReply(QString::fromLatin1(core::kControlRefused), line));
    }
    // On success this signal leaves before the reply, which Qt sends once the slot returns.
    // Whatever stateChanged already published is not sent twice.
    publish();
    return line;
}

void ControlAdaptor::Next(const QDBusMessage& call, QString& status) { status = answer(window_.OnNextWallpaper(), call); }

void ControlAdaptor::Previous(const QDBusMessage& call, QString& status) {
    status = answer(window_.OnPreviousWallpaper(), call);
}

void ControlAdaptor::Pause(const QDBusMessage& call, QString& status) { status = answer(window_.OnPauseCountdown(), call); }

void ControlAdaptor::Resume(const QDBusMessage& call, QString& status) {
    status = answer(window_.OnResumeCountdown(), call);
}

void ControlAdaptor::Add(const QStringList& paths, const QDBusMessage& call, QString& status) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) names.push_back(path.toStdString());
    status = answer(window_.OnAddImages(names), call);
}

void ControlAdaptor::Show() { window_.OnTrayShow(); }

ControlService::ControlService(CWallpaperDlg& window) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        error_ = "no session bus: " + bus.lastError().message().toStdString();
        return;
    }
    // Owned by the window as its child, so the destructor below leaves it alone.
    new ControlAdaptor(window);
    registered_ = bus.registerObject(QString::fromLatin1(core::kControlPath), &window);
    if (!registered_) {
        error_ = "the object path is taken";
        return;
    }
    // Claimed last, so whoever finds the name finds the object there too; if the name is taken,
    // the object stays registered until the destructor.
    owned_ = bus.registerService(QString::fromLatin1(core::kControlService));
    if (!owned_) error_ = "the name " + std::string(core::kControlService) + " is taken";
}

ControlService::~ControlService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (owned_) bus.unregisterService(QString::fromLatin1(core::kControlService));
    if (registered_) bus.unregisterObject(QString::fromLatin1(core::kControlPath));
}

}  // namespace ui
