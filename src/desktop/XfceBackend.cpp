/*
 * Reads and writes xfdesktop's backdrop properties over D-Bus. The names already stored under
 * /backdrop tell which folders to write, one per monitor and workspace; folders that do not exist
 * yet are built from output names and the workspace count. The operations that need xfconf each
 * open a bus of their own, list the names first and then go through the folders on that same bus.
 * Writing stops at the first refusal, so folders written before it keep their new values.
 */
#include "desktop/XfceBackend.h"

#include "desktop/SessionBus.h"
#include "desktop/XMonitors.h"
#include "desktop/XScreenInfo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <regex>

namespace desktop {
namespace {

constexpr const char* kService = "org.xfce.Xfconf";
constexpr const char* kPath = "/org/xfce/Xfconf";
constexpr const char* kInterface = "org.xfce.Xfconf";
constexpr const char* kChannel = "xfce4-desktop";
constexpr int kTimeoutMs = 10000;
// The style showComposed writes beside each composed picture, the same number xfceImageStyle gives
// for Placement::Stretched.
constexpr int kStretched = 3;
// What xfdesktop 4.18 draws where a backdrop names no colour.
constexpr std::uint32_t kDefaultColour = 0x152233;

// These two errors mean that nothing has been stored yet, which readBackdropNames reports as an
// empty list and not as a failure.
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
    // The & makes name a pointer into the reply, so it is copied before the reply is released.
    // value is a new reference on each turn and must be released, although only the name is
    // wanted.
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
    // Used by apply when no folder holds a picture. Unlike in openBackdrops, a failed screen query
    // is an error here, because without output names there is nothing to write to.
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

// Takes over value when it is floating, as a fresh g_variant_new_* result is: packing it as "v"
// sinks it, so callers must not release it.
base::Status setProperty(SessionBus& bus, const std::string& property, GVariant* value) {
    const auto called = bus.call(kService, kPath, kInterface, "SetProperty",
                                 g_variant_new("(ssv)", kChannel, property.c_str(), value), nullptr, kTimeoutMs);
    if (!called.ok()) return base::fail("XFCE refused to set " + property + ": " + called.message());
    g_variant_unref(called.value());
    return {};
}

// The picture's name and style of one backdrop; blank keeps the name and shows none.
base::Status setBackdrop(SessionBus& bus, const std::string& folder, const std::string& picturePath, int style) {
    if (!picturePath.empty()) {
        // D-Bus strings are UTF-8: another byte sequence would name a different file.
        if (!g_utf8_validate(picturePath.data(), static_cast<gssize>(picturePath.size()), nullptr))
            return base::fail("The picture's path " + picturePath + " is not valid UTF-8, which XFCE cannot store");
        // The picture goes before the style, so a refused picture leaves the style as it was.
        if (base::Status set = setProperty(bus, folder + "/last-image", g_variant_new_string(picturePath.c_str()));
            !set.ok())
            return set;
    }
    return setProperty(bus, folder + "/image-style", g_variant_new_int32(style));
}

// On success the caller owns the returned value and must unref it. Unpacking "(v)" takes a
// reference of its own, which is why the enclosing reply can be released here.
base::Result<GVariant*> getProperty(SessionBus& bus, const std::string& property) {
    const auto called = bus.call(kService, kPath, kInterface, "GetProperty",
                                 g_variant_new("(ss)", kChannel, property.c_str()), "(v)", kTimeoutMs);
    if (!called.ok()) return base::fail(called.message());
    GVariant* value = nullptr;
    g_variant_get(called.value(), "(v)", &value);
    g_variant_unref(called.value());
    return value;
}

// A property that is missing, cannot be read or is not a string gives an empty text, so callers
// cannot tell these cases apart.
std::string readString(SessionBus& bus, const std::string& property) {
    const base::Result<GVariant*> value = getProperty(bus, property);
    if (!value.ok()) return {};
    std::string text = g_variant_is_of_type(value.value(), G_VARIANT_TYPE_STRING) ? g_variant_get_string(value.value(), nullptr) : "";
    g_variant_unref(value.value());
    return text;
}

// The folder's first colour (rgba1: four doubles, as xfdesktop 4.18 stores it), or xfdesktop's default.
std::uint32_t readColour(SessionBus& bus, const std::string& folder) {
    const base::Result<GVariant*> value = getProperty(bus, folder + "/rgba1");
    if (!value.ok()) return kDefaultColour;
    std::uint32_t rgb = kDefaultColour;
    // Three entries are enough, as a fourth is not used. Any other shape leaves the default colour
    // in place.
    if (g_variant_is_of_type(value.value(), G_VARIANT_TYPE("av")) && g_variant_n_children(value.value()) >= 3) {
        rgb = 0;
        for (gsize i = 0; i < 3; ++i) {
            // Each element of an "av" array is itself a variant, so it is unwrapped once more to
            // reach the number; both references are ours to release.
            GVariant* boxed = g_variant_get_child_value(value.value(), i);
            GVariant* channel = g_variant_get_variant(boxed);
            const double level = g_variant_is_of_type(channel, G_VARIANT_TYPE_DOUBLE) ? g_variant_get_double(channel) : 0;
            // Shifts the channels in from the left, clamped to 0..1 first so that none spills into
            // its neighbour. Levels 1.0, 0.5 and 0.0 become 255, 128 and 0, giving 0xFF8000. A
            // channel that is not a double counts as 0.
            rgb = rgb << 8 | static_cast<std::uint32_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255));
            g_variant_unref(channel);
            g_variant_unref(boxed);
        }
    }
    g_variant_unref(value.value());
    return rgb;
}

