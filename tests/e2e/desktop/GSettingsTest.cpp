// GNOME, Cinnamon and MATE against their real installed schemas, with GSettings'
// keyfile store in a private folder; the keys are read back with the real gsettings tool.

// GIO first: Qt's keyword macros would otherwise rewrite its headers.
#include <gio/gio.h>

#include "TestSession.h"
#include "desktop/DesktopWallpaper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace desktoptest;
using engine::Placement;
namespace fs = std::filesystem;

namespace {

// One row of the table the tests loop over: the value for TREVANIC_DESKTOP, the schema its
// settings live in, and how a picture and a blank desktop are written there.
struct Desktop {
    const char* name;
    const char* schema;
    const char* pictureKey;
    const char* darkKey;  // nullptr when the schema has none
    bool uri;
    // For GNOME and Cinnamon blank is an option beside the picture; for MATE it is the picture key
    // itself, emptied. blankValue carries the quotes gsettings prints, as it is compared with the
    // raw output.
    const char* blankKey;
    const char* blankValue;
};

constexpr Desktop kDesktops[] = {
    {"gnome", "org.gnome.desktop.background", "picture-uri", "picture-uri-dark", true, "picture-options", "'none'"},
    {"cinnamon", "org.cinnamon.desktop.background", "picture-uri", nullptr, true, "picture-options", "'none'"},
    {"mate", "org.mate.background", "picture-filename", nullptr, false, "picture-filename", "''"},
};

// Asks the tool in a process of its own, so the value has to have reached the store and not just
// this process's GSettings. The one newline the tool ends with is cut, so results compare exactly
// with quoted values such as 'none'.
std::string gsettingsGet(const char* schema, const char* key) {
    RunResult got = run({"gsettings", "get", schema, key});
    if (!got.output.empty() && got.output.back() == '\n') got.output.pop_back();
    return got.output;
}

// The file a key's value names: a quoted URI or path as gsettings prints it.
std::string fileNamed(const std::string& printed, bool uri) {
    // Cuts the first and last character, whichever quote gsettings chose: '/a/b.bmp' gives
    // /a/b.bmp. Backslash escapes are not undone, which is enough for a URI, where awkward bytes
    // are percent-encoded.
    const std::string value = printed.size() >= 2 ? printed.substr(1, printed.size() - 2) : printed;
    if (!uri) return value;
    // Returns a new string the caller frees, or null for something that is no file URI; that
    // becomes an empty name, and g_free accepts null.
    gchar* path = g_filename_from_uri(value.c_str(), nullptr, nullptr);
    const std::string result = path ? path : "";
    g_free(path);
    return result;
}

class GSettingsTest : public ::testing::Test {
protected:
    // GLib picks its settings store and the user's folders once per process, so the
    // whole suite shares one private session.
    static void SetUpTestSuite() {
        session_ = new IsolatedSession(nullptr);
        // Has to be set before anything in this process touches GSettings, since the default
        // backend is chosen once. The gsettings children get the same value and so read the same
        // store.
        keyfile_ = new ScopedEnv("GSETTINGS_BACKEND", "keyfile");
        bitmap_ = new std::string(session_->home() + "/program dir/wallpaper.bmp");
        fs::create_directories(session_->home() + "/program dir");
        saveBmp(quadrantPicture(64, 48), *bitmap_);
    }
    static void TearDownTestSuite() {
        delete bitmap_;
        delete keyfile_;
        delete session_;
    }

