#include "imaging/Colour.h"

#include "imaging/SrgbCurve.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace imaging {

namespace {

// The primaries and white of ITU-T H.273's colour primaries that a picture may name, as CIE xy.
struct Primaries {
    int code;
    double red[2], green[2], blue[2], white[2];
};
constexpr double kD65[2] = {0.3127, 0.3290};
constexpr double kIlluminantC[2] = {0.310, 0.316};
constexpr Primaries kPrimaries[] = {
    {1, {0.640, 0.330}, {0.300, 0.600}, {0.150, 0.060}, {kD65[0], kD65[1]}},                   // BT.709, sRGB
    {4, {0.670, 0.330}, {0.210, 0.710}, {0.140, 0.080}, {kIlluminantC[0], kIlluminantC[1]}},   // BT.470 M
    {5, {0.640, 0.330}, {0.290, 0.600}, {0.150, 0.060}, {kD65[0], kD65[1]}},                   // BT.470 B, G
    {6, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {kD65[0], kD65[1]}},                   // BT.601 525
    {7, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}, {kD65[0], kD65[1]}},                   // SMPTE 240M
    {8, {0.681, 0.319}, {0.243, 0.692}, {0.145, 0.049}, {kIlluminantC[0], kIlluminantC[1]}},   // generic film
    {9, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}, {kD65[0], kD65[1]}},                   // BT.2020
    {11, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {0.314, 0.351}},                      // DCI-P3
    {12, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}, {kD65[0], kD65[1]}},                  // Display P3
    {22, {0.630, 0.340}, {0.295, 0.605}, {0.155, 0.077}, {kD65[0], kD65[1]}},                  // EBU 3213
};

// The transfer characteristics that differ from sRGB's curve and that a tone curve can say. The
// video curves (BT.709, BT.601, BT.2020) are shown as sRGB, as displays and browsers show them; PQ and
// HLG would need tone mapping, which a wallpaper does without.
std::optional<double> gammaOf(int transfer) {
    switch (transfer) {
        case 4: return 2.2;
        case 5: return 2.8;
        case 8: return 1.0;
        default: return std::nullopt;
    }
}

const Primaries* primariesOf(int code) {
    for (const Primaries& p : kPrimaries) {
        if (p.code == code) return &p;
    }
    return nullptr;
}

cmsToneCurve* srgbCurve() {
    using namespace srgb;
    const cmsFloat64Number parameters[5] = {kGamma, 1 / kScale, kOffset / kScale, 1 / kSlope, kEncodedKnee};
    return cmsBuildParametricToneCurve(nullptr, 4, parameters);
}

// The profile the coded values describe; null when they describe sRGB or nothing we know.
cmsHPROFILE codedProfile(int primariesCode, int transfer) {
    const Primaries* p = primariesOf(primariesCode);
    const std::optional<double> gamma = gammaOf(transfer);
    if ((!p || p->code == 1) && !gamma) return nullptr;
    if (!p) p = primariesOf(1);
    const cmsCIExyY white{p->white[0], p->white[1], 1};
    const cmsCIExyYTRIPLE rgb{{p->red[0], p->red[1], 1}, {p->green[0], p->green[1], 1}, {p->blue[0], p->blue[1], 1}};
    cmsToneCurve* curve = gamma ? cmsBuildGamma(nullptr, *gamma) : srgbCurve();
    if (!curve) return nullptr;
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &rgb, curves);
    cmsFreeToneCurve(curve);
    return profile;
}

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

// Whether a profile's header names `space`. The header may hold any four bytes, which Little CMS
// hands back as its enum unchecked: compared as a number, never kept in the enum.
bool isSpace(cmsHPROFILE profile, cmsColorSpaceSignature space) {
    return static_cast<std::uint32_t>(cmsGetColorSpace(profile)) == static_cast<std::uint32_t>(space);
}

