// make-jxl: writes the JPEG XL variants cjxl 0.7 cannot make, through libjxl's encoder: alpha stored
// premultiplied (cjxl 0.7.0 ignores its --premultiply), samples of 9 to 16 bits, an orientation, and a
// second layer blended over the first.
//   make-jxl IN.rgba W H OUT.jxl [premultiplied] [bits=N] [orientation=N] [layer]
// IN holds 16-bit big-endian RGBA samples, straight alpha (ImageMagick's "-endian MSB -depth 16 rgba:").

#include <jxl/encode.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Hands back success as a bool so that calls chain with &&: the first failure prints its name and
// the calls after it are skipped.
bool check(JxlEncoderStatus status, const char* what) {
    if (status != JXL_ENC_SUCCESS) std::fprintf(stderr, "make-jxl: %s failed\n", what);
    return status == JXL_ENC_SUCCESS;
}

// Adds a frame of 16-bit RGBA samples (host order). Colour and alpha go in apart: libjxl 0.7.0 stops
// the process (a JXL_CHECK in image_bundle.cc) when premultiplied RGBA comes in one buffer.
bool addFrame(JxlEncoderFrameSettings* settings, const std::vector<std::uint16_t>& rgba) {
    std::vector<std::uint16_t> colour, alpha;
    // Four samples make a pixel, so the size of `rgba` must be a multiple of four.
    for (std::size_t p = 0; p < rgba.size(); p += 4) {
        colour.insert(colour.end(), {rgba[p], rgba[p + 1], rgba[p + 2]});
        alpha.push_back(rgba[p + 3]);
    }
    // Native endian because the vectors hold host-order values, not the file's big-endian bytes.
    const JxlPixelFormat rgb{3, JXL_TYPE_UINT16, JXL_NATIVE_ENDIAN, 0}, grey{1, JXL_TYPE_UINT16, JXL_NATIVE_ENDIAN, 0};
    // Sizes are in bytes, two per sample. The alpha buffer belongs to the frame just added, so
    // colour goes first; index 0 is the one extra channel main declares.
    return check(JxlEncoderAddImageFrame(settings, &rgb, colour.data(), colour.size() * 2), "colour") &&
           check(JxlEncoderSetExtraChannelBuffer(settings, &grey, alpha.data(), alpha.size() * 2, 0), "alpha");
}

}  // namespace