    // Static because gtest builds a new fixture object for each test, while these must last from
    // the suite's set-up to its tear-down.
    static IsolatedSession* session_;
    static ScopedEnv* keyfile_;
    static std::string* bitmap_;
};
IsolatedSession* GSettingsTest::session_ = nullptr;
ScopedEnv* GSettingsTest::keyfile_ = nullptr;
std::string* GSettingsTest::bitmap_ = nullptr;

TEST_F(GSettingsTest, KeysReadBackForEachStyle) {
    struct Style {
        Placement placement;
        const char* option;
    };
    // The names are quoted as gsettings prints them; a tiled picture is called 'wallpaper' in all
    // three schemas.
    const Style styles[] = {{Placement::Centered, "'centered'"}, {Placement::Tiled, "'wallpaper'"},
                            {Placement::Stretched, "'stretched'"}};
    for (const auto& d : kDesktops) {
        ScopedEnv desktop("TREVANIC_DESKTOP", d.name);
        for (const auto& s : styles) {
            SCOPED_TRACE(std::string(d.name) + " " + s.option);
            const auto result = desktop::setDesktopWallpaper(*bitmap_, s.placement);
            ASSERT_TRUE(result.ok()) << result.message();
            EXPECT_EQ(gsettingsGet(d.schema, "picture-options"), s.option);
            const std::string picture = gsettingsGet(d.schema, d.pictureKey);
            if (d.uri) {
                EXPECT_EQ(picture.rfind("'file://", 0), 0u) << picture;
            }
            const std::string shown = fileNamed(picture, d.uri);
            EXPECT_EQ(fs::path(shown).parent_path(), session_->cacheFolder());
            // The key holds another name for the bitmap, in the cache folder. equivalent compares
            // the files themselves, so a link passes and a copy would not.
            EXPECT_TRUE(fs::equivalent(shown, *bitmap_)) << shown << " is not wallpaper.bmp";
            if (d.darkKey) {
                // With a dark style chosen GNOME shows this key instead, so a stale value would
                // leave the old picture up.
                EXPECT_EQ(gsettingsGet(d.schema, d.darkKey), picture);
            }
        }
    }
}

TEST_F(GSettingsTest, SameBitmapTwiceStillChangesThePicture) {
    for (const auto& d : kDesktops) {
        SCOPED_TRACE(d.name);
        ScopedEnv desktop("TREVANIC_DESKTOP", d.name);
        ASSERT_TRUE(desktop::setDesktopWallpaper(*bitmap_, Placement::Centered).ok());
        // Read before the second change overwrites the key; it is needed later to see that the old
        // name is gone.
        const std::string first = gsettingsGet(d.schema, d.pictureKey);
        ASSERT_TRUE(desktop::setDesktopWallpaper(*bitmap_, Placement::Centered).ok());
        const std::string second = gsettingsGet(d.schema, d.pictureKey);
        EXPECT_NE(first, second) << "the desktop would ignore an unchanged value";
        EXPECT_FALSE(fs::exists(fileNamed(first, d.uri))) << "the picture no longer shown is removed";
        EXPECT_TRUE(fs::exists(fileNamed(second, d.uri)));
    }
}

TEST_F(GSettingsTest, BlankShowsNoPicture) {
    for (const auto& d : kDesktops) {
        SCOPED_TRACE(d.name);
        ScopedEnv desktop("TREVANIC_DESKTOP", d.name);
        // The tests share one store, so a picture is set first: the blank value found below can
        // then only come from the blank change.
        ASSERT_TRUE(desktop::setDesktopWallpaper(*bitmap_, Placement::Tiled).ok());
        const auto result = desktop::setDesktopWallpaper({}, Placement::Tiled);
        ASSERT_TRUE(result.ok()) << result.message();
        EXPECT_EQ(gsettingsGet(d.schema, d.blankKey), d.blankValue);
        EXPECT_TRUE(fs::exists(*bitmap_)) << "blank leaves wallpaper.bmp alone";
    }
}

TEST_F(GSettingsTest, UriOfAPathWithAwkwardCharactersNamesTheSameFile) {
    // The cache folder is where the handed name lives, so it carries the awkward bytes.
    const std::string awkward = session_->home() + "/it's a \"cache\" $HOME; 100%\nnew line\xff";
    ScopedEnv cache("XDG_CACHE_HOME", awkward);
    for (const auto& d : kDesktops) {
        // MATE stores the plain path, which has no encoding to carry a byte like \xff; its refusal
        // has a test of its own.
        if (!d.uri) continue;
        SCOPED_TRACE(d.name);
        ScopedEnv desktop("TREVANIC_DESKTOP", d.name);
        const auto result = desktop::setDesktopWallpaper(*bitmap_, Placement::Stretched);
        ASSERT_TRUE(result.ok()) << result.message();
        const std::string shown = fileNamed(gsettingsGet(d.schema, d.pictureKey), true);
        EXPECT_EQ(fs::path(shown).parent_path(), awkward + "/trevanic");
        EXPECT_TRUE(fs::equivalent(shown, *bitmap_));
    }
}

// GSettings strings must be valid UTF-8 and the byte \xff never occurs in it, so the change has to
// fail and leave the key as it was.
TEST_F(GSettingsTest, MateRefusesAPathItCannotStore) {
    ScopedEnv cache("XDG_CACHE_HOME", session_->home() + "/not UTF-8 \xff");
    ScopedEnv desktop("TREVANIC_DESKTOP", "mate");
    const std::string before = gsettingsGet("org.mate.background", "picture-filename");
    const auto result = desktop::setDesktopWallpaper(*bitmap_, Placement::Stretched);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("UTF-8"), std::string::npos) << result.message();
    EXPECT_EQ(gsettingsGet("org.mate.background", "picture-filename"), before);
}

TEST_F(GSettingsTest, ReportsAStoreOrSchemaTheDesktopCannotSee) {
    struct Case {
        const char* name;
        const char* variable;
        const char* value;
        const char* reasonHas;
    };
    // A memory store ends with its process, so the desktop would never see the change. The second
    // case hides the schemas, which GLib looks for under the folders in XDG_DATA_DIRS.
    const Case cases[] = {
        {"settings kept only in memory", "GSETTINGS_BACKEND", "memory", "dconf"},
        {"schema not installed", "XDG_DATA_DIRS", "/nonexistent", "org.cinnamon.desktop.background"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new process: GLib reads both variables once.
        ScopedEnv desktop("TREVANIC_DESKTOP", "cinnamon");
        // In the first case this covers the suite's keyfile value until the pass ends; in the
        // second the keyfile store stays, leaving the missing schema as the reason to fail.
        ScopedEnv variable(c.variable, c.value);
        const RunResult set = run({TREVANIC_KIT, "set", *bitmap_});
        EXPECT_EQ(set.exitCode, 1) << set.output;
        EXPECT_NE(set.output.find(c.reasonHas), std::string::npos) << set.output;
    }
}

}  // namespace
