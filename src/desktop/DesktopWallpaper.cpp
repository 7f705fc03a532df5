#include "desktop/DesktopWallpaper.h"

#include "base/Environment.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "desktop/DesktopDetection.h"
#include "desktop/ComposedPictures.h"
#include "desktop/FreshPicture.h"
#include "desktop/GSettingsDesktopBackend.h"
#include "desktop/KdeBackend.h"
#include "desktop/PcmanfmBackend.h"
#include "desktop/SessionBus.h"
#include "desktop/SwayBackend.h"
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
        case DesktopKind::Wlroots: {
            // sway draws the wallpaper itself when asked over its IPC; other compositors need our swaybg.
            const std::string swaySocket = environment("SWAYSOCK");
            if (!swaySocket.empty() && SwayBackend::answers(swaySocket)) return std::make_unique<SwayBackend>(swaySocket);
            return std::make_unique<WlrootsBackend>();
        }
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

namespace {

std::unique_ptr<WallpaperBackend> runningBackend(base::Status& why) {
    const DesktopChoice choice = chooseRunningDesktop();
    if (!choice.kind.ok()) {
        why = base::fail(choice.kind.message());
        return nullptr;
    }
    return makeBackend(choice.kind.value());
}

// A change is done only once the desktop, asked where it can be, shows what it was handed.
base::Status readBack(WallpaperBackend& backend, const std::vector<std::string>& handed) {
    const std::string instead = backend.shownInstead(handed);
    if (instead.empty()) return {};
    return base::fail(backend.desktopName() + " shows " + instead + " instead of the new picture");
}

// Hands a desktop that reads pictures from files the pictures composed for its monitors, or
// (where its monitors cannot be read or the pictures not written) the bitmap itself under a
// new name, as the desktop scales it. A picture that cannot be drawn is no picture to hand.
base::Status handPictures(WallpaperBackend& backend, const std::string& source, engine::Placement placement) {
    const std::string folder = base::paths::cacheFolder();
    const base::Result<std::vector<Monitor>> monitors = backend.monitors();
    base::Result<std::vector<std::string>> composed = monitors.failure();
    if (monitors.ok() && !canvasFor(monitors.value(), backend.handing()).parts.empty()) {
        const base::Result<Composition> drawn =
            composePictures(source, monitors.value(), backend.handing(), placement, backend.backgroundColour());
        if (!drawn.ok()) return drawn.failure();
        composed = writeComposition(drawn.value(), folder);
    }
    std::vector<std::string> handed;
    base::Status shown;
    if (composed.ok()) {
        handed = std::move(composed).value();
        shown = backend.showComposed(handed, monitors.value());
    } else {
        const base::Result<std::string> fresh = publishFreshPicture(source, folder);
        if (!fresh.ok()) return fresh.failure();
        handed = {fresh.value()};
        shown = backend.apply(fresh.value(), placement);
    }
    if (!shown.ok()) {
        for (const std::string& path : handed) ::unlink(path.c_str());  // a refused name is not kept at all
        return shown;
    }
    // The new names are kept while the desktop shows them. When it says it shows something
    // else, which of them it draws is not known: none is removed.
    if (base::Status asked = readBack(backend, handed); !asked.ok()) return asked;
    removeOtherPictures(folder, handed);
    return {};
}

}  // namespace

base::Status setDesktopWallpaper(const std::string& bmpPath, engine::Placement placement) {
    base::Status why;
    const auto backend = runningBackend(why);
    if (!backend) return why;
    if (bmpPath.empty()) {
        base::Status blanked = backend->apply({}, placement);
        // Nothing of ours is shown now, so nothing is composed again when monitors change.
        if (blanked.ok() && backend->handing() != Handing::Itself) removeOtherPictures(base::paths::cacheFolder(), {});
        return blanked;
    }

    const std::string source = absolute(bmpPath);
    if (base::Status canRead = readable(source); !canRead.ok()) return canRead;
    if (backend->handing() != Handing::Itself) return handPictures(*backend, source, placement);
    if (base::Status shown = backend->apply(source, placement); !shown.ok()) return shown;
    return readBack(*backend, {});
}

base::Result<bool> showWallpaperAgain(const std::string& bmpPath, engine::Placement placement) {
    base::Status why;
    const auto backend = runningBackend(why);
    if (!backend) return why.failure();
    const std::vector<std::string> shown =
        backend->handing() == Handing::Itself ? std::vector<std::string>{} : publishedPictures(base::paths::cacheFolder());
    if (backend->handing() != Handing::Itself && shown.empty()) return false;
    if (!backend->shownInstead(shown).empty()) return false;  // the user chose another picture since
    if (base::Status again = setDesktopWallpaper(bmpPath, placement); !again.ok()) return again.failure();
    return true;
}

}  // namespace desktop
