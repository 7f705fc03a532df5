#include "core/DroppedPictures.h"

#include "base/Io.h"
#include "engine/ImageFormat.h"
#include "imaging/FormatCode.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace core {
namespace {

// The kit would read it: its extension names a format, and its first bytes are that format's
// (or of one whose decoder the extension's format hands it to, as a wallpaper change does).
bool isPicture(const std::string& path) {
    const std::optional<int> named = engine::formatCodeForExtension(engine::fileExtension(path));
    if (!named) return false;
    const base::Result<base::Fd> fd = base::openRegularFile(path);
    if (!fd.ok()) return false;
    std::array<std::uint8_t, 16> head{};
    const base::Result<std::size_t> got = base::readAt(fd->get(), head.data(), head.size(), 0, path);
    return got.ok() && imaging::decoderFor(*named, std::span(head.data(), got.value())).has_value();
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The names of the files (not folders) directly in `folder`, hidden ones left out, in byte order.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        struct stat st {};
        const std::string path = folder + "/" + name;
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void take(const std::string& path, DroppedPictures& dropped) {
    if (isPicture(path)) dropped.pictures.push_back(path);
    else ++dropped.skipped;
}

}  // namespace

DroppedPictures picturesFromDrop(const std::vector<std::string>& paths) {
    DroppedPictures dropped;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            take(path, dropped);
            continue;
        }
        const std::string folder = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
        for (const std::string& name : filesIn(folder)) take(folder + "/" + name, dropped);
    }
    return dropped;
}

}  // namespace core
