/*
 * Drives KDE Plasma by sending small JavaScript programs to plasmashell over the session bus and
 * parsing what they print. The script builders and the parser plasmaScreens work on plain text,
 * evaluate does the round trip, and the KdeBackend methods join them. Scripts that change
 * something print the number of desktops, which changed() turns into success or failure. A
 * screen's number travels as Monitor::name: monitors() puts it there and showComposed turns it
 * back into the key that picks each desktop's picture.
 */
#include "desktop/KdeBackend.h"

#include "desktop/FileUri.h"
#include "desktop/SessionBus.h"
#include "desktop/WaylandOutputs.h"
#include "engine/HexColour.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace desktop {
namespace {

// The result is written to Plasma's FillMode setting; Stretched, like a value outside the
// enumeration, gives 0.
int plasmaFillMode(engine::Placement placement) {
    switch (placement) {
        case engine::Placement::Centered: return 6;
        case engine::Placement::Tiled: return 3;
        case engine::Placement::Stretched: break;
    }
    return 0;
}

std::string refusalReason(const std::string& message) {
    if (message.find("locked") != std::string::npos)
        return "KDE Plasma refused the change because its widgets are locked; unlock them (right-click the "
               "desktop, Unlock Widgets) and try again";
    return "KDE Plasma refused the change: " + message;
}

// The colour as Plasma's script prints it: "#rrggbb", or "r,g,b" as its configuration stores it.
std::optional<std::uint32_t> plasmaColour(const std::string& text) {
    // Hex is tried first, then three numbers: "255,128,0" gives 0xFF8000. Text after the third
    // number is ignored.
    if (auto hex = engine::parseHexColour(text)) return hex;
    int r = -1, g = -1, b = -1;
    char comma1 = 0, comma2 = 0;
    std::istringstream in(text);
    if (!(in >> r >> comma1 >> g >> comma2 >> b) || comma1 != ',' || comma2 != ',') return std::nullopt;
    // A component outside 0 to 255 would spill into its neighbour's bits when shifted.
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return std::nullopt;
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// What the shell printed, or why it ran no script.
base::Result<std::string> evaluate(const std::string& script) {
    SessionBus bus;
    if (base::Status opened = bus.open(); !opened.ok()) return opened.failure();
    const auto called = bus.call("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                                 g_variant_new("(s)", script.c_str()), "(s)", 15000);
    if (!called.ok()) {
        // The bus gives this error when nobody owns the name and nothing can be started to provide
        // it, so it means a missing shell and not a refused script.
        if (called.code() == "org.freedesktop.DBus.Error.ServiceUnknown")
            return base::fail("KDE Plasma's shell (plasmashell) is not running in this session");
        return base::fail(refusalReason(called.message()));
    }
    GVariant* reply = called.value();
    const gchar* printed = nullptr;
    // "&s" lends a pointer into the reply, so the text must be copied before the reply is
    // released.
    g_variant_get(reply, "(&s)", &printed);
    std::string output = printed ? printed : "";
    g_variant_unref(reply);
    return output;
}

// Pairs a screen with the output that has the same top-left corner and replaces its pixel size,
// leaving `area` in logical units. A screen at 0,0 with a logical size of 1920x1080 becomes
// 3840x2160 if the output there has that many pixels. A screen without a match keeps its size.
void withDevicePixels(std::vector<Monitor>& screens, const std::vector<Monitor>& outputs) {
    for (Monitor& screen : screens)
        for (const Monitor& output : outputs)
            if (output.area.x == screen.area.x && output.area.y == screen.area.y) {
                screen.width = output.width;
                screen.height = output.height;
            }
}

// A change script prints how many desktops it changed.
base::Status changed(const base::Result<std::string>& printed) {
    if (!printed.ok()) return printed.failure();
    // strtol gives 0 for text that does not start with a number, so unexpected output also counts
    // as a failure.
    if (std::strtol(printed.value().c_str(), nullptr, 10) <= 0)
        return base::fail("KDE Plasma has no desktop to show the wallpaper on");
    return {};
}

}  // namespace

std::string javaScriptStringLiteral(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(ch);
        } else {
            // An escape takes six characters and the terminating zero, since a byte needs at most
            // two of the four hex digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        }
    }
    return out + "\"";
}

// Without an image the plain colour plug-in is selected with black. In both forms
// currentConfigGroup comes before writeConfig, because writeConfig writes into the group selected
// at that moment.
std::string plasmaWallpaperScript(const std::optional<std::string>& imageUri, engine::Placement placement) {
    std::string body;
    if (imageUri) {
        body = "    d.wallpaperPlugin = \"org.kde.image\";\n"
               "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
               "    d.writeConfig(\"Image\", " + javaScriptStringLiteral(*imageUri) + ");\n"
               "    d.writeConfig(\"FillMode\", " + std::to_string(plasmaFillMode(placement)) + ");\n";
    } else {
        body = "    d.wallpaperPlugin = \"org.kde.color\";\n"
               "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.color\", \"General\"];\n"
               "    d.writeConfig(\"Color\", \"0,0,0\");\n";
    }
    return "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n" + body +
           "}\n"
           "print(all.length);\n";
}

// Builds a lookup from screen number to URI and applies it to each desktop. With pictures for
// screens 0 and 1, a desktop on screen 2 finds no entry and takes the first picture. If a number
// occurs twice, the later entry wins.
std::string plasmaScreenPicturesScript(const std::vector<ScreenPicture>& pictures) {
    std::string table = "var pictures = {};\n";
    for (const ScreenPicture& p : pictures)
        table += "pictures[" + std::to_string(p.screen) + "] = " + javaScriptStringLiteral(p.imageUri) + ";\n";
    const std::string first = pictures.empty() ? "\"\"" : javaScriptStringLiteral(pictures.front().imageUri);
    return table +
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    var uri = pictures[d.screen];\n"
           "    if (uri === undefined) uri = " + first + ";\n"
           "    d.wallpaperPlugin = \"org.kde.image\";\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    d.writeConfig(\"Image\", uri);\n"
           "    d.writeConfig(\"FillMode\", " + std::to_string(plasmaFillMode(engine::Placement::Stretched)) + ");\n"
           "}\n"
           "print(all.length);\n";
}

// Prints lines such as "screen 0 0 0 1920 1080" (number, x, y, width, height), then one "colour"
// line read from the first desktop. Several desktops can name the same screen, hence `seen`; a
// negative number means that the desktop is on no screen now.
std::string plasmaScreensScript() {
    return "var all = desktops();\n"
           "var seen = {};\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var s = all[i].screen;\n"
           "    if (s < 0 || seen[s]) continue;\n"
           "    seen[s] = true;\n"
           "    var g = screenGeometry(s);\n"
           "    print(\"screen \" + s + \" \" + g.x + \" \" + g.y + \" \" + g.width + \" \" + g.height + \"\\n\");\n"
           "}\n"
           "if (all.length > 0) {\n"
           "    all[0].currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    print(\"colour \" + all[0].readConfig(\"Color\", \"#000000\") + \"\\n\");\n"
           "}\n";
}

// Parses the output of plasmaScreensScript. `colour` keeps the caller's value when its line is
// missing or unreadable, and blank or unknown lines are skipped.
std::vector<Monitor> plasmaScreens(const std::string& printed, std::uint32_t& colour) {
    std::vector<Monitor> screens;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "colour") {
            std::string value;
            words >> value;
            colour = plasmaColour(value).value_or(colour);
            continue;
        }
        int screen = -1;
        // Read as doubles so that a fractional size does not break the parsing; the casts below
        // cut 1706.67 to 1706.
        double x = 0, y = 0, width = 0, height = 0;
        if (what != "screen" || !(words >> screen >> x >> y >> width >> height) || width <= 0 || height <= 0) continue;
        // The screen number becomes the monitor's name, and showComposed depends on it being a
        // plain number.
        screens.push_back(monitorAt(std::to_string(screen), {static_cast<int>(x), static_cast<int>(y),
                                                              static_cast<int>(width), static_cast<int>(height)}));
    }
    return screens;
}

