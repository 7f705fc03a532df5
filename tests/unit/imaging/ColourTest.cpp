// A picture that names sRGB, by an ICC profile or by its coded primaries, decodes to exactly the pixels
// of the same picture that names nothing: sRGB takes no step of its own.

#include <gtest/gtest.h>

#include <string>

#include "Fixtures.h"
#include "engine/ImageFormat.h"
#include "imaging/Decode.h"

using fixtures::expand;

// Each row builds two files from the same photo, decodes both and compares the bytes, so the loss
// of a lossy encoder is the same on both sides. The first four rows tag a copy of the finished
// file; the AVIF and JPEG XL rows encode the same intermediate PNG a second time.
TEST(Colour, SrgbDecodesAsUntagged) {
    struct Case {
        const char* name;
        const char* untagged;  // makes {out} from the photo {src}
        // Must run after the untagged command, because it reads {out} or the {out}.png that
        // command leaves behind.
        const char* tagged;    // makes {tagged} from {out}, naming sRGB
    };
    const std::string srgb = std::string(TREVANIC_COLORD_PROFILES) + "/sRGB.icc";
    const Case cases[] = {
        {"photo.jpg", "cjpeg -quality 95 {src} > {out}", "cp {out} {tagged} && exiftool -q -overwrite_original '-icc_profile<={icc}' {tagged}"},
        {"photo.png", "{m} {src} PNG24:{out}", "cp {out} {tagged} && exiftool -q -overwrite_original '-icc_profile<={icc}' {tagged}"},
        {"photo.tif", "{m} {src} {out}", "cp {out} {tagged} && exiftool -q -overwrite_original '-icc_profile<={icc}' {tagged}"},
        {"photo.webp", "cwebp -quiet -q 90 {src} -o {out}", "webpmux -set icc {icc} {out} -o {tagged}"},
        {"photo.avif", "{m} {src} {out}.png && avifenc --cicp 2/2/6 {out}.png {out}", "avifenc --cicp 1/13/6 {out}.png {tagged}"},
        {"photo.heic", "{m} {src} {out}.png && heif-enc -q 90 {out}.png -o {out}",
         "python3 " TREVANIC_SOURCE_DIR "/heif-transform.py {out} {tagged} colr=1,13,6,1"},
        {"photo.jxl", "{m} {src} -define png:exclude-chunk=gAMA,cHRM PNG24:{out}.png && cjxl -d 0 {out}.png {out}",
         "cp {out}.png {out}.icc.png && exiftool -q -overwrite_original '-icc_profile<={icc}' {out}.icc.png && cjxl -d 0 {out}.icc.png {tagged}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ScratchDir scratch;
        const std::string out = scratch.path(c.name), tagged = scratch.path(std::string("tagged-") + c.name);
        const auto fill = [&](const char* text) {
            // Values go in wrapped in single quotes, and the shell joins neighbouring pieces:
            // {out}.png becomes '/tmp/.../photo.avif'.png, one word.
            std::string command = expand(expand(text, "{m}", fixtures::kMagick), "{src}", "'" + fixtures::reference("photo.ppm") + "'");
            command = expand(expand(expand(command, "{tagged}", "'" + tagged + "'"), "{out}", "'" + out + "'"), "{icc}", "'" + srgb + "'");
            // The parentheses make the redirection cover the whole && chain, not just its last
            // command.
            return "(" + command + ") >/dev/null 2>&1";
        };
        // This loop sits in the test body, so a failing ASSERT ends the whole test and the rows
        // after it do not run.
        ASSERT_TRUE(fixtures::run(fill(c.untagged)));
        ASSERT_TRUE(fixtures::run(fill(c.tagged)));
        // Both files are decoded under the code of the untagged file's extension; their names end
        // alike.
        const auto code = engine::formatCodeForExtension(engine::fileExtension(out));
        ASSERT_TRUE(code.has_value());
        const imaging::DecodeResult plain = imaging::decodeImage(out, *code), named = imaging::decodeImage(tagged, *code);
        ASSERT_TRUE(plain.ok()) << plain.message();
        ASSERT_TRUE(named.ok()) << named.message();
        EXPECT_EQ(plain->width, named->width);
        // Exact equality of the BGR bytes, with no tolerance.
        EXPECT_TRUE(plain->bgr == named->bgr) << "a picture named sRGB decodes to other pixels than untagged";
    }
}
