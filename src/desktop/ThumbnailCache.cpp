/*
 * Finds and stores thumbnails as PNG files whose text entries say which file, and which state of
 * it, they show. thumbnailUri turns a path into the URI of the key, and thumbnailPath turns that
 * URI into a file name; finding and storing both use it, so one finds what the other wrote.
 * Anything that goes wrong while reading counts as a miss, so the caller can make the thumbnail
 * anew, while storing reports its failures.
 */
#include "desktop/ThumbnailCache.h"

#include "base/AtomicFile.h"
#include "base/Io.h"
#include "base/Paths.h"
#include "imaging/Decode.h"
#include "imaging/FormatCode.h"
#include "imaging/PngFile.h"

#include <charconv>
#include <glib.h>
#include <memory>

namespace desktop {
namespace {

// Other programs read and write these same keys, so their spelling must not change.
constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kMTimeKey = "Thumb::MTime";
constexpr const char* kSizeKey = "Thumb::Size";
constexpr const char* kWidthKey = "Thumb::Image::Width";
constexpr const char* kHeightKey = "Thumb::Image::Height";

// A thumbnail is small; a file claiming more is not one.
constexpr std::int64_t kMaxThumbnailSide = 4096;

// GLib's strings have to go back through g_free, not delete.
struct GFreeDeleter {
    void operator()(gchar* p) const { g_free(p); }
};
using GlibText = std::unique_ptr<gchar, GFreeDeleter>;

const char* folderOf(ThumbnailSize size) { return size == ThumbnailSize::Large ? "large" : "normal"; }

std::string thumbnailFolder(ThumbnailSize size) {
    return base::paths::cacheHome() + "/thumbnails/" + folderOf(size);
}

std::optional<std::int64_t> number(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "1700" gives 1700, while an empty text, "1700.5" and
    // "1700 " give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<CachedThumbnail> readThumbnail(const std::string& path, const ThumbnailKey& key) {
    const base::Result<std::string> bytes = base::readWholeFile(path);
    if (!bytes.ok()) return std::nullopt;
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    // Both start false, so a PNG that lacks either key is a miss.
    bool uriMatches = false, mtimeMatches = false;
    CachedThumbnail found;
    for (const auto& [keyword, text] : imaging::readPngText(data)) {
        if (keyword == kUriKey) uriMatches = text == key.uri;
        else if (keyword == kMTimeKey) mtimeMatches = number(text) == key.mtime;
        else if (keyword == kWidthKey) found.pictureWidth = static_cast<int>(number(text).value_or(0));
        else if (keyword == kHeightKey) found.pictureHeight = static_cast<int>(number(text).value_or(0));
    }
    // Checked before decoding, so an outdated thumbnail costs no pixel work.
    if (!uriMatches || !mtimeMatches) return std::nullopt;
    // Half a size is of no use: 800 x 0 becomes 0 x 0, which stands for not said.
    if (found.pictureWidth <= 0 || found.pictureHeight <= 0) found.pictureWidth = found.pictureHeight = 0;
    imaging::Limits limits;
    limits.maxSide = kMaxThumbnailSide;
    imaging::DecodeResult image = imaging::decodeImageBytes(data, imaging::kPng, limits);
    if (!image.ok()) return std::nullopt;
    found.image = std::move(image.value());
    found.path = path;
    return found;
}

}  // namespace

std::string thumbnailUri(const std::string& absolutePath) {
    // GLib gives null for a path that is not absolute; that becomes the empty URI, which both
    // findThumbnail and storeThumbnail turn away.
    const GlibText uri(g_filename_to_uri(absolutePath.c_str(), nullptr, nullptr));
    return uri ? std::string(uri.get()) : std::string();
}

std::string thumbnailPath(const std::string& uri, ThumbnailSize size) {
    // The checksum is 32 hexadecimal digits, so any URI gives a file name of fixed length without
    // slashes.
    const GlibText md5(g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), static_cast<gssize>(uri.size())));
    return thumbnailFolder(size) + "/" + md5.get() + ".png";
}

std::optional<CachedThumbnail> findThumbnail(const ThumbnailKey& key) {
    if (key.uri.empty()) return std::nullopt;
    // A large thumbnail that is missing, outdated or broken does not end the search; the normal
    // one is still tried.
    for (const ThumbnailSize size : {ThumbnailSize::Large, ThumbnailSize::Normal})
        if (auto found = readThumbnail(thumbnailPath(key.uri, size), key)) return found;
    return std::nullopt;
}

base::Status storeThumbnail(const ThumbnailKey& key, ThumbnailSize size, const imaging::Image& image, int pictureWidth,
                            int pictureHeight) {
    if (key.uri.empty()) return base::fail(EINVAL, "a thumbnail needs the file's absolute path");
    // PNG text entries hold only text, so the numbers are written in decimal, as number reads them
    // back. Encoding comes before any folder is made, so a failure here leaves the disk untouched.
    const auto encoded = imaging::encodePng(image, {{kUriKey, key.uri},
                                                    {kMTimeKey, std::to_string(key.mtime)},
                                                    {kSizeKey, std::to_string(key.size)},
                                                    {kWidthKey, std::to_string(pictureWidth)},
                                                    {kHeightKey, std::to_string(pictureHeight)},
                                                    {"Software", "Trevanic"}});
    if (!encoded.ok()) return base::fail(EIO, encoded.message());
    // The folder has to exist before the write, and on a fresh account the cache may have none
    // yet.
    if (base::Status made = base::paths::makeDirectories(thumbnailFolder(size)); !made.ok()) return made;
    // A cache is rebuilt at will: no need to wait for the disk.
    return base::writeFileAtomically(thumbnailPath(key.uri, size), encoded.value(), base::Durability::Deferred, 0600);
}

}  // namespace desktop