// Prints the plug-in and the image of each desktop, separated by a tab. The image is read from the
// image plug-in's group even if another plug-in is active, so it may be a leftover.
std::string plasmaShownScript() {
    return "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
           "    print(d.wallpaperPlugin + \"\\t\" + d.readConfig(\"Image\", \"\") + \"\\n\");\n"
           "}\n";
}

base::Result<std::vector<Monitor>> KdeBackend::monitors() {
    const base::Result<std::string> printed = evaluate(plasmaScreensScript());
    if (!printed.ok()) return printed.failure();
    // Also stores the colour that the shell reported in colour_, as a side effect of listing the
    // screens.
    std::vector<Monitor> screens = plasmaScreens(printed.value(), colour_);
    if (screens.empty()) return base::fail("KDE Plasma names no screen that shows a desktop");
    // On Wayland the shell's screens are in logical pixels; the compositor's outputs, at the same
    // places, say how many device pixels each shows. On X11 the two are one.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
        if (const base::Result<std::vector<Monitor>> outputs = readWaylandOutputs(); outputs.ok())
            withDevicePixels(screens, outputs.value());
    return screens;
}

base::Status KdeBackend::showComposed(const std::vector<std::string>& pictures, const std::vector<Monitor>& monitors) {
    std::vector<ScreenPicture> table;
    // Pictures and monitors are matched by position, and the shorter list ends the pairing.
    for (std::size_t i = 0; i < pictures.size() && i < monitors.size(); ++i)
        table.push_back({std::atoi(monitors[i].name.c_str()), fileUri(pictures[i])});
    return changed(evaluate(plasmaScreenPicturesScript(table)));
}

base::Status KdeBackend::apply(const std::string& picturePath, engine::Placement placement) {
    // An empty path leaves `uri` unset, which selects the script for a plain black background.
    std::optional<std::string> uri;
    if (!picturePath.empty()) uri = fileUri(picturePath);
    return changed(evaluate(plasmaWallpaperScript(uri, placement)));
}

// Answers with the first desktop that differs. Each desktop passes if it shows one of `pictures`,
// whichever screen that picture was meant for.
std::string KdeBackend::shownInstead(const std::vector<std::string>& pictures) {
    const base::Result<std::string> printed = evaluate(plasmaShownScript());
    if (!printed.ok()) return {};  // it cannot be asked now: the change it took stands
    std::istringstream lines(printed.value());
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        const std::string plugin = line.substr(0, tab);
        const std::string image = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        // The plug-in is tested before the image, because a desktop switched to another plug-in
        // can still have our picture in its image settings.
        if (plugin != "org.kde.image") return "the wallpaper plug-in " + plugin;
        const bool ours = std::any_of(pictures.begin(), pictures.end(),
                                      [&](const std::string& p) { return fileUri(p) == image; });
        if (!ours) return image.empty() ? "no picture" : image;
    }
    return {};
}

}  // namespace desktop
