// sway, headless with the pixman renderer, run as an ordinary user (sway refuses
// root; as root the test makes a system user for it, and lets it read the session's
// cache folder, as sway and Trevanic share one user in a real session). The picture is
// checked in grim's screenshots; sway's IPC is the real one, and so are the swaybg
// processes, seen by their ids.

#include "TestSession.h"
#include "desktop/DesktopWallpaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <unistd.h>

using namespace desktoptest;
using engine::Placement;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSwayUser = "trevanic-sway";
constexpr QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
               kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);
constexpr QSize kOutput{320, 200};

// Coordinates are pixels of the whole output layout, so the second output's samples carry its
// offset. The colour is compared through closeColor, which allows each channel to be off by 8.
struct Sample {
    int x, y;
    QRgb want;
};

// Signal 0 delivers nothing and only tests that the process can be signalled. The pid > 0 test
// must come first: recordedSwaybg() gives -1 when no pid was recorded, and kill() takes -1 as
// every process it may signal. A zombie still counts as alive here, because it keeps its /proc
// entry until it is reaped.
bool alive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0 && fs::exists("/proc/" + std::to_string(pid)); }

// Each test calls startSway() itself with its own config. Member order matters: the ScopedEnv
// pointers go first on destruction, then sway_ is stopped, then its runtime folder is removed, and
// last session_ puts back the tester's environment.
class SwayTest : public ::testing::Test {
protected:
    IsolatedSession session_{nullptr};
    TempFolder runtime_;
    Child sway_;
    std::unique_ptr<ScopedEnv> runtimeEnv_, waylandEnv_, swaysockEnv_;
    std::string bitmap_ = session_.home() + "/wallpaper.bmp";
    // The size a screenshot must have before its pixels are looked at; startSway() sets it to the
    // layout's full size.
    QSize screen_ = kOutput;

    void SetUp() override { saveBmp(quadrantPicture(100, 60), bitmap_); }

    // Starts sway with `config`, on `outputs` headless outputs whose layout is `screen` in all.
    void startSway(const std::string& config, int outputs = 1, QSize screen = kOutput) {
        screen_ = screen;
        const std::string configFile = runtime_.path() + "/config";
        // The temporary stream closes at the end of this statement, so the config is complete on
        // disk before sway is started.
        std::ofstream(configFile) << "xwayland disable\n" << config;
        std::vector<std::string> argv;
        if (::geteuid() == 0) {
            ASSERT_NO_FATAL_FAILURE(ensureSwayUser());
            const passwd* user = ::getpwnam(kSwayUser);
            // mkdtemp made this folder for its owner alone, and sway has to create its sockets in
            // it. The config file inside still belongs to root, so it needs the read permission
            // for others given next.
            ASSERT_EQ(::chown(runtime_.path().c_str(), user->pw_uid, user->pw_gid), 0);
            fs::permissions(configFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            // sway reads the pictures from the cache folder as Trevanic's user would.
            fs::permissions(session_.home(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            fs::create_directories(session_.cacheFolder());
            // Every folder on the way to a picture needs the execute bit for sway's user. Execute
            // without read lets it open a path it was handed but not list the folder.
            for (const std::string& folder : {session_.home() + "/cache", session_.cacheFolder()})
                fs::permissions(folder, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
            argv = {"runuser", "-u", kSwayUser, "--"};
        }
        // env -i starts sway from an empty environment, so a DISPLAY or other setting of the
        // tester cannot reach it. Under root these words follow the runuser prefix; otherwise they
        // are the whole command.
        for (const std::string& arg :
             {std::string("env"), std::string("-i"), std::string("PATH=/usr/local/bin:/usr/bin:/bin"),
              "XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + runtime_.path(), std::string("WLR_BACKENDS=headless"),
              "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs), std::string("WLR_RENDERER=pixman"),
              std::string("WLR_LIBINPUT_NO_DEVICES=1"), std::string("sway"), std::string("-c"), configFile})
            argv.push_back(arg);
        sway_ = Child(argv, -1, session_.home() + "/sway.log");
        std::string socket;
        // sway gets no ready pipe, so its start is polled: the IPC socket must exist, then the
        // Wayland socket, and then swaymsg must get an answer. A socket file alone would not prove
        // that sway is serving it. A time-out is a fatal failure, which is why callers wrap
        // startSway() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil(
            [&] {
                // The socket's full name is not known beforehand, so it is found by its prefix in
                // the otherwise private folder.
                for (const auto& entry : fs::directory_iterator(runtime_.path()))
                    if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0) socket = entry.path().string();
                return !socket.empty() && fs::exists(runtime_.path() + "/wayland-1") &&
                       run({"swaymsg", "-s", socket, "-t", "get_outputs"}).exitCode == 0;
            },
            std::chrono::seconds(30)))
            << "sway did not start; see " << session_.home() << "/sway.log";
        // These are for the test process and the programs it runs, such as grim and the kit; sway
        // got its own values above. They replace the unset state that session_ left.
        runtimeEnv_ = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtime_.path());
        waylandEnv_ = std::make_unique<ScopedEnv>("WAYLAND_DISPLAY", "wayland-1");
        swaysockEnv_ = std::make_unique<ScopedEnv>("SWAYSOCK", socket);
    }

