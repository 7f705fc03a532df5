// trevanic-kit convert, run as a user runs it: exit status, stderr, and the bitmap it leaves.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "Fixtures.h"

namespace {

struct KitRun {
    int status;
    std::string err;
};

KitRun kit(const std::string& args, const fixtures::ScratchDir& scratch) {
    const std::string errFile = scratch.path("stderr.txt");
    const int raw = std::system((std::string("'") + TREVANIC_KIT + "' " + args + " 2>'" + errFile + "'").c_str());
    const auto bytes = fixtures::readFile(errFile);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(bytes.begin(), bytes.end())};
}

}  // namespace

TEST(KitConvert, ExitStatusAndReasonOnStderr) {
    fixtures::ScratchDir scratch;
    const std::string photo = fixtures::reference("photo.ppm");
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' '" + scratch.path("Sea.JPG") + "'"));
    ASSERT_TRUE(fixtures::run(std::string(fixtures::kMagick) + " '" + photo + "' PNG24:'" + scratch.path("saved-as.tga") + "'"));
    fixtures::writeFile(scratch.path("notes.png"), {'h', 'e', 'l', 'l', 'o'});
    fixtures::writeFile(scratch.path("photo.webp"), {'R', 'I', 'F', 'F'});
    struct Case {
        const char* name;
        std::string args;
        int want;
        const char* mentions;  // in stderr
    };
    const Case cases[] = {
        {"upper-case extension", "convert '" + scratch.path("Sea.JPG") + "' '" + scratch.path("a.bmp") + "'", 0, ""},
        {"content decides the decoder", "convert '" + scratch.path("saved-as.tga") + "' '" + scratch.path("b.bmp") + "'", 0, ""},
        {"not an image", "convert '" + scratch.path("notes.png") + "' '" + scratch.path("c.bmp") + "'", 1, "not a PNG image"},
        {"extension not in the table", "convert '" + scratch.path("photo.webp") + "' '" + scratch.path("d.bmp") + "'", 1, "webp"},
        {"missing file", "convert '" + scratch.path("gone.gif") + "' '" + scratch.path("e.bmp") + "'", 1, "No such file"},
        {"missing argument", "convert '" + scratch.path("Sea.JPG") + "'", 2, "usage"},
        {"unknown command", "paint", 2, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KitRun r = kit(c.args, scratch);
        EXPECT_EQ(r.status, c.want) << "stderr: " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << "have stderr \"" << r.err << "\"";
        if (c.want == 0) {
            EXPECT_TRUE(r.err.empty()) << r.err;
        }
    }
    EXPECT_EQ(fixtures::compare(fixtures::magickRead(scratch.path("b.bmp"), scratch), fixtures::readPnm(photo)).max, 0);
    EXPECT_TRUE(fixtures::readFile(scratch.path("c.bmp")).empty()) << "a failed conversion wrote a bitmap";
}
