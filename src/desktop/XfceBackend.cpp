#include "desktop/XfceBackend.h"

#include "desktop/SessionBus.h"
#include "desktop/XScreenInfo.h"

#include <regex>

namespace desktop {
namespace {

constexpr const char* kService = "org.xfce.Xfconf";
constexpr const char* kPath = "/org/xfce/Xfconf";
constexpr const char* kInterface = "org.xfce.Xfconf";
constexpr const char* kChannel = "xfce4-desktop";
constexpr int kTimeoutMs = 10000;

bool isMissingError(const std::string& remoteName) {
    return remoteName == "org.xfce.Xfconf.Error.PropertyNotFound" ||
           remoteName == "org.xfce.Xfconf.Error.ChannelNotFound";
}

// The names below /backdrop; an empty list when nothing was ever set there.
base::Result<std::vector<std::string>> readBackdropNames(SessionBus& bus) {
    const auto called = bus.call(kService, kPath, kInterface, "GetAllProperties",
                                 g_variant_new("(ss)", kChannel, "/backdrop"), "(a{sv})", kTimeoutMs);
    std::vector<std::string> names;
    if (!called.ok()) {
        if (isMissingError(called.code())) return names;
        return base::fail("XFCE's settings service (xfconf) did not answer: " + called.message());
    }
    GVariant* reply = called.value();
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(a{sv})", &iter);
    const gchar* name = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(iter, "{&sv}", &name, &value)) {
        names.emplace_back(name);
        g_variant_unref(value);
    }
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return names;
}

// Folders for each connected output and workspace, as xfdesktop names them.
base::Result<std::vector<std::string>> newBackdropFolders() {
    const base::Result<XScreenInfo> screen = readXScreenInfo();
    if (!screen.ok() || screen->connectedOutputs.empty())
        return base::fail("XFCE has no background settings yet and the connected monitors cannot be found" +
                          (screen.ok() ? std::string() : ": " + screen.message()));
    std::vector<std::string> folders;
    for (const auto& output : screen->connectedOutputs)
        for (int workspace = 0; workspace < screen->workspaces; ++workspace)
            folders.push_back("/backdrop/screen0/monitor" + output + "/workspace" + std::to_string(workspace));
    return folders;
}

base::Status setProperty(SessionBus& bus, const std::string& property, GVariant* value) {
    const auto called = bus.call(kService, kPath, kInterface, "SetProperty",
                                 g_variant_new("(ssv)", kChannel, property.c_str(), value), nullptr, kTimeoutMs);
    if (!called.ok()) return base::fail("XFCE refused to set " + property + ": " + called.message());
    g_variant_unref(called.value());
    return {};
}

}  // namespace

std::vector<std::string> xfceBackdropFolders(const std::vector<std::string>& propertyNames) {
    static const std::regex lastImage("^(/backdrop/screen[0-9]+/monitor[^/]+/workspace[0-9]+)/last-image$");
    std::vector<std::string> folders;
    std::smatch match;
    for (const auto& name : propertyNames)
        if (std::regex_match(name, match, lastImage)) folders.push_back(match[1]);
    return folders;
}

int xfceImageStyle(bool blank, engine::Placement placement) {
    if (blank) return 0;
    switch (placement) {
        case engine::Placement::Centered: return 1;
        case engine::Placement::Tiled: return 2;
        case engine::Placement::Stretched: break;
    }
    return 3;
}

base::Status XfceBackend::apply(const std::string& picturePath, engine::Placement placement) {
    const bool blank = picturePath.empty();
    // D-Bus strings are UTF-8: another byte sequence would name a different file.
    if (!blank && !g_utf8_validate(picturePath.data(), static_cast<gssize>(picturePath.size()), nullptr))
        return base::fail("The picture's path " + picturePath + " is not valid UTF-8, which XFCE cannot store");
    SessionBus bus;
    if (base::Status opened = bus.open(); !opened.ok()) return opened;

    const base::Result<std::vector<std::string>> names = readBackdropNames(bus);
    if (!names.ok()) return names.failure();
    base::Result<std::vector<std::string>> folders = xfceBackdropFolders(names.value());
    if (folders->empty()) folders = newBackdropFolders();
    if (!folders.ok()) return folders.failure();

    const int style = xfceImageStyle(blank, placement);
    for (const auto& folder : folders.value()) {
        if (!blank) {
            if (base::Status set = setProperty(bus, folder + "/last-image", g_variant_new_string(picturePath.c_str()));
                !set.ok())
                return set;
        }
        if (base::Status set = setProperty(bus, folder + "/image-style", g_variant_new_int32(style)); !set.ok())
            return set;
    }
    return {};
}

}  // namespace desktop
