// A stand-in for KDE Plasma's shell, which cannot run here. It owns
// org.kde.plasmashell on the session bus and runs each script handed to
// org.kde.PlasmaShell.evaluateScript in a JavaScript engine offering the same
// desktop scripting calls (desktops(), wallpaperPlugin, currentConfigGroup,
// writeConfig, print), then records the script and what it set as JSON.
//
// usage: plasma-shell-standin RECORD.json accept|locked DESKTOPS
// It writes "ready" on stdout once it owns the name.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

class Desktop : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString wallpaperPlugin MEMBER wallpaperPlugin)
    Q_PROPERTY(QStringList currentConfigGroup MEMBER currentConfigGroup)

public:
    Q_INVOKABLE void writeConfig(const QString& key, const QJSValue& value) {
        QJsonObject group = config.value(currentConfigGroup.join('/')).toObject();
        group.insert(key, value.isNumber() ? QJsonValue(value.toNumber()) : QJsonValue(value.toString()));
        config.insert(currentConfigGroup.join('/'), group);
    }

    QJsonObject record() const { return {{"wallpaperPlugin", wallpaperPlugin}, {"config", config}}; }

    QString wallpaperPlugin = "org.kde.image";
    QStringList currentConfigGroup;
    QJsonObject config;
};

class Printer : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void print(const QString& text) { output += text + '\n'; }
    QString output;
};

class Shell : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")

public:
    Shell(QString recordPath, bool locked, int desktopCount)
        : recordPath_(std::move(recordPath)), locked_(locked) {
        for (int i = 0; i < desktopCount; ++i) desktops_.push_back(std::make_unique<Desktop>());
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
        engine.globalObject().setProperty("__desktops", list);
        engine.globalObject().setProperty("__printer", engine.newQObject(&printer));
        engine.evaluate("function desktops() { return __desktops; }\n"
                        "function print(text) { __printer.print(String(text)); }");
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
        const QJsonObject record{{"scripts", QJsonArray::fromStringList(scripts_)}, {"desktops", desktops},
                                 {"lastError", error}, {"printed", printed}};
        QSaveFile file(recordPath_);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write(QJsonDocument(record).toJson());
        file.commit();
    }

    QString recordPath_;
    bool locked_;
    std::vector<std::unique_ptr<Desktop>> desktops_;
    QStringList scripts_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: plasma-shell-standin RECORD.json accept|locked DESKTOPS\n");
        return 2;
    }
    Shell shell(args[1], args[2] == "locked", args[3].toInt());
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
