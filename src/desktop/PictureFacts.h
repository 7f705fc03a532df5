#pragma once
// What a glance at a picture file tells: a thumbnail, its size and its format, or why it cannot
// be shown. The thumbnail comes from the cache file managers share, or is made by the imaging
// kit and put there for them.

#include "imaging/Image.h"

#include <atomic>
#include <string>

namespace desktop {

struct PictureFacts {
    std::string problem;       ///< why the file cannot be shown, in the status line's words; empty when it can
    imaging::Image thumbnail;  ///< at most the cache's large size
    int width = 0;             ///< the picture's size in pixels, upright; 0 when unknown
    int height = 0;
    std::string format;        ///< as messages name it: "JPEG"
    bool stopped = false;      ///< `stop` was set before the facts were all gathered

    bool readable() const { return problem.empty() && !stopped; }
};

/// The facts of the picture at `path`, made on whatever thread calls it; setting `stop` ends a
/// long decode early. A thumbnail made here is stored in the cache.
PictureFacts describePicture(const std::string& path, const std::atomic<bool>* stop = nullptr);

}  // namespace desktop
