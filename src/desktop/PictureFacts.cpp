#include "desktop/PictureFacts.h"

#include "base/Io.h"
#include "desktop/ThumbnailCache.h"
#include "engine/ImageFormat.h"
#include "engine/StatusLine.h"
#include "imaging/Decode.h"
#include "imaging/FormatCode.h"

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {
namespace {

using engine::status::Unreadable;
using engine::status::unreadableReason;

PictureFacts unreadable(Unreadable why, std::string_view reason = {}) {
    PictureFacts facts;
    facts.problem = unreadableReason(why, reason);
    return facts;
}

// The format the file's first bytes hold, as the kit's decoder would choose it.
std::optional<int> sniffedFormat(int fd, int named) {
    std::array<std::uint8_t, 16> head{};
    const base::Result<std::size_t> got = base::readAt(fd, head.data(), head.size(), 0, "the picture");
    if (!got.ok()) return std::nullopt;
    return imaging::decoderFor(named, std::span(head.data(), got.value()));
}

}  // namespace

PictureFacts describePicture(const std::string& path, const std::atomic<bool>* stop) {
    base::Result<base::Fd> fd = base::openRegularFile(path);
    if (!fd.ok()) {
        if (fd.code() == ENOENT || fd.code() == ENOTDIR) return unreadable(Unreadable::NotFound);
        return unreadable(Unreadable::NotDecoded, fd.message());
    }
    const std::optional<int> named = engine::formatCodeForExtension(engine::fileExtension(path));
    if (!named) return unreadable(Unreadable::UnknownType);
    struct stat st {};
    if (::fstat(fd->get(), &st) != 0) return unreadable(Unreadable::NotDecoded, base::failFromErrno("cannot read " + path).message);
    const ThumbnailKey key{thumbnailUri(path), static_cast<std::int64_t>(st.st_mtime), static_cast<std::uint64_t>(st.st_size)};

    const std::optional<int> sniffed = sniffedFormat(fd->get(), *named);
    std::optional<CachedThumbnail> cached = sniffed ? findThumbnail(key) : std::nullopt;
    if (cached && cached->pictureWidth > 0) {
        PictureFacts facts;
        facts.thumbnail = std::move(cached->image);
        facts.width = cached->pictureWidth;
        facts.height = cached->pictureHeight;
        facts.format = engine::formatName(*sniffed);
        return facts;
    }
    // A thumbnail without the picture's size (GNOME's factory writes none) is shown as it is; the
    // size comes from a decode at the smallest scale, and the file manager's thumbnail stays.
    const int side = cached ? 1 : static_cast<int>(ThumbnailSize::Large);
    // Only the large size is made: the one a tooltip shows, and the first a file manager looks for.
    imaging::ReducedResult reduced = imaging::decodeReduced(path, *named, side, {}, stop);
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
