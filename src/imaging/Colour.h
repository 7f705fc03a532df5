#pragma once
// A picture's colours made sRGB, the space desktops assume, with Little CMS 2. Each decoder hands over
// what its file says of its colours, an ICC profile or the coded primaries and transfer of ITU-T H.273
// (AVIF and HEIF "nclx", PNG "cICP"); a picture that says nothing, or is sRGB already, gets no
// transform at all and its rows pass untouched.

#include <cstddef>
#include <cstdint>
#include <memory>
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

private:
    explicit ColourTransform(void* transform) : transform_(transform) {}
    void* transform_;
};

/// Stands between a decoder and `target` and makes each blue-green-red row sRGB once it is written.
class ColourSink final : public RowSink {
public:
    ColourSink(RowSink& target, const ColourTransform& transform) : target_(target), transform_(transform) {}

    Outcome begin(int width, int height) override;
    std::uint8_t* row(int y) override;
    /// Converts the last row; finishing the target stays with its owner.
    Outcome finish() override;
    Outcome error() const override { return target_.error(); }
    int reducesTo() const override { return target_.reducesTo(); }
    void pictureSize(int width, int height) override { target_.pictureSize(width, height); }

private:
    void convertPending();

    RowSink& target_;
    const ColourTransform& transform_;
    std::uint8_t* pending_ = nullptr;  // the target's row being written, not yet converted
    std::vector<std::uint8_t> stored_;  // that row as the decoder wrote it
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
