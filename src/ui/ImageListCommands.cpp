// The image list's commands: insert, move, delete, clear, and list files.
#include "ui/WallpaperDlg.h"

#include "base/Ascii.h"
#include "base/AtomicFile.h"
#include "base/Io.h"
#include "core/DroppedPictures.h"
#include "engine/ImageFormat.h"
#include "engine/ListFile.h"
#include "engine/StatusLine.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <span>

namespace ui {
namespace {

// The names of a multiple pick must fit this many characters, as they always had to.
constexpr std::size_t kPickedNamesBuffer = 100000;

// The order users have always seen the first eight formats in: first within "Image Files", then as
// filters of their own named after their first extension. The formats added since follow, each named
// as messages name it, and "All Image Files" offers every format of the table.
constexpr engine::ImageFormat kAllImagesOrder[] = {engine::kJpeg, engine::kBmp, engine::kGif, engine::kPng,
                                                   engine::kIco,  engine::kTiff, engine::kTga, engine::kPcx};
constexpr engine::ImageFormat kOwnFilterOrder[] = {engine::kBmp, engine::kJpeg, engine::kGif, engine::kPcx,
                                                   engine::kPng, engine::kIco,  engine::kTiff, engine::kTga};

/// Adds the extensions of `format` to a filter's text ("*.jpg *.jpeg") and patterns ("*.JPG;*.JPEG").
void addExtensions(const engine::ImageFormatInfo& format, std::string& text, std::string& patterns) {
    for (const std::string_view ext : format.extensions) {
        if (ext.empty()) continue;
        if (!patterns.empty()) {
            text += ' ';
            patterns += ';';
        }
        text += "*." + std::string(ext);
        patterns += "*." + base::ascii::toUpper(ext);
    }
}

platform::FileFilter filterOf(const std::string& name, std::span<const engine::ImageFormat> formats) {
    platform::FileFilter filter;
    std::string text;
    for (const engine::ImageFormat code : formats) addExtensions(engine::kImageFormats[code], text, filter.patterns);
    filter.text = name + " (" + text + ")";
    return filter;
}

std::vector<platform::FileFilter> imageFilters() {
    std::vector<platform::FileFilter> filters{filterOf("Image Files", kAllImagesOrder)};
    for (const engine::ImageFormat& code : kOwnFilterOrder)
        filters.push_back(filterOf(base::ascii::toUpper(engine::kImageFormats[code].extensions[0]) + " Files", {&code, 1}));
    std::vector<engine::ImageFormat> every;
    for (const engine::ImageFormatInfo& format : engine::kImageFormats) {
        every.push_back(format.code);
        if (std::find(std::begin(kOwnFilterOrder), std::end(kOwnFilterOrder), format.code) == std::end(kOwnFilterOrder))
            filters.push_back(filterOf(std::string(format.name) + " Files", {&format.code, 1}));
    }
    filters.push_back(filterOf("All Image Files", every));
    return filters;
}

const std::vector<platform::FileFilter> kImageFilters = imageFilters();

const std::vector<platform::FileFilter> kListFilters = {{"Image List Files (*.trv)", "*.TRV"}};

/// The executable's name without its extension, as message captions use it.
std::string applicationName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

}  // namespace

void CWallpaperDlg::OnInsertImages() {
    // Pictures live in the user's folders, not in the program's.
    const std::string folder = platform::dialogFolder(platform::DialogFolder::Pictures, platform::picturesFolder());
    const auto picked = platform::openFiles(this, "Select Images", kImageFilters, folder, kPickedNamesBuffer);
    switch (picked.outcome) {
        case platform::OpenFilesResult::Outcome::Picked:
            if (!picked.paths.empty())
                platform::rememberDialogFolder(platform::DialogFolder::Pictures, picked.paths.front());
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
}

void CWallpaperDlg::OnDropFiles(const std::vector<std::string>& paths, int others) {
    const core::DroppedPictures dropped = core::picturesFromDrop(paths);
    const int skipped = dropped.skipped + others;
    // The names the Insert dialog could not have held are refused as it refuses them.
    if (!dropped.pictures.empty() && platform::nameBufferSize(dropped.pictures) > kPickedNamesBuffer) {
        platform::messageBox(this, "You have selected too many files !", applicationName());
        return;
    }
    if (!dropped.pictures.empty()) {
        // Appended as Insert appends, and taken back by Undo as one step.
        listUndo_.rememberInsertion(m_listFiles, m_listFiles.GetCount(), dropped.pictures, keepListIni_);
        UpdateUndoItem();
        for (const std::string& path : dropped.pictures) {
            m_strPicked = path;
            m_listFiles.InsertString(-1, m_strPicked);
        }
        keepListIni_ = false;  // a list the user builds is saved
    }
    if (skipped > 0) m_strStatus = engine::status::droppedFilesSkipped(skipped);
    UpdateData(false);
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
    const std::string path = platform::openFile(this, "Open Image List", kListFilters,
                                                platform::dialogFolder(platform::DialogFolder::Lists, m_szProgramDir));
    if (path.empty()) return;
    platform::rememberDialogFolder(platform::DialogFolder::Lists, path);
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
    const std::string chosen = platform::saveFile(this, "Save Image List", kListFilters,
                                                  platform::dialogFolder(platform::DialogFolder::Lists, m_szProgramDir));
    if (chosen.empty()) return;
    platform::rememberDialogFolder(platform::DialogFolder::Lists, chosen);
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
    std::string bytes = ListFileBytes();
    if (const int count = m_listFiles.GetCount(); count > 0) m_listFiles.SetCurSel(count - 1);
    return bytes;
}

std::string CWallpaperDlg::ListFileBytes() const {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(m_listFiles.GetCount()));
    for (int i = 0; i < m_listFiles.GetCount(); ++i) items.push_back(m_listFiles.GetText(i));
    return engine::writeListFile(items);
}

void CWallpaperDlg::ReadListIni() {
    if (!programDirReady_) return;
    const base::Result<std::string> bytes = base::readWholeFile(programFolder_.file("list.ini"));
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
    if (!ListIniWritable()) return {};
    return StoreListIni(WriteListFile());
}

bool CWallpaperDlg::ListIniWritable() const { return programDirReady_ && !keepListIni_; }

base::Status CWallpaperDlg::StoreListIni(std::string_view bytes) {
    // Written whole or not at all: a crash or a full disk never leaves it empty or cut.
    return base::writeFileAtomically(programFolder_.file("list.ini"), bytes);
}

}  // namespace ui
