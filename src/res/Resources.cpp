#include "res/Resources.h"

#include "res/ResourceIds.h"
#include "res/Templates.h"

#include <QFile>
#include <cstdlib>

// The icons are compiled into this static library; Qt finds them only once registered.
static void registerCompiledResources() { Q_INIT_RESOURCE(resources); }

namespace res {

const DialogTemplate& dialog(int id) {
    switch (id) {
        case ids::MainDialog: return kMainDialog;
        case ids::AboutDialog: return kAboutDialog;
        case ids::OptionsDialog: return kOptionsDialog;
    }
    std::abort();  // only the program's own numbers are ever asked for
}

const MenuTemplate& menu(int id) {
    switch (id) {
        case ids::MainMenu: return kMainMenu;
        case ids::TrayMenu: return kTrayMenu;
    }
    std::abort();
}

QString loadString(int id) {
    switch (id) {
        case ids::AboutItemText: return QStringLiteral("&About Wallpaper...");
    }
    return {};
}

QIcon icon(int id) { return namedIcon(QString::number(id).toLatin1().constData()); }

QIcon namedIcon(const char* name) {
    static const bool registered = (registerCompiledResources(), true);
    (void)registered;
    const QString path = QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace res
