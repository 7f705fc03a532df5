#include "platform/PortalFileChooser.h"

#include "platform/Text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDialog>
#include <QGuiApplication>
#include <QUrl>
#include <QWidget>

namespace platform::portal {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// Starting the portal on demand takes a few seconds on a slow machine the first time.
constexpr int kStartTimeoutMs = 10000;

// A filter as the portal takes it: its name and rules, each rule a glob pattern (type 0).
struct PatternRule {
    uint type = 0;
    QString pattern;
};
struct NamedFilter {
    QString name;
    QList<PatternRule> rules;
};

QDBusArgument& operator<<(QDBusArgument& arg, const PatternRule& rule) {
    arg.beginStructure();
    arg << rule.type << rule.pattern;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, PatternRule& rule) {
    arg.beginStructure();
    arg >> rule.type >> rule.pattern;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const NamedFilter& filter) {
    arg.beginStructure();
    arg << filter.name << filter.rules;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, NamedFilter& filter) {
    arg.beginStructure();
    arg >> filter.name >> filter.rules;
    arg.endStructure();
    return arg;
}

// The portal matches patterns exactly as written, so each ASCII letter is offered in both cases:
// "*.JPG" becomes "*.[jJ][pP][gG]" and still finds "photo.jpg".
QString eitherCase(const QString& pattern) {
    QString out;
    for (const QChar c : pattern) {
        const char ascii = c.toLatin1();
        if (!((ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z'))) {
            out += c;
            continue;
        }
        out += QLatin1Char('[');
        out += c.toLower();
        out += c.toUpper();
        out += QLatin1Char(']');
    }
    return out;
}

QList<NamedFilter> portalFilters(const std::vector<FileFilter>& filters) {
    QList<NamedFilter> out;
    for (const FileFilter& filter : filters) {
        NamedFilter named{toQString(filter.text), {}};
        for (const QString& pattern : toQString(filter.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            named.rules << PatternRule{0, eitherCase(pattern)};
        if (!named.rules.isEmpty()) out << named;  // the portal refuses a filter without rules
    }
    return out;
}

QVariantMap callOptions(const ChooserRequest& request, const QString& token) {
    static const bool registered = [] {
        qDBusRegisterMetaType<PatternRule>();
        qDBusRegisterMetaType<QList<PatternRule>>();
        qDBusRegisterMetaType<NamedFilter>();
        qDBusRegisterMetaType<QList<NamedFilter>>();
        return true;
    }();
    (void)registered;
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    if (request.kind == ChooserRequest::Kind::Open) options.insert(QStringLiteral("multiple"), request.multiple);
    const QList<NamedFilter> filters = portalFilters(request.filters);
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.front()));
    }
    // A path as bytes with a terminating NUL. Portals before the chooser's version 4 take it
    // only when saving and leave opening where the desktop likes.
    if (!request.folder.empty())
        options.insert(QStringLiteral("current_folder"),
                       QByteArray(request.folder.data(), static_cast<qsizetype>(request.folder.size())).append('\0'));
    return options;
}

// Only an X11 window can be named to the portal: a Wayland one needs a handle exported through
// a protocol (xdg-foreign) that Qt does not offer to programs. Unnamed, the dialog stands alone.
QString parentWindowId(QWidget* parent) {
    if (!parent || QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    return QStringLiteral("x11:") + QString::number(parent->window()->winId(), 16);
}

bool askBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(kService)) {
        const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
        if (!activatable.isValid() || !activatable.value().contains(kService)) return false;
    }
    // Starts a portal that is only activatable; fails where no back end of it chooses files.
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kChooser << QStringLiteral("version");
    return bus.call(get, QDBus::Block, kStartTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool g_refused = false;

}  // namespace

// Kept off screen while the portal's dialog is up: as for any modal dialog, Qt keeps the
// program's windows from input and runs the event loop until the portal answers.
class PortalWait final : public QDialog {
    Q_OBJECT
public:
    explicit PortalWait(QWidget* parent) : QDialog(parent) {
        setAttribute(Qt::WA_DontShowOnScreen);
    }
    ChooserAnswer answer;

public slots:
    void onResponse(uint response, const QVariantMap& results) {
        answer.outcome = response == 0 ? ChooserAnswer::Outcome::Chosen : ChooserAnswer::Outcome::Cancelled;
        for (const QString& uri : results.value(QStringLiteral("uris")).toStringList())
            if (const QUrl url(uri); url.isLocalFile()) answer.paths.push_back(fromQString(url.toLocalFile()));
        if (answer.paths.empty()) answer.outcome = ChooserAnswer::Outcome::Cancelled;
        accept();
    }
    void fail(const QString& message) {
        answer.outcome = ChooserAnswer::Outcome::Failed;
        answer.error = fromQString(message);
        reject();
    }
};

bool fileChooserAvailable() {
    static const bool available = askBus();
    return available && !g_refused;
}

ChooserAnswer choose(QWidget* parent, const ChooserRequest& request) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    static int serial = 0;
    const QString token = QStringLiteral("trevanic%1").arg(++serial);
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    QString handle = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;

    PortalWait wait(parent);
    const char* const slot = SLOT(onResponse(uint, QVariantMap));
    // Listening before the call, since the answer may come before the call returns.
    bus.connect(kService, handle, kRequest, QStringLiteral("Response"), &wait, slot);
    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, kChooser,
        request.kind == ChooserRequest::Kind::Open ? QStringLiteral("OpenFile") : QStringLiteral("SaveFile"));
    call << parentWindowId(parent) << toQString(request.title) << callOptions(request, token);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &wait);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &wait, [&](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        if (reply.isError()) {
            wait.fail(reply.error().message());
            return;
        }
        // Portals older than the request's naming rule answer on a path of their own.
        if (const QString given = reply.value().path(); given != handle) {
            bus.disconnect(kService, handle, kRequest, QStringLiteral("Response"), &wait, slot);
            handle = given;
            bus.connect(kService, handle, kRequest, QStringLiteral("Response"), &wait, slot);
        }
    });
    wait.exec();
    bus.disconnect(kService, handle, kRequest, QStringLiteral("Response"), &wait, slot);
    if (wait.answer.outcome == ChooserAnswer::Outcome::Failed) g_refused = true;
    return wait.answer;
}

}  // namespace platform::portal

#include "PortalFileChooser.moc"
