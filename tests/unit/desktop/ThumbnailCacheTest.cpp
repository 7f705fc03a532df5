// The thumbnail cache file managers share: Trevanic finds the thumbnails they make, and they find
// the ones Trevanic makes. GNOME's own thumbnail factory and GIO's lookup are the other side.

#include "base/AtomicFile.h"
#include "base/Io.h"
#include "desktop/FileUri.h"
#include "desktop/PictureFacts.h"
#include "desktop/ThumbnailCache.h"
#include "engine/ImageFormat.h"
#include "engine/StatusLine.h"
#include "imaging/Decode.h"
#include "imaging/PngFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>

using desktop::ThumbnailKey;
using desktop::ThumbnailSize;
using testsupport::TempDir;

namespace {

/// XDG_CACHE_HOME in a folder of its own while the test runs.
class ThumbnailCache : public testing::Test {
protected:
    // Must stay the first member: cache and pictures are built from it, and members are
    // initialised in the order they are declared.
    TempDir dir;
    std::string cache = dir / "cache";
    // The spaces and accented letters send every picture's path through the URI escaping and the
    // shell quoting.
    std::string pictures = dir / "my pictures été";

    void SetUp() override {
        const char* old = std::getenv("XDG_CACHE_HOME");
        // Copies the value, because the setenv call below may invalidate the pointer from getenv.
        // The optional keeps a variable that was unset apart from one that was empty, so TearDown
        // can restore either state.
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        // The cache folder is deliberately not made here: storing a thumbnail has to create it,
        // and a later test checks the mode that its subfolder gets.
        std::filesystem::create_directories(pictures);
    }
    void TearDown() override {
        if (saved_) ::setenv("XDG_CACHE_HOME", saved_->c_str(), 1);
        else ::unsetenv("XDG_CACHE_HOME");
    }

    /// A `width` x `height` PNG of a colour ramp at `name` among the pictures.
    std::string picture(const std::string& name, int width, int height) {
        // Widening before the multiplication keeps the byte count out of int arithmetic. The
        // vector starts as zeros and every byte is then set below.
        imaging::Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &image.bgr[(static_cast<std::size_t>(y) * width + x) * 3];
                p[0] = static_cast<std::uint8_t>(x * 255 / width);
                p[1] = static_cast<std::uint8_t>(y * 255 / height);
                p[2] = 128;
            }
        const std::string path = pictures + "/" + name;
        const auto png = imaging::encodePng(image, {});
        // EXPECT rather than ASSERT, since ASSERT returns without a value and so works only in
        // void functions.
        EXPECT_TRUE(png.ok()) << png.message();
        EXPECT_TRUE(base::writeFileAtomically(path, png.value()).ok());
        return path;
    }

    // Describes the file as it is at the moment of the call, with its time in whole seconds.
    // Changing the picture afterwards makes the key stale, so take it after the last write.
    static ThumbnailKey keyOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return {desktop::thumbnailUri(path), static_cast<std::int64_t>(st.st_mtime), static_cast<std::uint64_t>(st.st_size)};
    }

private:
    std::optional<std::string> saved_;
};

/// What a command prints, or "" when it fails.
std::string output(const std::string& command) {
    // The command goes through a shell and inherits this process's environment, so programs
    // started here use the test's XDG_CACHE_HOME too. Text already read is dropped if the exit
    // status is not 0.
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    return ::pclose(pipe) == 0 ? out : std::string();
}

// Single quotes make a POSIX shell take spaces, # and $ literally. The text itself must not
// contain a single quote, which would end the quoting.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The text entries of a PNG by key; the last one wins if a key repeats. An unreadable file gives
// an empty map, on which the tests' at() calls throw and so fail the test.
std::map<std::string, std::string> keysOf(const std::string& pngPath) {
    const base::Result<std::string> bytes = base::readWholeFile(pngPath);
    std::map<std::string, std::string> keys;
    if (!bytes.ok()) return keys;
    for (auto& [key, text] :
         imaging::readPngText({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}))
        keys[key] = text;
    return keys;
}

}  // namespace

