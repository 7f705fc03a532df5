/*
 * Sorts the names a caller gives into pictures and refusals. findPictures resolves each name with
 * locate and asks isFolder which way it goes: a file is judged by refusalOf, a folder is listed by
 * filesIn and its files judged one by one. Pictures are collected under the name as given, not the
 * resolved path, so relative entries stay relative.
 */
#include "core/Pictures.h"

#include "core/ProgramFolder.h"
#include "engine/StatusLine.h"
#include "imaging/FormatCode.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace core {
namespace {

using Kind = imaging::PictureFile::Kind;

// Follows symbolic links, so a link to a folder counts as one. A failed stat gives false, which
// sends a missing name on to refusalOf to be worded there.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// The names of the files (not folders) directly in `folder`, hidden ones left out, in byte order.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    // A folder that cannot be opened looks like an empty one, so findPictures refuses it as
    // holding no pictures.
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.' || isFolder(folder + "/" + name)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Why the file named `name` (found at `path`) is not a picture; empty when it is one.
std::string refusalOf(const std::string& name, const std::string& path) {
    const imaging::PictureFile file = imaging::examinePicture(path);
    switch (file.kind) {
        case Kind::Picture: return {};
        case Kind::Missing: return engine::status::fileNotFound(name);
        case Kind::UnknownType:
        case Kind::OtherContent: return engine::status::unknownType(name);
        case Kind::Unreadable: break;
    }
    return engine::status::cannotRead(name, file.problem);
}

// Turns "pics/" into "pics", so that entries read "pics/a.bmp" without a doubled slash; "/" alone
// is kept.
std::string withoutTrailingSlash(const std::string& path) {
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

}  // namespace

FoundPictures findPictures(const std::vector<std::string>& names, const std::string& folder) {
    FoundPictures found;
    // Later reasons are dropped once one is held.
    const auto refuse = [&found](std::string line) {
        if (found.refusal.empty()) found.refusal = std::move(line);
    };
    for (const std::string& name : names) {
        const std::string path = locate(name, folder);
        if (!isFolder(path)) {
            if (std::string why = refusalOf(name, path); why.empty()) {
                found.pictures.push_back(name);
            } else {
                ++found.skipped;
                refuse(std::move(why));
            }
            continue;
        }
        const std::string given = withoutTrailingSlash(name);
        const std::size_t before = found.pictures.size();
        for (const std::string& file : filesIn(path)) {
            if (refusalOf(file, path + "/" + file).empty()) found.pictures.push_back(given + "/" + file);
            else ++found.skipped;
        }
        // Compares counts because earlier names may have added pictures: 3 before and 3 after
        // means this folder gave none, even if its files raised skipped.
        if (found.pictures.size() == before) refuse(engine::status::noPictures(given));
    }
    return found;
}

}  // namespace core
