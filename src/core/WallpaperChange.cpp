#include "core/WallpaperChange.h"

#include "base/Fd.h"
#include "base/TemporaryFile.h"
#include "desktop/DesktopWallpaper.h"
#include "engine/ImageFormat.h"
#include "engine/StatusLine.h"
#include "imaging/Decode.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace core {
namespace {

// Only a file that is not there counts as missing (a missing folder on the way
// included); a file that is there but cannot be opened goes on to be converted,
// which then says why it cannot be read.
bool fileExists(const std::string& path) {
    // Not blocking: a FIFO would wait here for a writer.
    const base::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return fd || (errno != ENOENT && errno != ENOTDIR);
}

WallpaperChange ended(ChangeOutcome outcome, std::string statusLine) { return {outcome, std::move(statusLine), {}}; }

}  // namespace

WallpaperChange applyWallpaper(const std::string& image, const std::string& programDir,
                               engine::Placement placement, const std::string& relativeTo) {
    const std::string source =
        relativeTo.empty() || image.empty() || image.front() == '/' ? image : relativeTo + "/" + image;
    if (!fileExists(source)) return ended(ChangeOutcome::FileNotFound, engine::status::fileNotFound(image));
    const std::optional<int> code = engine::formatCodeForExtension(engine::fileExtension(image));
    if (!code) return ended(ChangeOutcome::UnknownType, engine::status::unknownType(image));

    const std::string bitmap = programDir + "/wallpaper.bmp";
    const std::string pending = base::pendingNameBeside(bitmap);
    if (const imaging::Outcome converted = imaging::convertToBitmap(source, *code, pending); !converted.ok())
        return ended(ChangeOutcome::NotConverted, engine::status::notConverted(image, converted.message()));

    if (const base::Status shown = desktop::setDesktopWallpaper(pending, placement); !shown.ok()) {
        ::unlink(pending.c_str());
        return ended(ChangeOutcome::NotShown, engine::status::notShown(image, shown.message()));
    }
    if (::rename(pending.c_str(), bitmap.c_str()) != 0) {
        const std::string reason = "cannot replace " + bitmap + ": " + std::strerror(errno);
        ::unlink(pending.c_str());
        return ended(ChangeOutcome::NotConverted, engine::status::notConverted(image, reason));
    }
    return {ChangeOutcome::Shown, engine::status::success(image), bitmap};
}

base::Status applyBlankWallpaper(engine::Placement placement) { return desktop::setDesktopWallpaper({}, placement); }

base::Result<bool> showWallpaperAgain(const std::string& programDir, engine::Placement placement) {
    return desktop::showWallpaperAgain(programDir + "/wallpaper.bmp", placement);
}

}  // namespace core
