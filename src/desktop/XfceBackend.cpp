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
bool readBackdropNames(SessionBus& bus, std::vector<std::string>& names, std::string& error) {
    GVariant* reply = bus.call(kService, kPath, kInterface, "GetAllProperties",
                               g_variant_new("(ss)", kChannel, "/backdrop"), "(a{sv})", kTimeoutMs);
    if (!reply) {
        if (isMissingError(bus.remoteErrorName())) return true;
        error = "XFCE's settings service (xfconf) did not answer: " + bus.error();
        return false;
    }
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
    return true;
}

// Folders for each connected output and workspace, as xfdesktop names them.
std::vector<std::string> newBackdropFolders(std::string& error) {
    const XScreenInfo screen = readXScreenInfo();
    std::vector<std::string> folders;
    if (!screen.error.empty() || screen.connectedOutputs.empty()) {
        error = "XFCE has no background settings yet and the connected monitors cannot be found" +
                (screen.error.empty() ? std::string() : ": " + screen.error);
        return folders;
    }
    for (const auto& output : screen.connectedOutputs)
        for (int workspace = 0; workspace < screen.workspaces; ++workspace)
            folders.push_back("/backdrop/screen0/monitor" + output + "/workspace" + std::to_string(workspace));
    return folders;
}

bool setProperty(SessionBus& bus, const std::string& property, GVariant* value, std::string& error) {
    GVariant* reply = bus.call(kService, kPath, kInterface, "SetProperty",
                               g_variant_new("(ssv)", kChannel, property.c_str(), value), nullptr, kTimeoutMs);
    if (!reply) {
        error = "XFCE refused to set " + property + ": " + bus.error();
        return false;
    }
    g_variant_unref(reply);
    return true;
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
    if (!bus.open()) return base::fail(bus.error());

    std::vector<std::string> names;
    std::string error;
    if (!readBackdropNames(bus, names, error)) return base::fail(error);
    std::vector<std::string> folders = xfceBackdropFolders(names);
    if (folders.empty()) folders = newBackdropFolders(error);
    if (folders.empty()) return base::fail(error);

    const int style = xfceImageStyle(blank, placement);
    for (const auto& folder : folders) {
        if (!blank && !setProperty(bus, folder + "/last-image", g_variant_new_string(picturePath.c_str()), error))
            return base::fail(error);
        if (!setProperty(bus, folder + "/image-style", g_variant_new_int32(style), error)) return base::fail(error);
    }
    return {};
}

}  // namespace desktop
