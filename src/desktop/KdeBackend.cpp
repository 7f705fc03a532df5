#include "desktop/KdeBackend.h"

#include "desktop/FileUri.h"
#include "desktop/SessionBus.h"

#include <cstdio>
#include <cstdlib>

namespace desktop {
namespace {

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

}  // namespace

std::string javaScriptStringLiteral(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out.push_back(ch);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        }
    }
    return out + "\"";
}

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

base::Status KdeBackend::apply(const std::string& picturePath, engine::Placement placement) {
    SessionBus bus;
    if (base::Status opened = bus.open(); !opened.ok()) return opened;
    std::optional<std::string> uri;
    if (!picturePath.empty()) uri = fileUri(picturePath);
    const std::string script = plasmaWallpaperScript(uri, placement);
    const auto called = bus.call("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell", "evaluateScript",
                                 g_variant_new("(s)", script.c_str()), "(s)", 15000);
    if (!called.ok()) {
        if (called.code() == "org.freedesktop.DBus.Error.ServiceUnknown")
            return base::fail("KDE Plasma's shell (plasmashell) is not running in this session");
        return base::fail(refusalReason(called.message()));
    }
    GVariant* reply = called.value();
    const gchar* printed = nullptr;
    g_variant_get(reply, "(&s)", &printed);
    const std::string output = printed ? printed : "";
    g_variant_unref(reply);
    if (std::strtol(output.c_str(), nullptr, 10) <= 0)
        return base::fail("KDE Plasma has no desktop to show the wallpaper on");
    return {};
}

}  // namespace desktop