// What a write needs, kept together: the open bus, so that writing goes over the connection the
// folders were read from, and the workspace count for folders still to be made.
struct Backdrops {
    std::unique_ptr<SessionBus> bus;
    std::vector<std::string> folders;  // those that hold a picture now
    int workspaces = 1;
};

base::Result<Backdrops> openBackdrops() {
    Backdrops backdrops;
    backdrops.bus = std::make_unique<SessionBus>();
    if (base::Status opened = backdrops.bus->open(); !opened.ok()) return opened.failure();
    base::Result<std::vector<std::string>> names = readBackdropNames(*backdrops.bus);
    if (!names.ok()) return names.failure();
    backdrops.folders = xfceBackdropFolders(names.value());
    // A failed screen query is tolerated: the count stays 1 and the folders already known can
    // still be written.
    if (const base::Result<XScreenInfo> screen = readXScreenInfo(); screen.ok()) backdrops.workspaces = screen->workspaces;
    return backdrops;
}

}  // namespace

// Keeps just the names that match from start to end and cuts off "/last-image".
// "/backdrop/screen0/monitorHDMI-1/workspace0/last-image" yields its folder, while the
// "image-style" beside it yields nothing, so a folder is not listed once per property.
std::vector<std::string> xfceBackdropFolders(const std::vector<std::string>& propertyNames) {
    static const std::regex lastImage("^(/backdrop/screen[0-9]+/monitor[^/]+/workspace[0-9]+)/last-image$");
    std::vector<std::string> folders;
    std::smatch match;
    for (const auto& name : propertyNames)
        if (std::regex_match(name, match, lastImage)) folders.push_back(match[1]);
    return folders;
}

int xfceImageStyle(bool blank, engine::Placement placement) {
    // Blank wins over any placement.
    if (blank) return 0;
    switch (placement) {
        case engine::Placement::Centered: return 1;
        case engine::Placement::Tiled: return 2;
        case engine::Placement::Stretched: break;
    }
    return 3;
}

// Empty for text that is not exactly a folder; a name with "/last-image" still on its end does not
// match.
std::string xfceFolderMonitor(const std::string& folder) {
    static const std::regex monitor("^/backdrop/screen[0-9]+/monitor([^/]+)/workspace[0-9]+$");
    std::smatch match;
    return std::regex_match(folder, match, monitor) ? std::string(match[1]) : std::string();
}

