// sway, headless with the pixman renderer, run as an ordinary user (sway refuses
// root; as root the test makes a system user for it). The picture is checked in
// grim's screenshots, and the swaybg processes by their ids.

#include "TestSession.h"
#include "desktop/DesktopWallpaper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

using namespace desktoptest;
using engine::Placement;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSwayUser = "trevanic-sway";
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);

struct Sample {
    int x, y;
    QRgb want;
};

bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0 && fs::exists("/proc/" + std::to_string(pid)); }

class SwayTest : public ::testing::Test {
protected:
    IsolatedSession session_{nullptr};
    TempFolder runtime_;
    Child sway_;
    std::unique_ptr<ScopedEnv> runtimeEnv_, waylandEnv_, swaysockEnv_;
    std::string bitmap_ = session_.home() + "/wallpaper.bmp";

    void SetUp() override {
        saveBmp(quadrantPicture(100, 60), bitmap_);
        const std::string config = runtime_.path() + "/config";
        std::ofstream(config) << "output HEADLESS-1 mode 320x200\n";
        std::vector<std::string> argv;
        if (::geteuid() == 0) {
            ASSERT_NO_FATAL_FAILURE(ensureSwayUser());
            const passwd* user = ::getpwnam(kSwayUser);
            ASSERT_EQ(::chown(runtime_.path().c_str(), user->pw_uid, user->pw_gid), 0);
            fs::permissions(config, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            argv = {"runuser", "-u", kSwayUser, "--"};
        }
        for (const std::string& arg :
             {std::string("env"), std::string("-i"), std::string("PATH=/usr/local/bin:/usr/bin:/bin"),
              "XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + runtime_.path(), std::string("WLR_BACKENDS=headless"),
              std::string("WLR_RENDERER=pixman"), std::string("WLR_LIBINPUT_NO_DEVICES=1"), std::string("sway"),
              std::string("-c"), config})
            argv.push_back(arg);
        sway_ = Child(argv, -1, session_.home() + "/sway.log");
        std::string socket;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const auto& entry : fs::directory_iterator(runtime_.path()))
                    if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) socket = entry.path().string();
                return !socket.empty() && fs::exists(runtime_.path() + "/wayland-1") &&
                       run({"swaymsg", "-s", socket, "-t", "get_outputs"}).exitCode == 0;
            },
            std::chrono::seconds(30)))
            << "sway did not start; see " << session_.home() << "/sway.log";
        runtimeEnv_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime_.path());
        waylandEnv_ = std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", "wayland-1");
        swaysockEnv_ = std::make_unique<ScopedEnv>("SWAYSOCK", socket);
    }

    void TearDown() override {
        if (const pid_t ours = recordedSwaybg(); alive(ours)) ::kill(ours, SIGTERM);
    }

    static void ensureSwayUser() {
        if (::getpwnam(kSwayUser)) return;
        const RunResult made = run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kSwayUser});
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }

    pid_t recordedSwaybg() const {
        pid_t pid = -1;
        std::ifstream(runtime_.path() + "/trevanic-swaybg-wayland-1.pid") >> pid;
        return pid;
    }

    QImage screenshot() const {
        const std::string file = session_.home() + "/screen.png";
        if (run({"grim", file}).exitCode != 0) return {};
        return QImage(QString::fromStdString(file));
    }

    // Waits for the screen to show every sample; on time-out reports the first that differs.
    void expectScreen(const std::vector<Sample>& samples) {
        QImage screen;
        auto matches = [&] {
            screen = screenshot();
            if (screen.size() != QSize(320, 200)) return false;
            for (const auto& s : samples)
                if (!closeColor(screen.pixel(s.x, s.y), s.want)) return false;
            return true;
        };
        if (waitUntil(matches, std::chrono::seconds(15))) return;
        ASSERT_EQ(screen.size(), QSize(320, 200));
        for (const auto& s : samples)
            EXPECT_TRUE(closeColor(screen.pixel(s.x, s.y), s.want))
                << "at " << s.x << "," << s.y << ": " << describeColors(screen.pixel(s.x, s.y), s.want);
    }
};

TEST_F(SwayTest, ShowsThePictureInEachStyleAndBlank) {
    const RunResult which = run({TREVANIC_KIT, "which"});
    EXPECT_EQ(which.output, "wlroots\n  SWAYSOCK is set\n");
    struct Case {
        const char* name;
        bool blank;
        Placement placement;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"centred", false, Placement::Centered,
         {{0, 0, kBlack}, {110, 70, kRed}, {209, 129, kWhite}, {109, 70, kBlack}}},
        {"tiled", false, Placement::Tiled, {{0, 0, kRed}, {99, 0, kGreen}, {100, 0, kRed}, {0, 60, kRed}}},
        {"stretched", false, Placement::Stretched,
         {{10, 10, kRed}, {310, 10, kGreen}, {10, 190, kBlue}, {310, 190, kWhite}}},
        {"blank", true, Placement::Stretched, {{10, 10, kBlack}, {160, 100, kBlack}, {310, 190, kBlack}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = desktop::setDesktopWallpaper(c.blank ? std::string() : bitmap_, c.placement);
        ASSERT_TRUE(result.ok()) << result.message();
        expectScreen(c.samples);
    }
}

TEST_F(SwayTest, EachChangeEndsTheSwaybgStartedBefore) {
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Centered).ok());
    const pid_t first = recordedSwaybg();
    ASSERT_TRUE(alive(first));
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Tiled).ok());
    const pid_t second = recordedSwaybg();
    EXPECT_NE(second, first);
    EXPECT_TRUE(alive(second));
    EXPECT_TRUE(waitUntil([&] { return !alive(first); }, std::chrono::seconds(10))) << "the first swaybg still runs";
    expectScreen({{0, 0, kRed}, {100, 0, kRed}});
}

TEST_F(SwayTest, APictureSwaybgCannotShowIsAReasonAndKeepsTheWallpaper) {
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Stretched).ok());
    const pid_t shown = recordedSwaybg();
    const std::string damaged = session_.home() + "/damaged.bmp";
    std::ofstream(damaged) << "BM and nothing a decoder could use";
    const auto result = desktop::setDesktopWallpaper(damaged, Placement::Stretched);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.message().find("swaybg"), std::string::npos) << result.message();
    EXPECT_EQ(recordedSwaybg(), shown);
    EXPECT_TRUE(alive(shown));
    expectScreen({{10, 10, kRed}, {310, 190, kWhite}});
}

}  // namespace
