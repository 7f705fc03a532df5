// The image list's commands: insert, move, delete, clear, and list files.
#include "ui/WallpaperDlg.h"

#include "base/Ascii.h"
#include "base/AtomicFile.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "core/Pictures.h"
#include "engine/ImageFormat.h"
#include "engine/ListFile.h"
#include "engine/StatusLine.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace ui {
namespace {

// The names of a multiple pick must fit this many characters, as they always had to.
constexpr std::size_t kPickedNamesBuffer = 100000;

// The first eight formats within "Image Files" in the order users have always seen them, then as
// filters of their own named after their first extension, in the order below. The formats added since
// follow, each named as messages name it, and "All Image Files" offers every format of the table.
constexpr std::span<const engine::ImageFormat> kAllImagesOrder(engine::kFormatsAsUsersKnowThem.data(),
                                                                engine::kFirstFormatCount);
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

}  // namespace

void CWallpaperDlg::OnInsertImages() {
    // Pictures live in the user's folders, not in the program's.
    const std::string folder = platform::dialogFolder(platform::DialogFolder::Pictures, platform::picturesFolder());
    const auto picked = platform::openFiles(this, "Select Images", kImageFilters, folder, kPickedNamesBuffer);
    switch (picked.outcome) {
        case platform::OpenFilesResult::Outcome::Picked:
            if (!picked.paths.empty())
                platform::rememberDialogFolder(platform::DialogFolder::Pictures, picked.paths.front());
            AppendPictures(picked.paths, "picked");
            break;
        case platform::OpenFilesResult::Outcome::TooManyFiles:
            platform::messageBox(this, "You have selected too many files !");
            break;
        case platform::OpenFilesResult::Outcome::Cancelled: break;
    }
}

void CWallpaperDlg::OnDropFiles(const std::vector<std::string>& paths, int others) {
    AppendPictures(paths, "dropped", others);
}

void CWallpaperDlg::AppendPictures(const std::vector<std::string>& paths, const char* how, int others) {
    core::FoundPictures found = core::findPictures(paths, state_.files.folder().path);
    // The names the Insert dialog could not have held are refused as it refuses them.
    if (platform::nameBufferSize(found.pictures) > kPickedNamesBuffer) {
        platform::messageBox(this, "You have selected too many files !");
        return;
    }
    // Appended at the end, and taken back by Undo as one step.
    state_.list.append(std::move(found.pictures));
    UpdateUndoItem();
    if (const int skipped = found.skipped + others; skipped > 0) state_.status = engine::status::filesSkipped(skipped, how);
    UpdateData(false);
}

void CWallpaperDlg::OnMoveUp() { MoveSelection(-1); }

void CWallpaperDlg::OnMoveDown() { MoveSelection(+1); }

void CWallpaperDlg::MoveSelection(int step) {
    UpdateData(true);  // a refused field does not stop the move
    const int i = state_.list.selected();
    if (i == -1) return;
    state_.list.move(i, i + step);  // nothing at either end
}

void CWallpaperDlg::OnDeleteFile() {
    core::ImageList& list = state_.list;
    const int i = list.selected();
    if (i == -1) return;
    list.remove(i);
    UpdateUndoItem();
    list.select(list.count() == i ? i - 1 : i);
}

void CWallpaperDlg::OnClearList() {
    // No question is asked; Undo brings the list back instead.
    state_.list.clear();
    UpdateUndoItem();
}

void CWallpaperDlg::OnNewList() {
    OnClearList();
    state_.list.takeFileOver();  // the user chose an empty list
}

void CWallpaperDlg::OnLoadList() {
    const std::string path = platform::openFile(
        this, "Open Image List", kListFilters, platform::dialogFolder(platform::DialogFolder::Lists, state_.files.folder().path));
    if (path.empty()) return;
    platform::rememberDialogFolder(platform::DialogFolder::Lists, path);
    // The file is read before the list is cleared: a name that cannot be opened
    // keeps the current list instead of losing it.
    const base::Result<std::string> bytes = base::readWholeFile(path);
    if (!bytes.ok()) {
        platform::messageBox(this, "The image list could not be loaded: " + bytes.message(),
                             platform::MessageIcon::Warning);
        return;
    }
    // Cleared and read as one step, which Undo takes back whole.
    state_.list.replaceWithListFile(bytes.value());
    UpdateUndoItem();
}

void CWallpaperDlg::OnSaveList() {
    const std::string chosen = platform::saveFile(
        this, "Save Image List", kListFilters, platform::dialogFolder(platform::DialogFolder::Lists, state_.files.folder().path));
    if (chosen.empty()) return;
    platform::rememberDialogFolder(platform::DialogFolder::Lists, chosen);
    const std::string path = engine::withListExtension(chosen);
    if (const base::Status saved = base::writeFileAtomically(path, WriteListFile()); !saved.ok())
        platform::messageBox(this, "The image list could not be saved: " + saved.message(),
                             platform::MessageIcon::Warning);
}

void CWallpaperDlg::ReadListFile(std::string_view bytes) { state_.list.appendListFile(bytes); }

std::string CWallpaperDlg::WriteListFile() {
    if (!state_.list.empty()) state_.list.select(state_.list.count() - 1);
    return state_.list.listFile();
}

void CWallpaperDlg::ReadListIni() {
    const base::Result<std::string> bytes = state_.files.readList();
    if (bytes.ok()) {
        ReadListFile(bytes.value());
    } else if (bytes.code() != ENOENT) {
        // Written at the end as an empty list it would be lost for good: it is left alone.
        state_.list.leaveFileAsItIs();
        state_.status = "The image list cannot be read (" + bytes.message() + "); " + base::paths::kListFile +
                        " is left as it is";
    }
    state_.list.markSaved();  // as read
    state_.list.select(state_.countdown.place().index);
}

void CWallpaperDlg::SaveListAtSessionEnd() {
    if (const base::Status saved = WriteListIni(); !saved.ok())
        qWarning("trevanic: the image list was not saved at the end of the session: %s", saved.message().c_str());
}

base::Status CWallpaperDlg::WriteListIni() {
    if (state_.list.fileLeftAsItIs()) return {};
    return state_.files.writeList(WriteListFile());
}

}  // namespace ui