// The layout of rows of `samples` that `profile` can read; 0 when it cannot.
cmsUInt32Number inputFormat(cmsHPROFILE profile, Samples samples) {
    switch (samples) {
        case Samples::Bgr:
            if (isSpace(profile, cmsSigRgbData)) return TYPE_BGR_8;
            // A grey profile reads the first of each pixel's three equal samples.
            if (isSpace(profile, cmsSigGrayData)) return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
            return 0;
        case Samples::Cmyk: return isSpace(profile, cmsSigCmykData) ? TYPE_CMYK_8 : 0;
        case Samples::InvertedCmyk: return isSpace(profile, cmsSigCmykData) ? TYPE_CMYK_8_REV : 0;
    }
    return 0;
}

// True when `convert` leaves every colour within one level: an sRGB profile by another name, whose
// pictures then pass untouched. A grey profile is tried on greys only, all it is given.
template <typename Convert>
bool changesNothing(Convert&& convert, bool grey) {
    constexpr int kSteps = 9;
    std::array<std::uint8_t, kSteps * kSteps * kSteps * 3> in{}, out{};
    std::size_t i = 0;
    for (int b = 0; b < kSteps; ++b) {
        for (int g = 0; g < kSteps; ++g) {
            for (int r = 0; r < kSteps; ++r) {
                const int first = b * kSteps * kSteps + g * kSteps + r;  // 0 to 728: a grey for each pixel when grey
                for (int v : {b, g, r}) in[i++] = static_cast<std::uint8_t>(grey ? first * 255 / 728 : std::min(255, v * 32));
            }
        }
    }
    convert(in.data(), out.data(), std::size_t{kSteps * kSteps * kSteps});
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (std::abs(int{in[k]} - int{out[k]}) > 1) return false;
    }
    return true;
}

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix product(const Matrix& a, const Matrix& b) {
    Matrix p{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            for (std::size_t k = 0; k < 3; ++k) p[i][j] += a[i][k] * b[k][j];
        }
    }
    return p;
}

// The inverse by cofactors; nothing for a matrix whose colorants do not span the colours.
std::optional<Matrix> inverse(const Matrix& m) {
    Matrix c{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            const std::size_t i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[j][i] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];  // transposed: the adjugate
        }
    }
    const double determinant = m[0][0] * c[0][0] + m[0][1] * c[1][0] + m[0][2] * c[2][0];
    if (std::abs(determinant) < 1e-9) return std::nullopt;
    for (auto& row : c) {
        for (double& v : row) v /= determinant;
    }
    return c;
}

// Linear light in fixed point: kOne is full intensity.
constexpr std::int32_t kOne = 1 << 14;

}  // namespace

// An RGB matrix-shaper profile's colours made sRGB as Little CMS makes them (each channel's curve, then
// the colorants' matrix into sRGB's, then sRGB's curve), in integer tables. Little CMS 2.14's 8-bit
// path goes through its generic pixel formatters at about 20 ns a pixel here, more than libjpeg-turbo
// takes to decode one; this loop takes about 4.
struct ColourTransform::MatrixShaper {
    // What each source sample adds to each sRGB channel in linear light: its curve times its column
    // of the matrix, looked up rather than multiplied. Rounding rides on the red share.
    std::array<std::array<std::array<std::int32_t, 256>, 3>, 3> share{};  // [sRGB channel][source channel][sample]
    std::array<std::uint8_t, kOne + 1> encode{};                           // sRGB's linear light to its samples

    /// The tables for `source`, or nothing when it is not an RGB matrix-shaper for `intent`.
    static std::unique_ptr<MatrixShaper> of(cmsHPROFILE source, cmsHPROFILE srgb, cmsUInt32Number intent);

