#pragma once
// A picture's colours made sRGB, the space desktops assume, with Little CMS 2. Each decoder hands over
// what its file says of its colours, an ICC profile or the coded primaries and transfer of ITU-T H.273
// (AVIF and HEIF "nclx", PNG "cICP"); a picture that says nothing, or is sRGB already, gets no
// transform at all and its rows pass untouched.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "imaging/RowSink.h"

namespace imaging {

/// What a file says of its colours.
struct ColourTag {
    std::vector<std::uint8_t> icc;  // an ICC profile, which wins over coded values
    int primaries = 2;               // ITU-T H.273 colour primaries; 2 is "unspecified"
    int transfer = 2;                // ITU-T H.273 transfer characteristics
};

/// How the rows handed to a transform hold their samples.
enum class Samples {
    Bgr,           // blue, green, red (grey rows too, all three equal)
    Cmyk,          // ink amounts, 255 the most ink
    InvertedCmyk,  // as Adobe's JPEG files store them, 255 no ink
};

/// Converts rows to sRGB. Built once a picture, used for every row; read-only while it converts.
class ColourTransform {
public:
    /// The conversion for `tag` from rows of `samples`, or null when none is needed: no profile, an
    /// sRGB one (by what it does, not by its name), or one that cannot be read or does not fit the
    /// samples, with which the picture is shown as it is stored. The perceptual intent where the
    /// profile has one, else relative colorimetric.
    static std::unique_ptr<ColourTransform> make(const ColourTag& tag, Samples samples);
    ~ColourTransform();
    ColourTransform(const ColourTransform&) = delete;
    ColourTransform& operator=(const ColourTransform&) = delete;

    /// Converts `count` pixels from `in` to blue-green-red sRGB at `bgr`; the two may not overlap.
    void convert(const std::uint8_t* in, std::uint8_t* bgr, std::size_t count) const;

    struct MatrixShaper;

private:
    ColourTransform(void* transform, std::unique_ptr<MatrixShaper> shaper);
    void* transform_;                        // Little CMS's, for every other profile
    std::unique_ptr<MatrixShaper> shaper_;  // ours, for RGB matrix-shaper profiles
};

/// Stands between a decoder and `target` and makes each blue-green-red row sRGB once it is written.
/// The decoder writes into bands of rows of the sink's own; a thread of the sink's converts each full
/// band and hands its rows on while the decoder fills the next, so that the conversion costs the
/// picture little more than its decoding. Calls to row() may come from any thread, one at a time.
class ColourSink final : public RowSink {
public:
    ColourSink(RowSink& target, const ColourTransform& transform) : target_(target), transform_(transform) {}
    ~ColourSink() override;
    ColourSink(const ColourSink&) = delete;
    ColourSink& operator=(const ColourSink&) = delete;

    Outcome begin(int width, int height) override;
    std::uint8_t* row(int y) override;
    /// Hands on the last rows; finishing the target stays with its owner.
    Outcome finish() override;
    Outcome error() const override;
    int reducesTo() const override { return target_.reducesTo(); }
    void pictureSize(int width, int height) override { target_.pictureSize(width, height); }

private:
    struct Band {
        std::vector<std::uint8_t> pixels;
        std::vector<int> rows;  // the target's row of each, in the order they came
    };
    void submit();
    void work();
    Outcome handOn(const Band& band);
    void stop();

    RowSink& target_;
    const ColourTransform& transform_;
    std::size_t rowBytes_ = 0;
    std::array<Band, 2> bands_;
    std::size_t filling_ = 0;
    std::thread worker_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const Band* given_ = nullptr;  // the band the worker is handing on
    bool ending_ = false;
    Outcome error_;
};

/// Decodes through `decode(sink)` into `target`, made sRGB by `transform` when there is one.
template <typename Decode>
Outcome decodeInSrgb(RowSink& target, const ColourTransform* transform, Decode&& decode) {
    if (!transform) return decode(target);
    ColourSink colour(target, *transform);
    if (Outcome decoded = decode(colour); !decoded.ok()) return decoded;
    return colour.finish();
}

}  // namespace imaging
