#pragma once
// The wallpaper change itself, as the window, the countdown and trevanic-kit all make
// it: convert the image, hand the bitmap to the desktop, and keep wallpaper.bmp whole.

#include "base/Result.h"
#include "engine/Placement.h"

#include <string>

namespace core {

/// How an attempt to set a picture ended.
enum class ChangeOutcome {
    Shown,         // converted, shown, and now wallpaper.bmp
    FileNotFound,  // the image is not there
    UnknownType,   // its extension names no format the program reads
    NotConverted,  // it could not be read or converted, or wallpaper.bmp not replaced
    NotShown,      // the desktop refused the picture
};

struct WallpaperChange {
    ChangeOutcome outcome = ChangeOutcome::NotConverted;
    std::string statusLine;  // the line for the status field and log.txt
    std::string bitmapPath;  // wallpaper.bmp in the program folder, once shown

    bool shown() const { return outcome == ChangeOutcome::Shown; }
};

/// Converts `image` (relative: in `relativeTo`) to the bitmap `bitmap`; on failure the outcome and
/// the status line say why, and no file is left at `bitmap`.
WallpaperChange convertPicture(const std::string& image, const std::string& bitmap, const std::string& relativeTo);

/// Makes the converted `pending` bitmap `programDir`'s wallpaper.bmp; on failure `pending` is removed
/// and the status line of `image` says why.
WallpaperChange keepAsWallpaperBitmap(const std::string& image, const std::string& pending,
                                      const std::string& programDir);

/// Converts `image` to a bitmap beside `programDir`'s wallpaper.bmp and shows it placed as
/// `placement`. wallpaper.bmp is replaced only once the desktop has taken the picture, so a
/// failure at any step leaves the old file and the desktop as they were. A relative `image`
/// is looked for in `relativeTo` (the current folder when empty); the status line names it
/// as given.
WallpaperChange applyWallpaper(const std::string& image, const std::string& programDir,
                               engine::Placement placement, const std::string& relativeTo = {});

/// Removes the picture from the desktop, which shows its background as `placement` leaves it.
base::Status applyBlankWallpaper(engine::Placement placement);

/// Shows `programDir`'s wallpaper.bmp again, composed for the monitors as they are now, when the
/// desktop still shows the picture of the last change; true when it did. For a change of monitors.
base::Result<bool> showWallpaperAgain(const std::string& programDir, engine::Placement placement);

}  // namespace core
