#pragma once
// The thumbnail cache that file managers share: $XDG_CACHE_HOME/thumbnails/{normal,large}, one PNG
// per file named by the MD5 of the file's URI, which holds the URI and the file's modification
// time so that a thumbnail of another file, or of an older state of this one, is never shown.

#include "base/Result.h"
#include "imaging/Image.h"

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

/// The two sizes of the cache, by the longer side of the thumbnails they hold.
enum class ThumbnailSize : int { Normal = 128, Large = 256 };

/// The file a thumbnail stands for, as the cache names and checks it.
struct ThumbnailKey {
    std::string uri;          ///< thumbnailUri of the file
    std::int64_t mtime = 0;   ///< its modification time, in whole seconds
    std::uint64_t size = 0;   ///< its size in bytes
};

/// The URI GLib gives `absolutePath` (g_filename_to_uri), which every file manager keys the
/// cache by; empty for a relative path.
std::string thumbnailUri(const std::string& absolutePath);

/// Where the cache keeps the thumbnail of `uri` at `size`.
std::string thumbnailPath(const std::string& uri, ThumbnailSize size);

struct CachedThumbnail {
    imaging::Image image;
    int pictureWidth = 0;   ///< the picture's size as Thumb::Image::Width and Height say; 0 when not said
    int pictureHeight = 0;
    std::string path;       ///< the thumbnail file it came from
};

/// The thumbnail the cache holds for `key`, the large one first; only one whose Thumb::URI and
/// Thumb::MTime are those of `key` counts.
std::optional<CachedThumbnail> findThumbnail(const ThumbnailKey& key);

/// Stores `image` (made to fit `size`) as the thumbnail of `key` of a `pictureWidth` x
/// `pictureHeight` picture: written whole, private to the user (0600, in folders of 0700).
base::Status storeThumbnail(const ThumbnailKey& key, ThumbnailSize size, const imaging::Image& image, int pictureWidth,
                            int pictureHeight);

}  // namespace desktop