base::Result<std::vector<Monitor>> XfceBackend::monitors() { return readXMonitors(); }

// One colour stands for the whole desktop: that of the first folder in the order xfconf listed
// them. Each failure on the way gives the default, as the return type has no room for an error.
std::uint32_t XfceBackend::backgroundColour() {
    SessionBus bus;
    if (!bus.open().ok()) return kDefaultColour;
    const base::Result<std::vector<std::string>> names = readBackdropNames(bus);
    if (!names.ok()) return kDefaultColour;
    const std::vector<std::string> folders = xfceBackdropFolders(names.value());
    return folders.empty() ? kDefaultColour : readColour(bus, folders.front());
}

// Matches pictures to monitors by index, and monitors to folders by the name inside the folder's
// path. All workspaces of a monitor therefore get the same picture.
base::Status XfceBackend::showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) {
    base::Result<Backdrops> backdrops = openBackdrops();
    if (!backdrops.ok()) return backdrops.failure();
    std::vector<std::string> folders = std::move(backdrops->folders);
    // A monitor xfdesktop has not drawn on yet gets folders of its own for every workspace.
    for (const Monitor& m : monitors) {
        const bool known = std::any_of(folders.begin(), folders.end(),
                                       [&](const std::string& f) { return xfceFolderMonitor(f) == m.name; });
        // An unnamed monitor gets no folder, since the path is built from its name.
        if (!known && !m.name.empty())
            for (int workspace = 0; workspace < backdrops->workspaces; ++workspace)
                folders.push_back("/backdrop/screen0/monitor" + m.name + "/workspace" + std::to_string(workspace));
    }
    for (const auto& folder : folders) {
        // A monitor not connected now keeps a picture made for the first; it gets its own
        // when it comes back while Trevanic runs, or at the next change.
        std::size_t which = 0;
        // Stays at 0 when no name matches, so a single unnamed monitor's picture goes to every
        // existing folder.
        for (std::size_t i = 0; i < monitors.size() && i < pictures.size(); ++i)
            if (monitors[i].name == xfceFolderMonitor(folder)) which = i;
        if (base::Status set = setBackdrop(*backdrops->bus, folder, pictures[which], kStretched); !set.ok()) return set;
    }
    return {};
}

// Gives every folder the same picture and style. An empty path means blank: the style becomes 0
// and the stored picture names stay.
base::Status XfceBackend::apply(const std::string& picturePath, engine::Placement placement) {
    base::Result<Backdrops> backdrops = openBackdrops();
    if (!backdrops.ok()) return backdrops.failure();
    base::Result<std::vector<std::string>> folders = backdrops->folders;
    // Reached when no folder has a picture, as on a desktop whose background was never set.
    if (folders->empty()) folders = newBackdropFolders();
    if (!folders.ok()) return folders.failure();
    const int style = xfceImageStyle(picturePath.empty(), placement);
    for (const auto& folder : folders.value())
        if (base::Status set = setBackdrop(*backdrops->bus, folder, picturePath, style); !set.ok()) return set;
    return {};
}

// Reads the stored picture names back and describes the first that is not among those given, with
// its folder. An empty answer means that none differed or that xfconf could not be asked. The
// style is not compared.
std::string XfceBackend::shownInstead(const std::vector<std::string>& pictures) {
    SessionBus bus;
    if (!bus.open().ok()) return {};
    const base::Result<std::vector<std::string>> names = readBackdropNames(bus);
    if (!names.ok()) return {};  // it cannot be asked now: the change it took stands
    for (const auto& folder : xfceBackdropFolders(names.value())) {
        const std::string shown = readString(bus, folder + "/last-image");
        if (std::find(pictures.begin(), pictures.end(), shown) == pictures.end())
            return (shown.empty() ? "no picture" : shown) + " on " + folder;
    }
    return {};
}

}  // namespace desktop
