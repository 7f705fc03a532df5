// The image list's commands: insert, move, delete, clear, and list files.
#include "ui/WallpaperDlg.h"

#include "engine/ImageFormat.h"
#include "engine/ListFile.h"
#include "base/Ascii.h"
#include "base/AtomicFile.h"
#include "base/Io.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <unistd.h>

namespace ui {
namespace {

// The names of a multiple pick must fit this many characters, as they always had to.
constexpr std::size_t kPickedNamesBuffer = 100000;

// The original formats' entries, in their order and words.
const std::vector<platform::FileFilter> kFirstImageFilters = {
    {"Image Files (*.jpg *.jpeg *.bmp *.gif *.png *.ico *.tif *.tiff *.tga *.pcx)",
     "*.JPG;*.JPEG;*.BMP;*.GIF;*.PNG;*.ICO;*.TIF;*.TIFF;*.TGA;*.PCX"},
    {"BMP Files (*.bmp)", "*.BMP"},
    {"JPG Files (*.jpg *.jpeg)", "*.JPG;*.JPEG"},
    {"GIF Files (*.gif)", "*.GIF"},
    {"PCX Files (*.pcx)", "*.PCX"},
    {"PNG Files (*.png)", "*.PNG"},
    {"ICO Files (*.ico)", "*.ICO"},
    {"TIF Files (*.tif *.tiff)", "*.TIF;*.TIFF"},
    {"TGA Files (*.tga)", "*.TGA"},
};

// "*.webp *.avif" for the text, "*.WEBP;*.AVIF" for the patterns, of the formats from `first` on.
platform::FileFilter filterFor(const char* name, int first, int last) {
    std::string shown, patterns;
    for (int code = first; code <= last; ++code) {
        for (const std::string_view ext : engine::kImageFormats[static_cast<std::size_t>(code)].extensions) {
            if (ext.empty()) continue;
            shown += (shown.empty() ? "*." : " *.") + std::string(ext);
            patterns += (patterns.empty() ? "*." : ";*.") + base::ascii::toUpper(ext);
        }
    }
    return {std::string(name) + " (" + shown + ")", patterns};
}

// The formats added since follow, one entry each from the format table, then one for every format.
const std::vector<platform::FileFilter> kImageFilters = [] {
    std::vector<platform::FileFilter> filters = kFirstImageFilters;
    for (int code = engine::kWebp; code < engine::kFormatCount; ++code) {
        filters.push_back(filterFor((std::string(engine::formatName(code)) + " Files").c_str(), code, code));
    }
    filters.push_back(filterFor("All Image Files", 0, engine::kFormatCount - 1));
    return filters;
}();

const std::vector<platform::FileFilter> kListFilters = {{"Image List Files (*.trv)", "*.TRV"}};

/// The executable's name without its extension, as message captions use it.
std::string applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

}  // namespace

void CWallpaperDlg::RestoreProgramDirectory() const {
    // File dialogs may move the current folder; the program's files are named relative to it.
    if (!m_szProgramDir.empty()) (void)::chdir(m_szProgramDir.c_str());
}

void CWallpaperDlg::OnInsertImages() {
    const auto picked = platform::openFiles(this, "Select Images", kImageFilters, m_szProgramDir, kPickedNamesBuffer);
    switch (picked.outcome) {
        case platform::OpenFilesResult::Outcome::Picked:
            for (const std::string& path : picked.paths) {
                m_strPicked = path;
                m_listFiles.InsertString(-1, m_strPicked);
            }
            keepListIni_ = false;  // a list the user builds is saved
            UpdateData(false);
            break;
        case platform::OpenFilesResult::Outcome::TooManyFiles:
            platform::messageBox(this, "You have selected too many files !", applicationName());
            break;
        case platform::OpenFilesResult::Outcome::Cancelled: break;
    }
    RestoreProgramDirectory();
}

void CWallpaperDlg::OnMoveUp() { MoveSelection(-1); }

void CWallpaperDlg::OnMoveDown() { MoveSelection(+1); }

void CWallpaperDlg::MoveSelection(int step) {
    UpdateData(true);  // a refused field does not stop the move
    const int i = m_listFiles.GetCurSel();
    m_nCurIndex = i;
    const int to = i + step;
    if (i == -1 || to < 0 || to >= m_listFiles.GetCount()) return;
    const std::string text = m_listFiles.GetText(i);
    m_listFiles.DeleteString(i);
    m_listFiles.InsertString(to, text);
    m_listFiles.SetCurSel(to);
}

void CWallpaperDlg::OnDeleteFile() {
    const int i = m_listFiles.GetCurSel();
    m_nCurIndex = i;
    if (i == -1) return;
    listUndo_.rememberItem(m_listFiles, i, keepListIni_);
    UpdateUndoItem();
    m_listFiles.DeleteString(i);
    const int n = m_listFiles.GetCount();
    m_listFiles.SetCurSel(n == i ? i - 1 : i);
}

void CWallpaperDlg::OnClearList() {
    // No question is asked; Undo brings the list back instead.
    if (m_listFiles.GetCount() > 0) RememberWholeList();
    m_listFiles.ResetContent();
}

void CWallpaperDlg::OnNewList() {
    OnClearList();
    keepListIni_ = false;  // the user chose an empty list
}

void CWallpaperDlg::OnLoadList() {
    RestoreProgramDirectory();
    const std::string path = platform::openFile(this, "Open Image List", kListFilters, m_szProgramDir);
    RestoreProgramDirectory();
    if (path.empty()) return;
    // The file is read before the list is cleared: a name that cannot be opened
    // keeps the current list instead of losing it.
    const base::Result<std::string> bytes = base::readWholeFile(path);
    if (!bytes.ok()) {
        platform::messageBox(this, "The image list could not be loaded: " + bytes.message(), applicationName(),
                             platform::MessageIcon::Warning);
        return;
    }
    RememberWholeList();
    OnClearList();
    ReadListFile(bytes.value());
    keepListIni_ = false;  // a list the user loads is saved
}

void CWallpaperDlg::OnSaveList() {
    const std::string chosen = platform::saveFile(this, "Save Image List", kListFilters, m_szProgramDir);
    RestoreProgramDirectory();
    if (chosen.empty()) return;
    const std::string path = engine::withListExtension(chosen);
    if (const base::Status saved = base::writeFileAtomically(path, WriteListFile()); !saved.ok())
        platform::messageBox(this, "The image list could not be saved: " + saved.message(), applicationName(),
                             platform::MessageIcon::Warning);
}

void CWallpaperDlg::ReadListFile(std::string_view bytes) {
    framework::ListItemBatch batch;
    batch.addListFile(bytes);
    m_listFiles.AppendStrings(batch);
}

std::string CWallpaperDlg::WriteListFile() {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(m_listFiles.GetCount()));
    for (int i = 0; i < m_listFiles.GetCount(); ++i) items.push_back(m_listFiles.GetText(i));
    if (!items.empty()) m_listFiles.SetCurSel(static_cast<int>(items.size()) - 1);
    return engine::writeListFile(items);
}

void CWallpaperDlg::ReadListIni() {
    if (!programDirReady_) return;
    RestoreProgramDirectory();
    const base::Result<std::string> bytes = base::readWholeFile("list.ini");
    if (bytes.ok()) {
        ReadListFile(bytes.value());
    } else if (bytes.code() != ENOENT) {
        // Written at the end as an empty list it would be lost for good: it is left alone.
        keepListIni_ = true;
        m_strStatus = "The image list cannot be read (" + bytes.message() + "); list.ini is left as it is";
    }
    m_listFiles.SetCurSel(m_nSavedIndex);
}

void CWallpaperDlg::SaveListAtSessionEnd() {
    if (const base::Status saved = WriteListIni(); !saved.ok())
        qWarning("trevanic: the image list was not saved at the end of the session: %s", saved.message().c_str());
}

base::Status CWallpaperDlg::WriteListIni() {
    if (!programDirReady_ || keepListIni_) return {};
    RestoreProgramDirectory();
    // Written whole or not at all: a crash or a full disk never leaves it empty or cut.
    return base::writeFileAtomically(m_szProgramDir + "/list.ini", WriteListFile());
}

}  // namespace ui
