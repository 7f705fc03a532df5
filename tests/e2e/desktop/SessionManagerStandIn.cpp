// A stand-in for the session manager of a GNOME-style session, which a desktop's
// settings daemon waits for before it draws: it owns org.gnome.SessionManager on the
// session bus, says the session is running and registers every client.
//
// usage: session-manager-standin
// It writes "ready" on stdout once it owns the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>

#include <cstdio>

namespace {

class SessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")

public slots:
    bool IsSessionRunning() { return true; }
    QDBusObjectPath RegisterClient(const QString&, const QString&) {
        return QDBusObjectPath("/org/gnome/SessionManager/Client" + QString::number(++clients_));
    }

private:
    int clients_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SessionManager manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/org/gnome/SessionManager", &manager, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.gnome.SessionManager")) {
        std::fprintf(stderr, "cannot own org.gnome.SessionManager\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "SessionManagerStandIn.moc"
