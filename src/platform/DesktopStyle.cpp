/*
 * Turns the pair of style strings under the user's desktop key into an engine placement and back,
 * and keeps the per-monitor flag under the same key. Each call opens the key afresh, so nothing is
 * cached between calls. When the open fails, the readers fall back to empty strings or false,
 * while the writers hand the status to their caller.
 */
#include "platform/DesktopStyle.h"

namespace platform {
namespace {

// One digit and its terminating NUL, as the desktop's own settings store them.
std::string_view withTerminator(const char* digit) { return {digit, 2}; }

constexpr std::string_view kPicturePerMonitorName = "PicturePerMonitor";

}  // namespace

engine::Placement readDesktopPlacement() {
    std::string style;
    std::string tile;
    RegKey key;
    if (Registry::instance().openKey(RegRoot::CurrentUser, kDesktopKey, regaccess::Read, key) == RegStatus::Success) {
        style = key.readString(engine::kWallpaperStyleName).value_or("");
        tile = key.readString(engine::kTileWallpaperName).value_or("");
    }
    // A value that is not there arrives as an empty string, so the engine alone decides what an
    // unset pair means.
    return engine::placementFromStyleValues(style, tile);
}

RegStatus writeDesktopPlacement(engine::Placement placement) {
    const engine::StyleValues values = engine::styleValuesFor(placement);
    RegKey key;
    RegStatus status = Registry::instance().openKey(RegRoot::CurrentUser, kDesktopKey, regaccess::Write, key);
    // The first failure ends the sequence and is the status returned; the style may by then be
    // stored without its tile value.
    if (status == RegStatus::Success) status = key.setValue(engine::kWallpaperStyleName, withTerminator(values.wallpaperStyle));
    if (status == RegStatus::Success) status = key.setValue(engine::kTileWallpaperName, withTerminator(values.tileWallpaper));
    return status;
}

bool readPicturePerMonitor() {
    RegKey key;
    if (Registry::instance().openKey(RegRoot::CurrentUser, kDesktopKey, regaccess::Read, key) != RegStatus::Success)
        return false;
    const std::string value = key.readString(kPicturePerMonitorName).value_or("");
    // Only the first character counts, so a terminator stored after the digit does not matter.
    return !value.empty() && value.front() == '1';
}

RegStatus writePicturePerMonitor(bool perMonitor) {
    RegKey key;
    RegStatus status = Registry::instance().openKey(RegRoot::CurrentUser, kDesktopKey, regaccess::Write, key);
    if (status == RegStatus::Success) status = key.setValue(kPicturePerMonitorName, withTerminator(perMonitor ? "1" : "0"));
    return status;
}

}  // namespace platform
