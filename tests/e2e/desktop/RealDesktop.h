#pragma once
// A real desktop in a user's session of its own, and the pictures it must show as
// `trevanic-kit` changes the wallpaper in each style: what the desktop draws is read
// back and compared with where the picture's parts belong on the screen.

#include "TestSession.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace desktoptest {

/// The screen every real desktop test uses, and the picture it shows there: wider than
/// the screen's proportions and split off-centre, so stretched, zoomed and letterboxed
/// pictures, and a picture centred or tiled, all put different colours in different places.
inline constexpr QSize kScreenSize{1280, 800};
inline constexpr QSize kPictureSize{200, 100};
inline constexpr QPoint kPictureSplit{50, 25};

/// Where the monitors of a test's screen lie, and the screen they make together.
struct ScreenLayout {
    QSize screen;
    std::vector<QRect> monitors;
};

/// One monitor of the whole screen.
inline const ScreenLayout kOneMonitor{kScreenSize, {QRect(QPoint(0, 0), kScreenSize)}};

/// Two monitors of different sizes side by side: 1280 x 800, and 1024 x 768 to its right (the
/// strip below it belongs to neither), as two headless outputs or xrandr --setmonitor make them.
inline const ScreenLayout kTwoMonitors{{2304, 800}, {QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)}};

/// Cuts the X server's screen (of kTwoMonitors' size) into kTwoMonitors with xrandr --setmonitor.
void splitIntoTwoMonitors();

/// The session a desktop finds at log-in: a private HOME with every XDG folder (the
/// runtime one private to its user), XDG_CURRENT_DESKTOP naming the desktop, an Xvfb
/// (of `screenSize`) when asked for, and a session bus started after all of them, so the
/// services it starts on demand see the same folders.
class UserSession {
public:
    UserSession(const char* currentDesktop, bool withXServer, QSize screenSize = kScreenSize);
    ~UserSession();
    const std::string& home() const { return isolated_.home(); }
    std::string runtimeFolder() const { return home() + "/runtime"; }
    std::string configHome() const { return isolated_.configHome(); }
    /// The user's saved wallpaper style, which `trevanic-kit set` reads.
    void writeDesktopStyle(const char* wallpaperStyle, const char* tileWallpaper) const {
        isolated_.writeDesktopStyle(wallpaperStyle, tileWallpaper);
    }

private:
    IsolatedSession isolated_{nullptr};
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::unique_ptr<XServer> x_;
    std::unique_ptr<SessionBusDaemon> bus_;
};

/// The programs still running with `home` as their HOME, as "pid name"; every one is
/// killed before this returns, so a failing test leaves nothing behind either.
std::vector<std::string> endProcessesOf(const std::string& home);

/// Seconds since `start`, for the log.
double secondsSince(std::chrono::steady_clock::time_point start);

/// A picture of four coloured parts split at `split`: red top-left, green top-right,
/// blue bottom-left, white bottom-right.
QImage splitPicture(QSize size, QPoint split);

/// How the screen reads back: the desktop's own screenshot, or the X root window.
using ScreenGrab = std::function<QImage()>;

enum class Shown { Centred, Tiled, Stretched, Blank };

/// Sets `bitmap` as the wallpaper in `style` (saved as the user's style first) with the
/// real `trevanic-kit`, or blanks it.
void setWallpaper(const UserSession& session, Shown style, const std::string& bitmap);

/// Waits for `grab` to show `picture` as `shown` on each monitor of `layout` (centred,
/// tiled from its top-left corner, stretched to it); reports what differs as a failure.
/// The last screen is kept beside the test, named after its suite, test and `step`.
void expectShown(const ScreenGrab& grab, Shown shown, const QImage& picture, const std::string& step,
                 const ScreenLayout& layout = kOneMonitor);

/// Sets the wallpaper with the real `trevanic-kit` in every style, changes the same
/// bitmap to a new picture and sets it again, then blanks it; after each step waits
/// for `grab` to show it on each monitor of `layout`, and reports (as test failures) what differs.
void expectEveryStyleShown(const UserSession& session, const ScreenGrab& grab, const ScreenLayout& layout = kOneMonitor);

/// Hands each monitor of the desktop (in reading order, which `layout` lists them in) a picture of a
/// colour of its own, stretched, as a change with a picture on each monitor does, and waits for `grab`
/// to show each in its monitor; reports otherwise as a failure.
void expectEachMonitorShowsItsOwnPicture(const UserSession& session, const ScreenGrab& grab, const ScreenLayout& layout);

/// Sets the split picture centred and waits for `grab` to show `colour`, the desktop's own
/// background, around it; reports otherwise as a failure.
void expectCentredOnColour(const UserSession& session, const ScreenGrab& grab, QRgb colour);

/// One real desktop's test: its session, the desktop's programs, and on tear-down the
/// check that nothing the test started is left running.
class RealDesktopTest : public ::testing::Test {
protected:
    void TearDown() override;
    /// Starts the user's session of `currentDesktop` on an X server of `layout`'s screen, cut
    /// into its monitors.
    void startXSession(const char* currentDesktop, const ScreenLayout& layout);
    /// Starts `argv` in the session with its output in `logName` in the working folder.
    void startProgram(const std::vector<std::string>& argv, const std::string& logName);
    /// Waits for `ready`, then records how long the desktop took to start.
    void expectStarted(const char* what, const std::function<bool()>& ready, std::chrono::seconds timeout);
    /// What `trevanic-kit which` says, first line only.
    static std::string detectedDesktop();

    std::unique_ptr<UserSession> session_;
    std::vector<Child> programs_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace desktoptest
