#include "desktop/PictureFacts.h"

#include "base/Result.h"
#include "desktop/ThumbnailCache.h"
#include "engine/ImageFormat.h"
#include "engine/StatusLine.h"
#include "imaging/Decode.h"
#include "imaging/FormatCode.h"

#include <sys/stat.h>

namespace desktop {
namespace {

using engine::status::Unreadable;
using engine::status::unreadableReason;

PictureFacts unreadable(Unreadable why, std::string_view reason = {}) {
    PictureFacts facts;
    facts.problem = unreadableReason(why, reason);
    return facts;
}

}  // namespace

PictureFacts describePicture(const std::string& path, const std::atomic<bool>* stop) {
    // Whether it is a picture at all is the list's own rule: what it refuses, the tip refuses in its words.
    const imaging::PictureFile file = imaging::examinePicture(path);
    switch (file.kind) {
        case imaging::PictureFile::Kind::Missing: return unreadable(Unreadable::NotFound);
        case imaging::PictureFile::Kind::UnknownType:
        case imaging::PictureFile::Kind::OtherContent: return unreadable(Unreadable::UnknownType);
        case imaging::PictureFile::Kind::Unreadable: return unreadable(Unreadable::NotDecoded, file.problem);
        case imaging::PictureFile::Kind::Picture: break;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return unreadable(Unreadable::NotDecoded, base::failFromErrno("cannot read " + path).message);
    const ThumbnailKey key{thumbnailUri(path), static_cast<std::int64_t>(st.st_mtime), static_cast<std::uint64_t>(st.st_size)};

    std::optional<CachedThumbnail> cached = findThumbnail(key);
    if (cached && cached->pictureWidth > 0) {
        PictureFacts facts;
        facts.thumbnail = std::move(cached->image);
        facts.width = cached->pictureWidth;
        facts.height = cached->pictureHeight;
        facts.format = engine::formatName(file.decoder);
        return facts;
    }
    // A thumbnail without the picture's size (GNOME's factory writes none) is shown as it is; the
    // size comes from a decode at the smallest scale, and the file manager's thumbnail stays.
    const int side = cached ? 1 : static_cast<int>(ThumbnailSize::Large);
    // Only the large size is made: the one a tooltip shows, and the first a file manager looks for.
    imaging::ReducedResult reduced = imaging::decodeReduced(path, file.named, side, {}, stop);
    if (!reduced.ok()) {
        if (reduced.code() == imaging::Status::Stopped) {
            PictureFacts facts;
            facts.stopped = true;
            return facts;
        }
        return unreadable(Unreadable::NotDecoded, reduced.message());
    }
    PictureFacts facts;
    if (cached) {
        facts.thumbnail = std::move(cached->image);
    } else {
        // A cache that cannot be written (a read-only home) only costs the next glance a decode.
        (void)storeThumbnail(key, ThumbnailSize::Large, reduced->image, reduced->width, reduced->height);
        facts.thumbnail = std::move(reduced->image);
    }
    facts.width = reduced->width;
    facts.height = reduced->height;
    facts.format = engine::formatName(reduced->formatCode);
    return facts;
}

}  // namespace desktop