    // This runs before the members are destroyed, while the pid file in runtime_ can still be
    // read. Without a recorded pid nothing is signalled.
    void TearDown() override {
        if (const pid_t ours = recordedSwaybg(); alive(ours)) ::kill(ours, SIGTERM);
    }

    static void ensureSwayUser() {
        if (::getpwnam(kSwayUser)) return;
        const RunResult made = run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kSwayUser});
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }

    // The swaybg Trevanic starts itself where sway's IPC is not used.
    pid_t recordedSwaybg() const {
        // Stays -1 when the file is absent or empty, which alive() reads as no process.
        pid_t pid = -1;
        std::ifstream(runtime_.path() + "/trevanic-swaybg-wayland-1.pid") >> pid;
        return pid;
    }

    // Without a geometry, grim captures the whole layout, so two outputs come back as one picture.
    // A failed grim gives a null image, whose size never equals screen_, and expectScreen() then
    // simply tries again.
    QImage screenshot() const {
        const std::string file = session_.home() + "/screen.png";
        if (run({"grim", file}).exitCode != 0) return {};
        return QImage(QString::fromStdString(file));
    }

    // Waits for the screen to show every sample; on time-out reports those that differ.
    void expectScreen(const std::vector<Sample>& samples, const std::string& keptAs = "") {
        // Lives outside the lambda so that the last screenshot is still there to be saved and
        // reported after the wait.
        QImage screen;
        auto matches = [&] {
            screen = screenshot();
            // Comes before the samples so that pixel() is not asked for a point outside the image.
            if (screen.size() != screen_) return false;
            for (const auto& s : samples)
                if (!closeColor(screen.pixel(s.x, s.y), s.want)) return false;
            return true;
        };
        const bool matched = waitUntil(matches, std::chrono::seconds(15));
        // Saved on success as well as on failure, and before the assertion below can leave the
        // function.
        if (!keptAs.empty()) screen.save(QString::fromStdString("SwayTest-" + keptAs + ".png"));
        if (matched) return;
        ASSERT_EQ(screen.size(), screen_);
        for (const auto& s : samples)
            EXPECT_TRUE(closeColor(screen.pixel(s.x, s.y), s.want))
                << "at " << s.x << "," << s.y << ": " << describeColors(screen.pixel(s.x, s.y), s.want);
    }
};

