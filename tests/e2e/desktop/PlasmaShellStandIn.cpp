// A stand-in for KDE Plasma's shell, for what the real one cannot show here. It owns
// org.kde.plasmashell on the session bus and runs each script handed to
// org.kde.PlasmaShell.evaluateScript in a JavaScript engine offering the same
// desktop scripting calls (desktops(), screenGeometry(), a desktop's screen,
// wallpaperPlugin, currentConfigGroup, readConfig, writeConfig, print), then records
// the scripts, what they printed and what they set as JSON.
//
// usage: plasma-shell-standin RECORD.json accept|locked|stale|noscreens DESKTOPS
// Desktop i is on screen i, of 64 x 48 pixels less 16 x 12 for each screen before it,
// side by side. "stale" keeps every Image a script writes from being stored, as a shell
// that does not take the change; "noscreens" offers no screenGeometry(). It writes
// "ready" on stdout once it owns the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

QRect screenRect(int screen) {
    int x = 0;
    for (int i = 0; i < screen; ++i) x += 64 - 16 * i;
    return {x, 0, 64 - 16 * screen, 48 - 12 * screen};
}

class Desktop : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString wallpaperPlugin MEMBER wallpaperPlugin)
    Q_PROPERTY(QStringList currentConfigGroup MEMBER currentConfigGroup)
    Q_PROPERTY(int screen MEMBER screen)

public:
    Desktop(int screenNumber, bool stale) : screen(screenNumber), stale_(stale) {}

    Q_INVOKABLE void writeConfig(const QString& key, const QJSValue& value) {
        if (stale_ && key == "Image") return;
        QJsonObject group = config.value(currentConfigGroup.join('/')).toObject();
        group.insert(key, value.isNumber() ? QJsonValue(value.toNumber()) : QJsonValue(value.toString()));
        config.insert(currentConfigGroup.join('/'), group);
    }

    Q_INVOKABLE QJSValue readConfig(const QString& key, const QJSValue& fallback) const {
        const QJsonValue value = config.value(currentConfigGroup.join('/')).toObject().value(key);
        if (value.isUndefined()) return fallback;
        return value.isDouble() ? QJSValue(value.toDouble()) : QJSValue(value.toString());
    }

    QJsonObject record() const { return {{"wallpaperPlugin", wallpaperPlugin}, {"config", config}}; }

    QString wallpaperPlugin = "org.kde.image";
    QStringList currentConfigGroup;
    QJsonObject config;
    int screen = 0;

private:
    bool stale_;
};

class Screens : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QJsonObject geometry(int screen) const {
        const QRect r = screenRect(screen);
        return {{"x", r.x()}, {"y", r.y()}, {"width", r.width()}, {"height", r.height()}};
    }
};

class Printer : public QObject {
    Q_OBJECT
public:
    // As Plasma's own print(): no line end of its own.
    Q_INVOKABLE void print(const QString& text) { output += text; }
    QString output;
};

class Shell : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

public:
    Shell(QString recordPath, const QString& mode, int desktopCount)
        : recordPath_(std::move(recordPath)), locked_(mode == "locked"), screenless_(mode == "noscreens") {
        for (int i = 0; i < desktopCount; ++i) desktops_.push_back(std::make_unique<Desktop>(i, mode == "stale"));
    }

public Q_SLOTS:
    QString evaluateScript(const QString& script) {
        scripts_.append(script);
        if (locked_) {
            // What the shell answers when the user has locked the widgets.
            sendErrorReply(QDBusError::Failed, QStringLiteral("Widgets are locked"));
            save({}, {});
            return {};
        }
        QJSEngine engine;
        Printer printer;
        QJSValue list = engine.newArray(static_cast<uint>(desktops_.size()));
        for (std::size_t i = 0; i < desktops_.size(); ++i) {
            QJSEngine::setObjectOwnership(desktops_[i].get(), QJSEngine::CppOwnership);
            list.setProperty(static_cast<quint32>(i), engine.newQObject(desktops_[i].get()));
        }
        QJSEngine::setObjectOwnership(&printer, QJSEngine::CppOwnership);
        QJSEngine::setObjectOwnership(&screens_, QJSEngine::CppOwnership);
        engine.globalObject().setProperty("__desktops", list);
        engine.globalObject().setProperty("__printer", engine.newQObject(&printer));
        engine.globalObject().setProperty("__screens", engine.newQObject(&screens_));
        engine.evaluate("function desktops() { return __desktops; }\n"
                        "function print(text) { __printer.print(String(text)); }");
        if (!screenless_) engine.evaluate("function screenGeometry(screen) { return __screens.geometry(screen); }");
        const QJSValue result = engine.evaluate(script);
        if (result.isError()) {
            const QString message = result.toString();
            save(message, printer.output);
            sendErrorReply(QDBusError::Failed, message);
            return {};
        }
        save({}, printer.output);
        return printer.output;
    }

private:
    void save(const QString& error, const QString& printed) {
        QJsonArray desktops;
        for (const auto& d : desktops_) desktops.append(d->record());
        printed_.append(printed);
        const QJsonObject record{{"scripts", QJsonArray::fromStringList(scripts_)}, {"desktops", desktops},
                                 {"lastError", error}, {"printed", QJsonArray::fromStringList(printed_)}};
        QSaveFile file(recordPath_);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(QJsonDocument(record).toJson());
        file.commit();
    }

    QString recordPath_;
    bool locked_;
    bool screenless_;
    std::vector<std::unique_ptr<Desktop>> desktops_;
    Screens screens_;
    QStringList scripts_;
    QStringList printed_;  // what each script printed, in turn
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: plasma-shell-standin RECORD.json accept|locked|stale|noscreens DESKTOPS\n");
        return 2;
    }
    Shell shell(args[1], args[2], args[3].toInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/PlasmaShell", &shell, QDBusConnection::ExportAllSlots) ||
        !bus.registerService("org.kde.plasmashell")) {
        std::fprintf(stderr, "cannot take org.kde.plasmashell: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "PlasmaShellStandIn.moc"
