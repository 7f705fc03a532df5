#pragma once
// The window's controls on the session bus: the interface named by the application id, at the
// object path it spells, owned under it while the window runs. The adaptor only forwards to the
// window's handlers, and tells the bus when a property changes; data/dbus/com.orvellan.Trevanic.xml
// is its contract, and core/ControlClient the other end.

#include "base/Result.h"
#include "trevanic/BuildInfo.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <string>

namespace ui {

class CWallpaperDlg;

class ControlAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", TREVANIC_APP_ID)
    Q_PROPERTY(QString Current READ current)
    Q_PROPERTY(int Remaining READ remaining)
    Q_PROPERTY(bool Paused READ paused)
    Q_PROPERTY(QString Mode READ mode)

public:
    /// Made a child of `window`, whose object path then shows the interface.
    explicit ControlAdaptor(CWallpaperDlg& window);

    QString current() const;
    int remaining() const;
    bool paused() const;
    QString mode() const;

    /// Tells the bus (PropertiesChanged) which properties changed since it was last told; the time
    /// to the next change at most once a second.
    void publish();

public Q_SLOTS:
    // Each answers with the status line the call left (the out-argument `status`), or fails with
    // it. The message is the call itself (not part of the signature), which the error answers.
    void Next(const QDBusMessage& call, QString& status);
    void Previous(const QDBusMessage& call, QString& status);
    void Pause(const QDBusMessage& call, QString& status);
    void Resume(const QDBusMessage& call, QString& status);
    void Add(const QStringList& paths, const QDBusMessage& call, QString& status);
    /// Brings the window forward, from the tray if it is there: what a second start asks.
    void Show();

private:
    /// The status line; the error reply to `call` instead when `done` failed.
    QString answer(const base::Status& done, const QDBusMessage& call);

    CWallpaperDlg& window_;
    /// What the bus was last told.
    QString current_;
    int remaining_ = -1;
    bool paused_ = false;
    QString mode_;
    QElapsedTimer remainingTold_;
    QTimer remainingLater_;
};

/// Puts the window's controls on the session bus while it lives, and takes them off after.
class ControlService {
public:
    explicit ControlService(CWallpaperDlg& window);
    ~ControlService();
    ControlService(const ControlService&) = delete;
    ControlService& operator=(const ControlService&) = delete;

    /// Empty when the name is owned; else why not (no session bus, the name taken).
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool registered_ = false;
    bool owned_ = false;
};

}  // namespace ui