TEST_F(SwayTest, ShowsThePictureInEachStyleAndBlank) {
    ASSERT_NO_FATAL_FAILURE(startSway("output HEADLESS-1 mode 320x200\n"));
    // The session unsets TREVANIC_DESKTOP and the usual desktop variables, so the kit has to
    // recognise the compositor from SWAYSOCK.
    const RunResult which = run({TREVANIC_KIT, "which"});
    EXPECT_EQ(which.output, "wlroots\n  SWAYSOCK is set\n");
    struct Case {
        const char* name;
        bool blank;
        Placement placement;
        std::vector<Sample> samples;
    };
    // Centred, the 100 x 60 picture starts at (320-100)/2 = 110 and (200-60)/2 = 70 and ends at
    // 209,129; the pixels just outside are black. Tiled, it starts again at x = 100 and y = 60.
    // The order counts too: every case has a sample that the picture before it would fail, so a
    // wallpaper that did not change is noticed.
    const Case cases[] = {
        {"centred", false, Placement::Centered,
         {{0, 0, kBlack}, {110, 70, kRed}, {209, 129, kWhite}, {109, 70, kBlack}, {210, 129, kBlack}}},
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
    // The pid file belongs to the route without IPC, so no live process recorded there means that
    // route was not taken.
    EXPECT_FALSE(alive(recordedSwaybg())) << "sway drew it with its own swaybg";
}

// Two outputs of different sizes side by side: each is handed the picture composed for it.
TEST_F(SwayTest, EachOutputShowsThePictureCentredInItself) {
    // The layout is 320 + 240 = 560 wide and as high as the taller output, 200. The point 440,190
    // lies below the second output, which ends at y = 160, and is black in the screenshot.
    ASSERT_NO_FATAL_FAILURE(startSway("output HEADLESS-1 mode 320x200 position 0 0\n"
                                      "output HEADLESS-2 mode 240x160 position 320 0\n",
                                      2, QSize(560, 200)));
    // The kit is given only a path, so the placement has to come from these stored values.
    session_.writeDesktopStyle("0", "0");
    const RunResult set = run({TREVANIC_KIT, "set", bitmap_});
    ASSERT_EQ(set.exitCode, 0) << set.output;
    // The 100 x 60 picture's corner: 110,70 on the first output, 320+70,50 on the second.
    expectScreen({{110, 70, kRed}, {209, 129, kWhite}, {109, 70, kBlack}, {390, 50, kRed}, {489, 109, kWhite},
                  {389, 50, kBlack}, {490, 109, kBlack}, {440, 190, kBlack}},
                 "two-outputs");
}

// Debian's /etc/sway/config runs sway's own swaybg with its blue picture (output * bg ... fill).
class DebianSwayTest : public SwayTest {
protected:
    std::string image_ = session_.home() + "/photo.bmp";
    void SetUp() override {
        SwayTest::SetUp();
        saveBmp(quadrantPicture(100, 60), image_);
        session_.writeDesktopStyle("2", "0");
    }
    RunResult apply() const { return run({TREVANIC_KIT, "apply", image_}); }
};

TEST_F(DebianSwayTest, TheChangeShowsOverSwaysOwnPicture) {
    // The mode line fixes the output at 320 x 200; another size would never match screen_.
    ASSERT_NO_FATAL_FAILURE(startSway("include /etc/sway/config\noutput HEADLESS-1 mode 320x200\n"));
    const RunResult applied = apply();
    EXPECT_EQ(applied.exitCode, 0) << applied.output;
    EXPECT_EQ(applied.output, "Wallpaper succesfuly : " + image_ + "\n");
    // Below sway's bar at the top.
    expectScreen({{10, 40, kRed}, {310, 40, kGreen}, {10, 190, kBlue}, {310, 190, kWhite}}, "debian-config");
}

// Success from sway's IPC is not enough: the kit must notice that its picture is not shown, exit
// with 1 and name the output.
TEST_F(DebianSwayTest, ADesktopThatKeepsShowingSomethingElseIsAFailure) {
    // A swaybg_command that ignores what sway hands it: sway answers "success" and shows its blue.
    const std::string fixed = runtime_.path() + "/fixed-swaybg";
    std::ofstream(fixed) << "#!/bin/sh\nexec swaybg -o '*' -c '#3366cc' -m solid_color\n";
    // Others need read and execute because under root sway runs this script as its own user.
    fs::permissions(fixed, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    ASSERT_NO_FATAL_FAILURE(startSway("include /etc/sway/config\nswaybg_command " + fixed +
                                      "\noutput HEADLESS-1 mode 320x200\n"));
    const RunResult applied = apply();
    EXPECT_EQ(applied.exitCode, 1) << applied.output;
    EXPECT_EQ(applied.output.rfind("Wallpaper not changed", 0), 0u) << applied.output;
    EXPECT_NE(applied.output.find("sway shows no picture on HEADLESS-1"), std::string::npos) << applied.output;
    // Both points have the script's colour, 51,102,204. The stretched picture would have shown red
    // and white there.
    expectScreen({{10, 40, qRgb(0x33, 0x66, 0xcc)}, {310, 190, qRgb(0x33, 0x66, 0xcc)}}, "keeps-showing");
}

// Other wlroots compositors offer no IPC: Trevanic runs swaybg itself, one picture per output.
TEST_F(SwayTest, WithoutSwaysIpcEachChangeEndsAndReapsTheSwaybgStartedBefore) {
    ASSERT_NO_FATAL_FAILURE(startSway("output HEADLESS-1 mode 320x200\n"));
    // Covers the fixture's SWAYSOCK for this test only; the old value is back before TearDown.
    ScopedEnv noIpc("SWAYSOCK", nullptr);
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Centered).ok());
    const pid_t first = recordedSwaybg();
    ASSERT_TRUE(alive(first));
    const auto second = desktop::setDesktopWallpaper(bitmap_, Placement::Tiled);
    ASSERT_TRUE(second.ok()) << second.message();
    EXPECT_NE(recordedSwaybg(), first);
    EXPECT_TRUE(alive(recordedSwaybg()));
    // Looks at /proc itself because a first swaybg that had ended but was not reaped would still
    // have its entry there.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(first))) << "the first swaybg is ended and reaped, no zombie";
    // The output's own picture, listed by the name the compositor announces for it.
    std::ifstream cmdline("/proc/" + std::to_string(recordedSwaybg()) + "/cmdline");
    std::string arguments{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    // The kernel separates the arguments with NUL bytes and ends the last one with NUL too. As
    // spaces they let the search below match the whole name, so HEADLESS-10 would not pass for
    // HEADLESS-1.
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    EXPECT_NE(arguments.find("--output HEADLESS-1 "), std::string::npos) << arguments;
    expectScreen({{0, 0, kRed}, {99, 0, kGreen}, {100, 0, kRed}, {0, 60, kRed}});
}

TEST_F(SwayTest, APictureThatCannotBeReadIsAReasonAndKeepsTheWallpaper) {
    ASSERT_NO_FATAL_FAILURE(startSway("output HEADLESS-1 mode 320x200\n"));
    ASSERT_TRUE(desktop::setDesktopWallpaper(bitmap_, Placement::Stretched).ok());
    const std::string damaged = session_.home() + "/damaged.bmp";
    // The leading BM makes it look like a bitmap at first sight, so the failure has to come from
    // decoding it.
    std::ofstream(damaged) << "BM and nothing a decoder could use";
    for (const bool withIpc : {true, false}) {
        SCOPED_TRACE(withIpc ? "sway's IPC" : "our swaybg");
        // The first round keeps the socket, the second hides it. The variable is restored at the
        // end of each round, so getenv finds it again in the next.
        ScopedEnv ipc("SWAYSOCK", withIpc ? std::getenv("SWAYSOCK") : nullptr);
        const auto result = desktop::setDesktopWallpaper(damaged, Placement::Stretched);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.message().find(damaged), std::string::npos) << result.message();
        // Red and white are the corners of the stretched picture set before the loop, so it must
        // have outlasted the failed change in both rounds.
        expectScreen({{10, 10, kRed}, {310, 190, kWhite}});
    }
}

}  // namespace