// Exits with 2 for missing arguments, and 1 when the input has the wrong size or the encoder
// fails.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: make-jxl IN.rgba W H OUT.jxl [premultiplied] [bits=N] [orientation=N] [layer]\n");
        return 2;
    }
    const std::uint32_t width = static_cast<std::uint32_t>(std::stoul(argv[2])), height = static_cast<std::uint32_t>(std::stoul(argv[3]));
    bool premultiplied = false, layer = false;
    // Without options the samples are stored with 8 bits, and orientation 1 means upright as
    // stored.
    std::uint32_t bits = 8, orientation = 1;
    for (int i = 5; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "premultiplied") premultiplied = true;
        if (option == "layer") layer = true;
        // rfind with position 0 matches only at the start, so this tests a prefix; substr(5) then
        // skips "bits=".
        if (option.rfind("bits=", 0) == 0) bits = static_cast<std::uint32_t>(std::stoul(option.substr(5)));
        if (option.rfind("orientation=", 0) == 0) orientation = static_cast<std::uint32_t>(std::stoul(option.substr(12)));
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Widened to size_t first, so the product isn't worked out in 32 bits.
    const std::size_t samples = std::size_t{width} * height * 4;
    // A file that can't be opened reads as 0 bytes and is turned away here too. A 2x2 picture
    // needs 16 samples, 32 bytes.
    if (raw.size() != samples * 2) {
        std::fprintf(stderr, "make-jxl: %s holds %zu bytes, not %zu\n", argv[1], raw.size(), samples * 2);
        return 1;
    }
    std::vector<std::uint16_t> pixels(samples);
    // High byte first: 0x12 0x34 becomes 0x1234, whatever the host's byte order.
    for (std::size_t i = 0; i < samples; ++i) pixels[i] = static_cast<std::uint16_t>(raw[2 * i] << 8 | raw[2 * i + 1]);
    // The encoder's premultiplied flag only declares how the samples are stored, so the straight
    // input has to be multiplied here.
    if (premultiplied) {
        for (std::size_t p = 0; p < samples; p += 4) {
            for (int c = 0; c < 3; ++c) pixels[p + c] = static_cast<std::uint16_t>((pixels[p + c] * pixels[p + 3] + 32767u) / 65535u);
        }
    }

    JxlEncoder* encoder = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = width;
    info.ysize = height;
    // The depth of the stream; the buffers handed over stay 16-bit whatever `bits` says.
    info.bits_per_sample = bits;
    info.alpha_bits = bits;
    info.num_extra_channels = 1;
    info.alpha_premultiplied = premultiplied;
    // Keeps the samples in their own colour space instead of converting them to XYB, which
    // lossless coding needs.
    info.uses_original_profile = JXL_TRUE;
    // Only recorded in the header: the pixels are not turned here, that is left to the decoder.
    info.orientation = static_cast<JxlOrientation>(orientation);
    JxlExtraChannelInfo alpha;
    JxlEncoderInitExtraChannelInfo(JXL_CHANNEL_ALPHA, &alpha);
    // Depth and premultiplication repeat what the basic info says of alpha, and the two must
    // agree.
    alpha.bits_per_sample = bits;
    alpha.alpha_premultiplied = premultiplied;
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    // The encoder owns the settings, and JxlEncoderDestroy frees them.
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    bool ok = check(JxlEncoderSetBasicInfo(encoder, &info), "basic info") &&
              check(JxlEncoderSetExtraChannelInfo(encoder, 0, &alpha), "alpha") &&
              check(JxlEncoderSetColorEncoding(encoder, &srgb), "colour encoding") &&
              check(JxlEncoderSetFrameLossless(settings, JXL_TRUE), "lossless");
    if (ok && layer) {
        // The picture as a layer saved for the next, which covers a part of it with a translucent orange.
        JxlFrameHeader header;
        JxlEncoderInitFrameHeader(&header);
        header.layer_info.save_as_reference = 1;
        ok = check(JxlEncoderSetFrameHeader(settings, &header), "first layer") &&
             addFrame(settings, pixels);
        // Half the size each way, placed a quarter in, so the patch sits in the middle: for
        // 400x300 it is 200x150 at (100, 75).
        const std::uint32_t w = width / 2, h = height / 2;
        std::vector<std::uint16_t> patch(std::size_t{w} * h * 4);
        for (std::size_t p = 0; p < patch.size(); p += 4) {
            const std::uint16_t a = 0x9999;  // 60 %
            const std::uint16_t rgba[4] = {0xFFFF, 0x8000, 0x0000, a};
            for (int c = 0; c < 4; ++c) {
                const std::uint16_t v = premultiplied && c < 3 ? static_cast<std::uint16_t>((rgba[c] * a + 32767u) / 65535u) : rgba[c];
                patch[p + c] = v;
            }
        }
        // Back to the defaults, so that nothing set for the first layer carries over to the
        // second.
        JxlEncoderInitFrameHeader(&header);
        header.layer_info.have_crop = JXL_TRUE;
        header.layer_info.crop_x0 = static_cast<std::int32_t>(width / 4);
        header.layer_info.crop_y0 = static_cast<std::int32_t>(height / 4);
        header.layer_info.xsize = w;
        header.layer_info.ysize = h;
        header.layer_info.blend_info.blendmode = JXL_BLEND_BLEND;
        // Slot 1 is where the first layer was saved; the patch is blended over that.
        header.layer_info.blend_info.source = 1;
        header.layer_info.blend_info.alpha = 0;
        // Alpha has blend settings of its own, apart from the colour's. Left at the default it
        // would replace the alpha beneath instead of blending with it.
        JxlBlendInfo alphaBlend;
        JxlEncoderInitBlendInfo(&alphaBlend);
        alphaBlend.blendmode = JXL_BLEND_BLEND;
        alphaBlend.source = 1;
        ok = ok && check(JxlEncoderSetFrameHeader(settings, &header), "second layer") &&
             check(JxlEncoderSetExtraChannelBlendInfo(settings, 0, &alphaBlend), "second layer's alpha") &&
             addFrame(settings, patch);
    } else if (ok) {
        ok = addFrame(settings, pixels);
    }
    // Tells the encoder that no more frames follow, without which it can't finish the stream. It
    // has to come before the output loop.
    JxlEncoderCloseInput(encoder);
    std::vector<std::uint8_t> out(1 << 16);
    std::uint8_t* next = out.data();
    std::size_t room = out.size();
    JxlEncoderStatus status = JXL_ENC_NEED_MORE_OUTPUT;
    // Each call moves `next` on and lowers `room` by what it wrote. If an earlier step failed, the
    // loop is never entered.
    while (ok && status == JXL_ENC_NEED_MORE_OUTPUT) {
        status = JxlEncoderProcessOutput(encoder, &next, &room);
        if (status == JXL_ENC_NEED_MORE_OUTPUT) {
            // Taken as an offset before the resize, which may move the storage and leave `next`
            // dangling. With 65536 bytes all used, the buffer grows to 131072 and `room` is 65536
            // again.
            const std::size_t used = static_cast<std::size_t>(next - out.data());
            out.resize(out.size() * 2);
            next = out.data() + used;
            room = out.size() - used;
        }
    }
    ok = ok && check(status, "encoding");
    JxlEncoderDestroy(encoder);
    if (!ok) return 1;
    // Writes up to `next` only, as the buffer's tail is unused. Coming after the check of `ok`, it
    // leaves OUT untouched when encoding failed.
    std::ofstream(argv[4], std::ios::binary).write(reinterpret_cast<const char*>(out.data()), next - out.data());
    return 0;
}