    void convert(const std::uint8_t* in, std::uint8_t* bgr, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i, in += 3, bgr += 3) {
            const std::uint8_t r = in[2], g = in[1], b = in[0];
            const std::int32_t red = share[0][0][r] + share[0][1][g] + share[0][2][b];
            const std::int32_t green = share[1][0][r] + share[1][1][g] + share[1][2][b];
            const std::int32_t blue = share[2][0][r] + share[2][1][g] + share[2][2][b];
            bgr[2] = encode[static_cast<std::size_t>(std::clamp(red, 0, kOne))];
            bgr[1] = encode[static_cast<std::size_t>(std::clamp(green, 0, kOne))];
            bgr[0] = encode[static_cast<std::size_t>(std::clamp(blue, 0, kOne))];
        }
    }
};

std::unique_ptr<ColourTransform::MatrixShaper> ColourTransform::MatrixShaper::of(cmsHPROFILE source, cmsHPROFILE srgb, cmsUInt32Number intent) {
    if (!isSpace(source, cmsSigRgbData) || !cmsIsMatrixShaper(source) || cmsIsCLUT(source, intent, LCMS_USED_AS_INPUT)) return nullptr;
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    // Each profile's colorants as the columns of its matrix to the connection space (XYZ, D50).
    const auto matrixOf = [&](cmsHPROFILE profile) -> std::optional<Matrix> {
        Matrix m{};
        for (std::size_t c = 0; c < 3; ++c) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorants[c]));
            if (!xyz) return std::nullopt;
            m[0][c] = xyz->X;
            m[1][c] = xyz->Y;
            m[2][c] = xyz->Z;
        }
        return m;
    };
    const std::optional<Matrix> fromSource = matrixOf(source), toSrgb = matrixOf(srgb);
    const std::optional<Matrix> fromSrgb = toSrgb ? inverse(*toSrgb) : std::nullopt;
    if (!fromSource || !fromSrgb) return nullptr;
    const Matrix joined = product(*fromSrgb, *fromSource);
    // Real colorants give coefficients of a few units; others (a damaged profile) are left to Little
    // CMS rather than risk the fixed point's range.
    for (const auto& row : joined) {
        if (!std::all_of(row.begin(), row.end(), [](double v) { return std::isfinite(v) && std::abs(v) < 16; })) return nullptr;
    }
    auto shaper = std::make_unique<MatrixShaper>();
    for (std::size_t k = 0; k < 3; ++k) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curves[k]));
        if (!curve) return nullptr;
        for (std::size_t v = 0; v < 256; ++v) {
            const double linear = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(static_cast<double>(v) / 255));
            if (!std::isfinite(linear)) return nullptr;
            for (std::size_t c = 0; c < 3; ++c) {
                const double share = joined[c][k] * std::clamp(linear, 0.0, 1.0) * kOne + (k == 0 ? 0.5 : 0.0);
                shaper->share[c][k][v] = static_cast<std::int32_t>(std::floor(share));
            }
        }
    }
    // sRGB's own curve, the one its profile is built with, turned round.
    cmsToneCurve* toLinear = srgbCurve();
    cmsToneCurve* fromLinear = toLinear ? cmsReverseToneCurve(toLinear) : nullptr;
    if (fromLinear) {
        for (std::size_t v = 0; v <= kOne; ++v) {
            const double encoded = cmsEvalToneCurveFloat(fromLinear, static_cast<cmsFloat32Number>(static_cast<double>(v) / kOne));
            shaper->encode[v] = static_cast<std::uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
        }
    }
    cmsFreeToneCurve(fromLinear);
    cmsFreeToneCurve(toLinear);
    if (!fromLinear) return nullptr;
    return shaper;
}

ColourTransform::ColourTransform(void* transform, std::unique_ptr<MatrixShaper> shaper) : transform_(transform), shaper_(std::move(shaper)) {}

