// trevanic-kit convert, run as a user runs it: exit status, stderr, and the bitmap it leaves.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "Fixtures.h"

namespace {

// Runs the trevanic-kit program through the shell and checks what it returns and prints. The
// single test first makes its inputs with external encoders, then feeds a table of commands to a
// helper that captures exit status and stderr, and last reads back two of the bitmaps. Setup must
// finish before the table runs, since the rows name files made there. Each convert row that names
// an output has its own, so no row can pass on a bitmap left by another.
struct KitRun {
    int status;
    std::string err;
};

// Pastes `args` into the shell command as it is, so callers quote their own paths. Each call
// overwrites the same stderr.txt in the scratch directory, which is why the text is read before
// returning.
KitRun kit(const std::string& args, const fixtures::ScratchDir& scratch) {
    const std::string errFile = scratch.path("stderr.txt");
    const int raw = std::system((std::string("'") + TREVANIC_KIT + "' " + args + " 2>'" + errFile + "'").c_str());
    const auto bytes = fixtures::readFile(errFile);
    // std::system gives a wait status, not an exit code: on Linux, exit code 2 arrives as 512 and
    // WEXITSTATUS takes the 2 out. A run that did not exit normally becomes -1, which no row
    // expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(bytes.begin(), bytes.end())};
}

}  // namespace

TEST(KitConvert, ExitStatusAndReasonOnStderr) {
    fixtures::ScratchDir scratch;
    const std::string photo = fixtures::reference("photo.ppm");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' '" + scratch.path("Sea.JPG") + "'"));
    // The PNG24: prefix overrides the file name, so this is PNG data under a .tga name.
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' PNG24:'" + scratch.path("saved-as.tga") + "'"));
    fixtures::writeFile(scratch.path("notes.png"), {'h', 'e', 'l', 'l', 'o'});
    // A genuine Photoshop signature, yet the expected refusal speaks of the extension.
    fixtures::writeFile(scratch.path("photo.psd"), {'8', 'B', 'P', 'S'});
    // The newer formats, whole and cut short: a refusal is one line.
    const std::string png = scratch.path("photo.png");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' '" + png + "'"));
    ASSERT_TRUE(fixtures::run("cwebp -quiet '" + png + "' -o '" + scratch.path("Sea.WEBP") + "' && avifenc '" + png + "' '" +
                              scratch.path("sea.avif") + "' >/dev/null && heif-enc '" + png + "' -o '" + scratch.path("sea.heic") +
                              "' >/dev/null && cjxl '" + png + "' '" + scratch.path("sea.jxl") + "' 2>/dev/null"));
    for (const char* name : {"sea.avif", "sea.jxl"}) {
        const auto whole = fixtures::readFile(scratch.path(name));
        // Half by integer division: 1001 bytes would keep the first 500, so the start of the file
        // survives and the end is missing.
        fixtures::writeFile(scratch.path(std::string("cut-") + name), {whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)});
    }
    struct Case {
        const char* name;
        std::string args;
        int want;
        std::string mentions;  // in stderr; a line that ends in "\n" is all of stderr
    };
    const Case cases[] = {
        {"upper-case extension", "convert '" + scratch.path("Sea.JPG") + "' '" + scratch.path("a.bmp") + "'", 0, ""},
        {"content decides the decoder", "convert '" + scratch.path("saved-as.tga") + "' '" + scratch.path("b.bmp") + "'", 0, ""},
        {"not an image", "convert '" + scratch.path("notes.png") + "' '" + scratch.path("c.bmp") + "'", 1, "not a PNG image"},
        {"extension not in the table", "convert '" + scratch.path("photo.psd") + "' '" + scratch.path("d.bmp") + "'", 1,
         "the extension \"psd\" is not one of an image we read"},
        {"webp", "convert '" + scratch.path("Sea.WEBP") + "' '" + scratch.path("f.bmp") + "'", 0, ""},
        {"avif", "convert '" + scratch.path("sea.avif") + "' '" + scratch.path("g.bmp") + "'", 0, ""},
        {"heic", "convert '" + scratch.path("sea.heic") + "' '" + scratch.path("h.bmp") + "'", 0, ""},
        {"jpeg xl", "convert '" + scratch.path("sea.jxl") + "' '" + scratch.path("i.bmp") + "'", 0, ""},
        {"avif cut short", "convert '" + scratch.path("cut-sea.avif") + "' '" + scratch.path("j.bmp") + "'", 1,
         "trevanic-kit: " + scratch.path("cut-sea.avif") + ": truncated AVIF data\n"},
        {"jpeg xl cut short", "convert '" + scratch.path("cut-sea.jxl") + "' '" + scratch.path("k.bmp") + "'", 1,
         "trevanic-kit: " + scratch.path("cut-sea.jxl") + ": truncated JPEG XL data\n"},
        {"missing file", "convert '" + scratch.path("gone.gif") + "' '" + scratch.path("e.bmp") + "'", 1, "No such file"},
        {"missing argument", "convert '" + scratch.path("Sea.JPG") + "'", 2, "usage"},
        {"unknown command", "paint", 2, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KitRun r = kit(c.args, scratch);
        EXPECT_EQ(r.status, c.want) << "stderr: " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << "have stderr \"" << r.err << "\"";
        // The search above accepts other text around the match; equality here makes a second line
        // of output fail the row.
        if (c.mentions.ends_with('\n')) {
            EXPECT_EQ(r.err, c.mentions);
        }
        if (c.want == 0) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
    // PNG and bitmap are both lossless, so the misnamed picture must return to the source pixels
    // with no difference at all.
    EXPECT_EQ(fixtures::compare(fixtures::magickRead(scratch.path("b.bmp"), scratch), fixtures::readPnm(photo)).max, 0);
    EXPECT_TRUE(fixtures::readFile(scratch.path("c.bmp")).empty()) << "a failed conversion wrote a bitmap";
}
