#include "desktop/DesktopWallpaper.h"

#include "base/Environment.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "desktop/DesktopDetection.h"
#include "desktop/FreshPicture.h"
#include "desktop/GSettingsDesktopBackend.h"
#include "desktop/KdeBackend.h"
#include "desktop/PcmanfmBackend.h"
#include "desktop/SessionBus.h"
#include "desktop/WlrootsBackend.h"
#include "desktop/X11RootBackend.h"
#include "desktop/XfceBackend.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace desktop {

namespace {

using base::environment;

std::vector<std::string> installedSchemas() {
    std::vector<std::string> found;
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return found;
    for (const auto& id : backgroundSchemaIds()) {
        if (GSettingsSchema* schema = g_settings_schema_source_lookup(source, id.c_str(), TRUE)) {
            found.push_back(id);
            g_settings_schema_unref(schema);
        }
    }
    return found;
}

std::vector<std::string> ownedDesktopBusNames() {
    std::vector<std::string> found;
    if (!sessionBusKnown()) return found;
    SessionBus bus;
    if (!bus.open().ok()) return found;
    const auto owned = bus.ownedNames();
    for (const auto& name : desktopBusNames())
        if (std::find(owned.begin(), owned.end(), name) != owned.end()) found.push_back(name);
    return found;
}

// The environment first; the bus and the schemas are asked only when it does not decide.
DesktopChoice chooseRunningDesktop() {
    DesktopSignals observed;
    observed.override_ = environment("TREVANIC_DESKTOP");
    observed.currentDesktop = environment("XDG_CURRENT_DESKTOP");
    observed.desktopSession = environment("DESKTOP_SESSION");
    observed.swaySocket = environment("SWAYSOCK");
    observed.waylandDisplay = environment("WAYLAND_DISPLAY");
    observed.x11Display = environment("DISPLAY");
    DesktopChoice choice = chooseDesktop(observed);
    if (!choice.needsProbes) return choice;
    observed.probed = true;
    observed.ownedBusNames = ownedDesktopBusNames();
    observed.installedSchemas = installedSchemas();
    return chooseDesktop(observed);
}

std::unique_ptr<WallpaperBackend> makeBackend(DesktopKind kind) {
    switch (kind) {
        case DesktopKind::BareX11: return std::make_unique<X11RootBackend>();
        case DesktopKind::Gnome: return std::make_unique<GSettingsDesktopBackend>(kGnomeBackground);
        case DesktopKind::Cinnamon: return std::make_unique<GSettingsDesktopBackend>(kCinnamonBackground);
        case DesktopKind::Mate: return std::make_unique<GSettingsDesktopBackend>(kMateBackground);
        case DesktopKind::Xfce: return std::make_unique<XfceBackend>();
        case DesktopKind::Kde: return std::make_unique<KdeBackend>();
        case DesktopKind::Wlroots: return std::make_unique<WlrootsBackend>();
        case DesktopKind::Lxde: return std::make_unique<PcmanfmBackend>(PcmanfmBackend::Flavour::Gtk);
        case DesktopKind::Lxqt: return std::make_unique<PcmanfmBackend>(PcmanfmBackend::Flavour::Qt);
    }
    return nullptr;
}

// Desktops resolve names against their own working folder, not ours.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd) return path;
    std::string result = std::string(cwd) + "/" + path;
    std::free(cwd);
    return result;
}

base::Status readable(const std::string& path) {
    if (const base::Result<base::Fd> opened = base::openRegularFile(path); !opened.ok())
        return base::fail("Cannot read the wallpaper: " + opened.message());
    return {};
}

}  // namespace

DesktopDescription describeDesktop() {
    const DesktopChoice choice = chooseRunningDesktop();
    if (!choice.kind.ok()) return {choice.kind.failure(), choice.evidence};
    return {std::string(desktopKindName(choice.kind.value())), choice.evidence};
}

base::Status setDesktopWallpaper(const std::string& bmpPath, engine::Placement placement) {
    const DesktopChoice choice = chooseRunningDesktop();
    if (!choice.kind.ok()) return base::fail(choice.kind.message());
    const auto backend = makeBackend(choice.kind.value());
    if (bmpPath.empty()) return backend->apply({}, placement);

    const std::string source = absolute(bmpPath);
    if (base::Status canRead = readable(source); !canRead.ok()) return canRead;
    if (!backend->readsPictureByName()) return backend->apply(source, placement);

    const std::string folder = base::paths::cacheFolder();
    const base::Result<std::string> fresh = publishFreshPicture(source, folder);
    if (!fresh.ok()) return fresh.failure();
    base::Status result = backend->apply(fresh.value(), placement);
    // The new name is kept while the desktop shows it; a refused one is not kept at all.
    if (result.ok()) removeOtherPictures(folder, fresh.value());
    else ::unlink(fresh.value().c_str());
    return result;
}

}  // namespace desktop
