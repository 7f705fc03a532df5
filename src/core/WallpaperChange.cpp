/*
 * Turns an image into the program folder's bitmap in three steps: convert it to a pending file,
 * have the desktop show that file, then rename it over the kept bitmap. The first step that fails
 * ends the attempt with its own outcome and status line. Showing the picture again starts from the
 * kept bitmap, so it converts nothing.
 */
#include "core/WallpaperChange.h"

#include "base/Paths.h"
#include "base/TemporaryFile.h"
#include "core/ProgramFolder.h"
#include "desktop/DesktopWallpaper.h"
#include "engine/StatusLine.h"
#include "imaging/Decode.h"
#include "imaging/FormatCode.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace core {
namespace {

// Used for the failures, which carry no bitmap path; only a shown picture fills that field.
WallpaperChange ended(ChangeOutcome outcome, std::string statusLine) { return {outcome, std::move(statusLine), {}}; }

}  // namespace

WallpaperChange applyWallpaper(const std::string& image, const std::string& programDir,
                               engine::Placement placement, const std::string& relativeTo) {
    const std::string source = locate(image, relativeTo);
    const imaging::PictureFile file = imaging::examinePicture(source);
    if (file.kind == imaging::PictureFile::Kind::Missing)
        return ended(ChangeOutcome::FileNotFound, engine::status::fileNotFound(image));
    if (file.kind == imaging::PictureFile::Kind::UnknownType)
        return ended(ChangeOutcome::UnknownType, engine::status::unknownType(image));
    // A file of other content, or one there that cannot be read, goes on to be converted by the
    // format its name gives: the kit then says why it cannot be read.

    const std::string bitmap = programDir + "/" + base::paths::kBitmapFile;
    const std::string pending = base::pendingNameBeside(bitmap);
    if (const imaging::Outcome converted = imaging::convertToBitmap(source, file.named, pending); !converted.ok())
        return ended(ChangeOutcome::NotConverted, engine::status::notConverted(image, converted.message()));

    // The pending file is shown before it gets its final name, so a refusal costs only that file
    // and wallpaper.bmp is not touched.
    if (const base::Status shown = desktop::setDesktopWallpaper(pending, placement); !shown.ok()) {
        ::unlink(pending.c_str());
        return ended(ChangeOutcome::NotShown, engine::status::notShown(image, shown.message()));
    }
    // rename() replaces an existing target in one step, so another process opening wallpaper.bmp
    // finds either the old bitmap or the new one.
    if (::rename(pending.c_str(), bitmap.c_str()) != 0) {
        // The reason is put into words before the unlink, which may change errno.
        const std::string reason = "cannot replace " + bitmap + ": " + std::strerror(errno);
        ::unlink(pending.c_str());
        return ended(ChangeOutcome::NotConverted, engine::status::notConverted(image, reason));
    }
    return {ChangeOutcome::Shown, engine::status::success(image), bitmap};
}

base::Status applyBlankWallpaper(engine::Placement placement) { return desktop::setDesktopWallpaper({}, placement); }

base::Result<bool> showWallpaperAgain(const std::string& programDir, engine::Placement placement) {
    return desktop::showWallpaperAgain(programDir + "/" + base::paths::kBitmapFile, placement);
}

}  // namespace core