std::unique_ptr<ColourTransform> ColourTransform::make(const ColourTag& tag, Samples samples) {
    Profile source(tag.icc.empty() ? codedProfile(tag.primaries, tag.transfer)
                                   : cmsOpenProfileFromMem(tag.icc.data(), static_cast<cmsUInt32Number>(tag.icc.size())));
    if (!source) return nullptr;
    const cmsUInt32Number format = inputFormat(source.get(), samples);
    if (format == 0) return nullptr;
    Profile srgb(cmsCreate_sRGBProfile());
    if (!srgb) return nullptr;
    const cmsUInt32Number intent =
        cmsIsIntentSupported(source.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT) ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
    std::unique_ptr<ColourTransform> made;
    if (auto shaper = samples == Samples::Bgr ? MatrixShaper::of(source.get(), srgb.get(), intent) : nullptr) {
        made.reset(new ColourTransform(nullptr, std::move(shaper)));
    } else if (cmsHTRANSFORM transform = cmsCreateTransform(source.get(), format, srgb.get(), TYPE_BGR_8, intent, cmsFLAGS_NOCACHE)) {
        made.reset(new ColourTransform(transform, nullptr));
    } else {
        return nullptr;
    }
    const auto convert = [&](const std::uint8_t* in, std::uint8_t* out, std::size_t count) { made->convert(in, out, count); };
    if (samples == Samples::Bgr && changesNothing(convert, isSpace(source.get(), cmsSigGrayData))) return nullptr;
    return made;
}

ColourTransform::~ColourTransform() {
    if (transform_) cmsDeleteTransform(transform_);
}

void ColourTransform::convert(const std::uint8_t* in, std::uint8_t* bgr, std::size_t count) const {
    if (shaper_) return shaper_->convert(in, bgr, count);
    cmsDoTransform(transform_, in, bgr, static_cast<cmsUInt32Number>(count));
}

namespace {
constexpr std::size_t kBandRows = 32;
}

ColourSink::~ColourSink() { stop(); }

Outcome ColourSink::begin(int width, int height) {
    rowBytes_ = static_cast<std::size_t>(width) * 3;
    for (Band& band : bands_) {
        band.pixels.assign(rowBytes_ * kBandRows, 0);
        band.rows.reserve(kBandRows);
    }
    if (auto began = target_.begin(width, height); !began.ok()) return began;
    worker_ = std::thread([this] { work(); });
    return {};
}

std::uint8_t* ColourSink::row(int y) {
    if (bands_[filling_].rows.size() == kBandRows) submit();
    {
        const std::lock_guard lock(mutex_);
        if (!error_.ok()) return nullptr;
    }
    Band& band = bands_[filling_];
    std::uint8_t* out = band.pixels.data() + band.rows.size() * rowBytes_;
    band.rows.push_back(y);
    std::fill_n(out, rowBytes_, 0);  // handed out black, as every sink hands its rows
    return out;
}

// Gives the band being filled to the worker, once it is done with the other, which is filled next.
void ColourSink::submit() {
    if (bands_[filling_].rows.empty()) return;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !given_; });
    given_ = &bands_[filling_];
    changed_.notify_all();
    filling_ ^= 1;
    bands_[filling_].rows.clear();
}

Outcome ColourSink::handOn(const Band& band) {
    const std::size_t width = rowBytes_ / 3;
    for (std::size_t i = 0; i < band.rows.size(); ++i) {
        std::uint8_t* out = target_.row(band.rows[i]);
        if (!out) return target_.error();
        transform_.convert(band.pixels.data() + i * rowBytes_, out, width);
    }
    return {};
}

void ColourSink::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return given_ || ending_; });
        if (!given_) return;
        const Band& band = *given_;
        const bool failed = !error_.ok();
        lock.unlock();
        Outcome handed;
        if (!failed) {
            try {
                handed = handOn(band);
            } catch (const std::bad_alloc&) {
                handed = failIn("image", Status::OutOfMemory);
            }
        }
        lock.lock();
        if (!handed.ok() && error_.ok()) error_ = handed;
        given_ = nullptr;
        changed_.notify_all();
    }
}

// Lets the worker finish the band it has, and ends it.
void ColourSink::stop() {
    if (!worker_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

Outcome ColourSink::finish() {
    submit();
    stop();
    return error();
}

Outcome ColourSink::error() const {
    const std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace imaging
