// Setting the selected image as the wallpaper, and removing the wallpaper.
#include "ui/WallpaperDlg.h"

#include "engine/ImageFormat.h"
#include "engine/StatusLine.h"
#include "imaging/Decode.h"
#include "platform/DesktopStyle.h"
#include "platform/MessageBox.h"
#include "platform/desktop/DesktopWallpaper.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace ui {
namespace {

// Only a file that is not there counts as missing (a missing folder on the way
// included); a file that is there but cannot be opened goes on to be converted,
// which then says why it cannot be read.
bool fileExists(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != ENOENT && errno != ENOTDIR;
}

}  // namespace

void CWallpaperDlg::OnSetWallpaper() {
    UpdateData(true);
    if (m_listFiles.GetCurSel() == -1) return;
    m_szWorkPath = m_strSelected;

    m_bFileFound = fileExists(m_szWorkPath);
    if (!m_bFileFound) {
        m_strStatus = engine::status::fileNotFound(m_strSelected);
        UpdateData(false);
    } else {
        m_strStatus = ApplyImage();
        UpdateData(false);
    }
    AppendToLog();
}

std::string CWallpaperDlg::ApplyImage() {
    const std::optional<int> code = engine::formatCodeForExtension(engine::fileExtension(m_szWorkPath));
    if (!code) return engine::status::unknownType(m_strSelected);

    // The new bitmap becomes wallpaper.bmp only once the desktop has taken it, so a
    // failure at any step leaves both the old file and the desktop as they were.
    const std::string bitmap = m_szProgramDir + "/wallpaper.bmp";
    const std::string pending = m_szProgramDir + "/.wallpaper.bmp.new";
    if (const imaging::Outcome converted = imaging::convertToBitmap(m_szWorkPath, *code, pending); !converted.ok())
        return engine::status::notConverted(m_strSelected, converted.message);

    m_szWorkPath = pending;
    const platform::WallpaperResult shown = platform::setDesktopWallpaper(m_szWorkPath, platform::readDesktopPlacement());
    if (!shown.ok) {
        ::unlink(pending.c_str());
        return engine::status::notShown(m_strSelected, shown.reason);
    }
    if (::rename(pending.c_str(), bitmap.c_str()) != 0) {
        const std::string reason = "cannot replace " + bitmap + ": " + std::strerror(errno);
        ::unlink(pending.c_str());
        return engine::status::notConverted(m_strSelected, reason);
    }
    m_szWorkPath = bitmap;
    return engine::status::success(m_strSelected);
}

void CWallpaperDlg::AppendToLog() {
    // Never created here: the log of this run was made at start; one removed or
    // locked since then is passed over without harm.
    if (!programDirReady_ || !m_fileLog.open("log.txt", platform::File::Write | platform::File::NoCreate, &m_exFile)) return;
    if (m_fileLog.seekToEnd()) m_fileLog.write(m_strStatus + "\n");
    m_fileLog.close();
}

void CWallpaperDlg::OnSetBlankWallpaper() {
    m_szWorkPath.clear();
    const platform::WallpaperResult result = platform::setDesktopWallpaper(m_szWorkPath, platform::readDesktopPlacement());
    // The blank action keeps the status line and the log as they are, but a desktop
    // that refused is still said so.
    if (!result.ok)
        platform::messageBox(this, "The wallpaper was not removed: " + result.reason, "Trevanic",
                             platform::MessageIcon::Warning);
}

}  // namespace ui
