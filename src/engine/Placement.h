#pragma once
// How the desktop places the wallpaper, and how the two desktop style values
// ("WallpaperStyle", "TileWallpaper") select it.

#include <string_view>

namespace engine {

enum class Placement { Centered, Tiled, Stretched };

/// The names of the two desktop style values.
inline constexpr std::string_view kWallpaperStyleName = "WallpaperStyle";
inline constexpr std::string_view kTileWallpaperName = "TileWallpaper";

/// What a new user's desktop style selects.
inline constexpr Placement kDefaultPlacement = Placement::Stretched;

/// "TileWallpaper" beginning with "1" tiles, whatever the style says; otherwise a
/// "WallpaperStyle" beginning with "0" centres; anything else, missing values
/// included, stretches.
constexpr Placement placementFromStyleValues(std::string_view wallpaperStyle, std::string_view tileWallpaper) {
    if (!tileWallpaper.empty() && tileWallpaper.front() == '1') return Placement::Tiled;
    if (!wallpaperStyle.empty() && wallpaperStyle.front() == '0') return Placement::Centered;
    return Placement::Stretched;
}

struct StyleValues {
    const char* wallpaperStyle;
    const char* tileWallpaper;
};

/// The pair of values that selects `placement`.
constexpr StyleValues styleValuesFor(Placement placement) {
    switch (placement) {
        case Placement::Centered: return {"0", "0"};
        case Placement::Tiled: return {"0", "1"};
        case Placement::Stretched: break;
    }
    return {"2", "0"};
}

constexpr const char* toString(Placement placement) {
    switch (placement) {
        case Placement::Centered: return "centered";
        case Placement::Tiled: return "tiled";
        case Placement::Stretched: break;
    }
    return "stretched";
}

}  // namespace engine
