// What the real Plasma (PlasmaTest) cannot show here: several desktops, a hostile
// path, locked widgets, no shell. A stand-in shell on a private session bus runs the
// script in a JavaScript engine with Plasma's desktop scripting calls.

#include "TestSession.h"
#include "desktop/DesktopWallpaper.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

using namespace desktoptest;
using engine::Placement;
namespace fs = std::filesystem;

namespace {

constexpr const char* kImageGroup = "Wallpaper/org.kde.image/General";

class KdeTest : public ::testing::Test {
protected:
    IsolatedSession session_{"kde"};
    SessionBusDaemon bus_;
    std::string bitmap_ = session_.home() + "/wallpaper.bmp";
    std::string record_ = session_.home() + "/plasma.json";
    Child shell_;

    void SetUp() override { saveBmp(quadrantPicture(16, 16), bitmap_); }

    // The bus frees the name a moment after the shell's process ends.
    static bool shellNameOwned() {
        const RunResult owned = run({"gdbus", "call", "--session", "-d", "org.freedesktop.DBus", "-o",
                                     "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.NameHasOwner",
                                     "org.kde.plasmashell"});
        return owned.output.find("true") != std::string::npos;
    }

    void stopShell() {
        shell_.stop();
        ASSERT_TRUE(waitUntil([] { return !shellNameOwned(); }, std::chrono::seconds(10)));
    }

    void startShell(const char* mode, int desktops) {
        shell_ = Child({PLASMA_STANDIN, record_, mode, std::to_string(desktops)}, 1, session_.home() + "/shell.log");
        ASSERT_EQ(shell_.readLine(std::chrono::seconds(20)), "ready");
    }

    QJsonObject record() const {
        QFile file(QString::fromStdString(record_));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The file an Image value names, byte for byte.
    static std::string fileOf(const QString& uri) {
        const QByteArray encoded = uri.toLatin1();
        if (!encoded.startsWith("file://")) return "not a file URI: " + encoded.toStdString();
        return QByteArray::fromPercentEncoding(encoded.mid(7)).toStdString();
    }
};

// Each desktop is handed the picture composed for its own screen, stretched (drawn as it is).
TEST_F(KdeTest, EveryDesktopGetsThePictureOfItsScreen) {
    startShell("accept", 2);
    for (const Placement placement : {Placement::Centered, Placement::Tiled, Placement::Stretched}) {
        SCOPED_TRACE(engine::toString(placement));
        const auto result = desktop::setDesktopWallpaper(bitmap_, placement);
        ASSERT_TRUE(result.ok()) << result.message();
        const QJsonArray desktops = record()["desktops"].toArray();
        ASSERT_EQ(desktops.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QJsonObject d = desktops[i].toObject();
            EXPECT_EQ(d["wallpaperPlugin"].toString(), "org.kde.image");
            const QJsonObject group = d["config"][kImageGroup].toObject();
            EXPECT_EQ(group["FillMode"].toInt(-1), 0);
            const std::string shown = fileOf(group["Image"].toString());
            EXPECT_EQ(fs::path(shown).parent_path(), session_.cacheFolder());
            // The stand-in's screens: 64 x 48, then 48 x 36.
            EXPECT_EQ(bitmapSize(shown), QSize(64 - 16 * i, 48 - 12 * i)) << shown;
        }
    }
}

TEST_F(KdeTest, APathCannotBreakOutOfTheScriptsString) {
    startShell("accept", 1);
    // The handed name lives in the cache folder, so the folder carries the hostile text.
    const std::string hostile = session_.home() + "/a\"); print(\"INJECTED\"); (\"'\\\n$HOME;\xff";
    ScopedEnv cache("XDG_CACHE_HOME", hostile);
    const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Centered);
    ASSERT_TRUE(result.ok()) << result.message() << "; script error: " << record()["lastError"].toString().toStdString();
    const QJsonObject rec = record();
    EXPECT_EQ(rec["lastError"].toString(), "");
    // The path may show as data in what the scripts print, never as a print of its own.
    for (const auto& printed : rec["printed"].toArray())
        EXPECT_FALSE(printed.toString().split('\n').contains("INJECTED")) << printed.toString().toStdString();
    const std::string shown = fileOf(rec["desktops"][0]["config"][kImageGroup]["Image"].toString());
    EXPECT_EQ(fs::path(shown).parent_path(), hostile + "/trevanic");
    EXPECT_EQ(bitmapSize(shown), QSize(64, 48));
}

// Where the screens cannot be read, every desktop gets the bitmap itself in the style's fill mode.
TEST_F(KdeTest, WithoutItsScreensEveryDesktopGetsTheBitmapInTheStylesFillMode) {
    startShell("noscreens", 2);
    struct Case {
        Placement placement;
        int fillMode;
    };
    for (const Case c : {Case{Placement::Centered, 6}, Case{Placement::Tiled, 3}, Case{Placement::Stretched, 0}}) {
        SCOPED_TRACE(engine::toString(c.placement));
        ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, c.placement).ok());
        for (const auto& value : record()["desktops"].toArray()) {
            const QJsonObject group = value.toObject()["config"].toObject()[kImageGroup].toObject();
            EXPECT_EQ(group["FillMode"].toInt(-1), c.fillMode);
            EXPECT_TRUE(fs::equivalent(fileOf(group["Image"].toString()), bitmap_));
        }
    }
}

// A shell that keeps showing its old picture is a failure that names KDE Plasma, not a change done.
TEST_F(KdeTest, AShellThatDoesNotTakeThePictureIsAFailure) {
    startShell("stale", 1);
    const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Stretched);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message().rfind("KDE Plasma shows no picture instead of the new picture", 0), 0u) << result.message();
}

TEST_F(KdeTest, RefusalsComeBackAsReasons) {
    struct Case {
        const char* name;
        const char* mode;  // nullptr: no shell on the bus
        int desktops;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"widgets locked", "locked", 1, "unlock"},
        {"no desktop to change", "accept", 0, "no desktop"},
        {"plasmashell not running", nullptr, 0, "not running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(stopShell());
        if (c.mode) {
            ASSERT_NO_FATAL_FAILURE(startShell(c.mode, c.desktops));
        }
        const auto result = desktop::setDesktopWallpaper(bitmap_, Placement::Centered);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.message().find(c.reasonHas), std::string::npos) << result.message();
        // A refused change leaves no new name behind.
        EXPECT_TRUE(!fs::exists(session_.cacheFolder()) || fs::is_empty(session_.cacheFolder()));
    }
}

}  // namespace
