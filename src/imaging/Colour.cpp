#include "imaging/Colour.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cstring>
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
    const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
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

// The layout of rows of `samples` that `profile` can read; 0 when it cannot.
cmsUInt32Number inputFormat(cmsHPROFILE profile, Samples samples) {
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
    switch (samples) {
        case Samples::Bgr:
            if (space == cmsSigRgbData) return TYPE_BGR_8;
            // A grey profile reads the first of each pixel's three equal samples.
            if (space == cmsSigGrayData) return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);
            return 0;
        case Samples::Cmyk: return space == cmsSigCmykData ? TYPE_CMYK_8 : 0;
        case Samples::InvertedCmyk: return space == cmsSigCmykData ? TYPE_CMYK_8_REV : 0;
    }
    return 0;
}

// True when the transform leaves every colour within one level: an sRGB profile by another name,
// whose pictures then pass untouched.
bool changesNothing(cmsHTRANSFORM transform) {
    constexpr int kSteps = 9;
    std::array<std::uint8_t, kSteps * kSteps * kSteps * 3> in{}, out{};
    std::size_t i = 0;
    for (int b = 0; b < kSteps; ++b) {
        for (int g = 0; g < kSteps; ++g) {
            for (int r = 0; r < kSteps; ++r) {
                for (int v : {b, g, r}) in[i++] = static_cast<std::uint8_t>(std::min(255, v * 32));
            }
        }
    }
    cmsDoTransform(transform, in.data(), out.data(), kSteps * kSteps * kSteps);
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (std::abs(int{in[k]} - int{out[k]}) > 1) return false;
    }
    return true;
}

}  // namespace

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
    cmsHTRANSFORM transform = cmsCreateTransform(source.get(), format, srgb.get(), TYPE_BGR_8, intent, cmsFLAGS_NOCACHE);
    if (!transform) return nullptr;
    if (samples == Samples::Bgr && changesNothing(transform)) {
        cmsDeleteTransform(transform);
        return nullptr;
    }
    return std::unique_ptr<ColourTransform>(new ColourTransform(transform));
}

ColourTransform::~ColourTransform() { cmsDeleteTransform(transform_); }

void ColourTransform::convert(const std::uint8_t* in, std::uint8_t* bgr, std::size_t count) const {
    cmsDoTransform(transform_, in, bgr, static_cast<cmsUInt32Number>(count));
}

Outcome ColourSink::begin(int width, int height) {
    stored_.resize(static_cast<std::size_t>(width) * 3);
    return target_.begin(width, height);
}

void ColourSink::convertPending() {
    if (!pending_) return;
    std::memcpy(stored_.data(), pending_, stored_.size());
    transform_.convert(stored_.data(), pending_, stored_.size() / 3);
    pending_ = nullptr;
}

std::uint8_t* ColourSink::row(int y) {
    convertPending();
    pending_ = target_.row(y);
    return pending_;
}

Outcome ColourSink::finish() {
    convertPending();
    return {};
}

}  // namespace imaging
