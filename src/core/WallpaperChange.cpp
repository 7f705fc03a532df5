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

WallpaperChange ended(ChangeOutcome outcome, std::string statusLine) { return {outcome, std::move(statusLine), {}}; }

}  // namespace

WallpaperChange convertPicture(const std::string& image, const std::string& bitmap, const std::string& relativeTo) {
    const std::string source = locate(image, relativeTo);
    const imaging::PictureFile file = imaging::examinePicture(source);
    if (file.kind == imaging::PictureFile::Kind::Missing)
        return ended(ChangeOutcome::FileNotFound, engine::status::fileNotFound(image));
    if (file.kind == imaging::PictureFile::Kind::UnknownType)
        return ended(ChangeOutcome::UnknownType, engine::status::unknownType(image));
    // A file of other content, or one there that cannot be read, goes on to be converted by the
    // format its name gives: the kit then says why it cannot be read.
    if (const imaging::Outcome converted = imaging::convertToBitmap(source, file.named, bitmap); !converted.ok())
        return ended(ChangeOutcome::NotConverted, engine::status::notConverted(image, converted.message()));
    return {ChangeOutcome::Shown, engine::status::success(image), bitmap};
}

WallpaperChange keepAsWallpaperBitmap(const std::string& image, const std::string& pending,
                                      const std::string& programDir) {
    const std::string bitmap = programDir + "/" + base::paths::kBitmapFile;
    if (::rename(pending.c_str(), bitmap.c_str()) != 0) {
        const std::string reason = "cannot replace " + bitmap + ": " + std::strerror(errno);
        ::unlink(pending.c_str());
        return ended(ChangeOutcome::NotConverted, engine::status::notConverted(image, reason));
    }
    return {ChangeOutcome::Shown, engine::status::success(image), bitmap};
}

WallpaperChange applyWallpaper(const std::string& image, const std::string& programDir,
                               engine::Placement placement, const std::string& relativeTo) {
    const std::string pending = base::pendingNameBeside(programDir + "/" + base::paths::kBitmapFile);
    if (WallpaperChange converted = convertPicture(image, pending, relativeTo); !converted.shown()) return converted;
    if (const base::Status shown = desktop::setDesktopWallpaper(pending, placement); !shown.ok()) {
        ::unlink(pending.c_str());
        return ended(ChangeOutcome::NotShown, engine::status::notShown(image, shown.message()));
    }
    return keepAsWallpaperBitmap(image, pending, programDir);
}

base::Status applyBlankWallpaper(engine::Placement placement) { return desktop::setDesktopWallpaper({}, placement); }

base::Result<bool> showWallpaperAgain(const std::string& programDir, engine::Placement placement) {
    return desktop::showWallpaperAgain(programDir + "/" + base::paths::kBitmapFile, placement);
}

}  // namespace core
