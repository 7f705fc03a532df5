#include "ui/ControlAdaptor.h"

#include "core/ControlClient.h"
#include "engine/IniFile.h"
#include "ui/WallpaperDlg.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <string_view>

namespace ui {

ControlAdaptor::ControlAdaptor(CWallpaperDlg& window) : QDBusAbstractAdaptor(&window), window_(window) {}

QString ControlAdaptor::current() const { return QString::fromStdString(window_.State().shownPicture); }

int ControlAdaptor::remaining() const { return window_.State().countdown.remaining(); }

bool ControlAdaptor::paused() const { return window_.State().countdown.paused(); }

QString ControlAdaptor::mode() const {
    const std::string_view name = engine::changeModeName(window_.State().settings.mode);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString ControlAdaptor::answer(const base::Status& done, const QDBusMessage& call) {
    const QString line = QString::fromStdString(done.ok() ? window_.State().status : done.message());
    if (!done.ok()) {
        // Answered here, so Qt sends no ordinary reply after it.
        call.setDelayedReply(true);
        QDBusConnection::sessionBus().send(call.createErrorReply(QString::fromLatin1(core::kControlRefused), line));
    }
    return line;
}

QString ControlAdaptor::Next(const QDBusMessage& call) { return answer(window_.OnNextWallpaper(), call); }

QString ControlAdaptor::Previous(const QDBusMessage& call) { return answer(window_.OnPreviousWallpaper(), call); }

QString ControlAdaptor::Pause(const QDBusMessage& call) { return answer(window_.OnPauseCountdown(), call); }

QString ControlAdaptor::Resume(const QDBusMessage& call) { return answer(window_.OnResumeCountdown(), call); }

QString ControlAdaptor::Add(const QStringList& paths, const QDBusMessage& call) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) names.push_back(path.toStdString());
    return answer(window_.OnAddImages(names), call);
}

ControlService::ControlService(CWallpaperDlg& window) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        error_ = "no session bus: " + bus.lastError().message().toStdString();
        return;
    }
    new ControlAdaptor(window);
    registered_ = bus.registerObject(QString::fromLatin1(core::kControlPath), &window);
    if (!registered_) {
        error_ = "the object path is taken";
        return;
    }
    owned_ = bus.registerService(QString::fromLatin1(core::kControlService));
    if (!owned_) error_ = "the name " + std::string(core::kControlService) + " is taken";
}

ControlService::~ControlService() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (owned_) bus.unregisterService(QString::fromLatin1(core::kControlService));
    if (registered_) bus.unregisterObject(QString::fromLatin1(core::kControlPath));
}

}  // namespace ui