TEST_F(ThumbnailCache, NamesThumbnailsByTheMd5OfGLibsUri) {
    struct Case {
        const char* path;
        const char* uri;  // as g_filename_to_uri gives it
        const char* md5;  // g_compute_checksum_for_string(G_CHECKSUM_MD5, uri)
    };
    const Case cases[] = {
        {"/tmp/pic.jpg", "file:///tmp/pic.jpg", "126dbd730c1ca7151cc2ad49958598f5"},
        {"/tmp/a b/été #1&x[2].png", "file:///tmp/a%20b/%C3%A9t%C3%A9%20%231&x%5B2%5D.png",
         "86b237d1de576482ae4c90d0108c3286"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The space, the #, the brackets and the UTF-8 bytes are escaped, but & is not. One
        // character escaped differently would give another MD5, and so a file name that other
        // programs never look for. The name depends on the path text alone; these files are not
        // created here.
        EXPECT_EQ(desktop::thumbnailUri(c.path), c.uri);
        EXPECT_EQ(desktop::thumbnailPath(c.uri, ThumbnailSize::Large), cache + "/thumbnails/large/" + c.md5 + ".png");
        EXPECT_EQ(desktop::thumbnailPath(c.uri, ThumbnailSize::Normal), cache + "/thumbnails/normal/" + c.md5 + ".png");
    }
    // The wallpaper back ends' URIs escape more; a thumbnail keyed by one would never be found.
    EXPECT_NE(desktop::fileUri(cases[1].path), cases[1].uri);
}

TEST_F(ThumbnailCache, ATrevanicThumbnailIsTheOneGioFinds) {
    const std::string path = picture("ramp #1.png", 640, 480);
    // Besides reading the picture this stores its thumbnail in the cache, which the checks below
    // open.
    const desktop::PictureFacts facts = desktop::describePicture(path);
    ASSERT_TRUE(facts.readable()) << facts.problem;
    EXPECT_EQ(facts.format, "PNG");
    EXPECT_EQ(facts.width, 640);
    EXPECT_EQ(facts.height, 480);
    // The longer side shrinks to 256 and the other follows in proportion: 480 * 256 / 640 = 192.
    EXPECT_EQ(facts.thumbnail.width, 256);
    EXPECT_EQ(facts.thumbnail.height, 192);

    const ThumbnailKey key = keyOf(path);
    const std::string thumbnail = desktop::thumbnailPath(key.uri, ThumbnailSize::Large);
    const auto keys = keysOf(thumbnail);
    EXPECT_EQ(keys.at("Thumb::URI"), key.uri);
    EXPECT_EQ(keys.at("Thumb::MTime"), std::to_string(key.mtime));
    EXPECT_EQ(keys.at("Thumb::Size"), std::to_string(key.size));
    // The size of the picture itself, not of the 256 x 192 thumbnail.
    EXPECT_EQ(keys.at("Thumb::Image::Width"), "640");
    EXPECT_EQ(keys.at("Thumb::Image::Height"), "480");
    struct stat st {};
    ASSERT_EQ(::stat(thumbnail.c_str(), &st), 0);
    // The mask leaves only the permission bits: the file is readable and writable by its owner
    // alone, and the folder below is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((cache + "/thumbnails/large").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // GIO looks the thumbnail up for Nautilus and the file choosers, and checks its keys.
    const std::string gio = output("gio info -a thumbnail::path,thumbnail::is-valid " + quoted(path));
    // The newline makes the match cover the path up to its end. If gio is missing or fails, the
    // output is empty and both checks fail.
    EXPECT_NE(gio.find("thumbnail::path: " + thumbnail + "\n"), std::string::npos) << gio;
    EXPECT_NE(gio.find("thumbnail::is-valid: TRUE"), std::string::npos) << gio;
}

TEST_F(ThumbnailCache, AThumbnailOfAnotherFileOrAnOlderStateIsIgnored) {
    const std::string path = picture("ramp.png", 300, 200);
    const ThumbnailKey key = keyOf(path);
    // 3 x 2 pixels of 3 bytes make the 18 bytes. A size this far from 256 tells later whether the
    // stored thumbnail was used or a new one made.
    const imaging::Image small{3, 2, std::vector<std::uint8_t>(18, 200)};
    struct Case {
        const char* name;
        ThumbnailKey stored;
        bool found;
    };
    const Case cases[] = {
        {"another file's URI", {key.uri + "x", key.mtime, key.size}, false},
        {"the file as it was a second before", {key.uri, key.mtime - 1, key.size}, false},
        {"the file as it is", key, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored under the file's own name, with the keys of the case.
        ASSERT_TRUE(desktop::storeThumbnail({c.stored.uri, c.stored.mtime, c.stored.size}, ThumbnailSize::Large, small,
                                            300, 200)
                        .ok());
        // Storing under another URI puts the file under another name. The rename moves it to where
        // this picture's thumbnail is looked for, so only the URI written inside can give it away.
        // The later cases write over the same file.
        if (c.stored.uri != key.uri)
            std::filesystem::rename(desktop::thumbnailPath(c.stored.uri, ThumbnailSize::Large),
                                    desktop::thumbnailPath(key.uri, ThumbnailSize::Large));
        EXPECT_EQ(desktop::findThumbnail(key).has_value(), c.found);
    }
    // A stale one is replaced by a thumbnail of the file as it is now.
    ASSERT_TRUE(desktop::storeThumbnail({key.uri, key.mtime - 1, key.size}, ThumbnailSize::Large, small, 300, 200).ok());
    // A width of 3 here would mean that the stale thumbnail was used. 256 shows that a new one was
    // made from the 300 pixel wide picture, and the file then carries the current time.
    const desktop::PictureFacts facts = desktop::describePicture(path);
    EXPECT_EQ(facts.thumbnail.width, 256);
    EXPECT_EQ(keysOf(desktop::thumbnailPath(key.uri, ThumbnailSize::Large)).at("Thumb::MTime"), std::to_string(key.mtime));
}

TEST_F(ThumbnailCache, AThumbnailGnomesFactoryMadeIsUsedAndKept) {
    const std::string path = picture("made by nautilus é.png", 640, 480);
    const std::string made =
        output("/usr/bin/python3 " + quoted(TREVANIC_GNOME_THUMBNAIL) + " " + quoted(path) + " 2>/dev/null");
    const ThumbnailKey key = keyOf(path);
    const std::string thumbnail = desktop::thumbnailPath(key.uri, ThumbnailSize::Large);
    // Everything below depends on GNOME's thumbnail being in place, so the test stops here if the
    // helper printed another path or failed, which leaves the text empty.
    ASSERT_EQ(made, thumbnail + "\n") << "GNOME's factory did not make the thumbnail where Trevanic looks";
    // Taken before describePicture runs, so that comparing the bytes at the end shows whether the
    // file was written again.
    const base::Result<std::string> before = base::readWholeFile(thumbnail);
    ASSERT_TRUE(before.ok());
    ASSERT_EQ(keysOf(thumbnail).at("Software"), "GNOME::ThumbnailFactory");

    const desktop::PictureFacts facts = desktop::describePicture(path);
    ASSERT_TRUE(facts.readable()) << facts.problem;
    const imaging::DecodeResult gnomes = imaging::decodeImage(thumbnail, engine::kPng);
    ASSERT_TRUE(gnomes.ok());
    EXPECT_EQ(facts.thumbnail.width, gnomes->width);
    EXPECT_EQ(facts.thumbnail.height, gnomes->height);
    EXPECT_EQ(facts.thumbnail.bgr, gnomes->bgr) << "the picture shown is GNOME's thumbnail";
    EXPECT_EQ(facts.width, 640) << "GNOME writes no size; the picture's own is read";
    EXPECT_EQ(facts.height, 480);
    EXPECT_EQ(base::readWholeFile(thumbnail).value(), before.value()) << "GNOME's thumbnail was replaced";
}

TEST_F(ThumbnailCache, AFileThatCannotBeShownSaysWhyAsTheStatusLineDoes) {
    const std::string cut = pictures + "/cut.png";
    const std::string whole = base::readWholeFile(picture("whole.png", 50, 50)).value();
    // The first half keeps the PNG signature and header, so the file is still recognised as PNG
    // and fails only when its data runs out.
    ASSERT_TRUE(base::writeFileAtomically(cut, whole.substr(0, whole.size() / 2)).ok());
    ASSERT_TRUE(base::writeFileAtomically(pictures + "/notes.txt", "hello").ok());
    ASSERT_TRUE(base::writeFileAtomically(pictures + "/notes.jpg", "hello").ok());
    struct Case {
        std::string path;
        std::string problem;
    };
    // Taken from the engine instead of spelled out, so the two texts cannot drift apart. Both note
    // files hold the same plain text, which shows that the .jpg ending alone does not make a file
    // a picture.
    const std::string unknownType = engine::status::unreadableReason(engine::status::Unreadable::UnknownType);
    const Case cases[] = {
        {pictures + "/gone.png", "File not found"},
        {pictures + "/notes.txt", unknownType},
        {pictures + "/notes.jpg", unknownType},  // as the list refuses it
        {cut, "truncated PNG data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(desktop::describePicture(c.path).problem, c.problem);
    }
}
