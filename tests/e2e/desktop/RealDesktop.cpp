/*
 * Runs a desktop inside a private user session and judges what it draws by comparing pixels of a
 * screen grab with expected ones. RealDesktopTest builds a UserSession, starts programs in it and
 * checks on tear-down that none outlives the test. The expect functions turn a picture and a
 * monitor layout into Sample points and hand them to expectShownBy, which grabs the screen until
 * they agree or time runs out. Programs find their session through environment variables, so it
 * must exist before a program or the kit is run.
 */
#include "RealDesktop.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kShowTimeout{10};
// A screen grab is a few megabytes; the machine is shared, so look a few times a second.
constexpr std::chrono::milliseconds kLookEvery{200};

// The order matters: splitPicture picks an entry by adding 2 for the lower half and 1 for the
// right one.
const QRgb kPictureColors[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

bool isPictureColor(QRgb c) {
    for (const QRgb p : kPictureColors)
        if (closeColor(c, p, 24)) return true;
    return false;
}

// The picture has one colour all around (x, y): a sample there does not hang on rounding.
bool clearOfSplits(const QImage& picture, int x, int y, int margin) {
    // A margin of 2 makes a 5 x 5 square centred on the point. A square reaching past the
    // picture's edge is refused, which also keeps the pixel reads below in range.
    const QRect around(x - margin, y - margin, 2 * margin + 1, 2 * margin + 1);
    if (!picture.rect().contains(around)) return false;
    const QRgb c = picture.pixel(x, y);
    for (int yy = around.top(); yy <= around.bottom(); ++yy)
        for (int xx = around.left(); xx <= around.right(); ++xx)
            if (picture.pixel(xx, yy) != c) return false;
    return true;
}

// One point of the screen and what it must show. When pictureColorAllowed is false, want is not
// looked at.
struct Sample {
    QPoint at;
    QRgb want;
    bool pictureColorAllowed = true;  // false: anything but one of the picture's colours
};

// Points spread over a monitor away from panels, icons and banners the desktops draw.
std::vector<QPoint> monitorGrid(const QRect& monitor) {
    // The positions are written for a 1280 x 800 screen and scaled to the monitor. On the 1024 x
    // 768 one at x = 1280, the point 250,150 becomes 1280 + 200 = 1480 and 144.
    std::vector<QPoint> points;
    for (int y : {150, 300, 450, 600, 700})
        for (int x : {250, 450, 650, 850, 1050})
            points.emplace_back(monitor.x() + x * monitor.width() / kScreenSize.width(),
                                monitor.y() + y * monitor.height() / kScreenSize.height());
    return points;
}

// Maps each grid point back to the picture pixel stretched over it. On 1280 x 800 with a 200 x 100
// picture, 250,150 falls on pixel 39,18, which is red when the split is at 50,25.
std::vector<Sample> stretchedSamples(const QImage& picture, const QRect& monitor) {
    std::vector<Sample> samples;
    for (const QPoint p : monitorGrid(monitor)) {
        const int px = (p.x() - monitor.x()) * picture.width() / monitor.width();
        const int py = (p.y() - monitor.y()) * picture.height() / monitor.height();
        if (clearOfSplits(picture, px, py, 2)) samples.push_back({p, picture.pixel(px, py)});
    }
    return samples;
}

// Tiles start at the monitor's top-left corner, where Trevanic lays them.
std::vector<Sample> tiledSamples(const QImage& picture, const QRect& monitor) {
    std::vector<Sample> samples;
    for (const QPoint p : monitorGrid(monitor)) {
        const int px = (p.x() - monitor.x()) % picture.width(), py = (p.y() - monitor.y()) % picture.height();
        if (clearOfSplits(picture, px, py, 2)) samples.push_back({p, picture.pixel(px, py)});
    }
    return samples;
}

std::vector<Sample> centredSamples(const QImage& picture, const QRect& monitor) {
    // For a 200 x 100 picture on a 1280 x 800 monitor the origin is 540,350, so picture pixel 5,5
    // is looked for at 545,355.
    const QPoint origin = monitor.topLeft() + QPoint((monitor.width() - picture.width()) / 2,
                                                     (monitor.height() - picture.height()) / 2);
    std::vector<Sample> samples;
    for (int py = 5; py < picture.height(); py += 10)
        for (int px = 5; px < picture.width(); px += 15)
            if (clearOfSplits(picture, px, py, 3)) samples.push_back({origin + QPoint(px, py), picture.pixel(px, py)});
    const QPoint centre = monitor.topLeft() + QPoint(monitor.width() / 2, monitor.height() / 2);
    // Four points lie 20 pixels beyond the middle of each edge and one lies a whole picture size
    // away diagonally. A picture colour there means the picture was repeated or enlarged instead
    // of centred.
    for (const QPoint away : {QPoint(picture.width() / 2 + 20, 0), QPoint(-picture.width() / 2 - 20, 0),
                              QPoint(0, picture.height() / 2 + 20), QPoint(0, -picture.height() / 2 - 20),
                              QPoint(picture.width(), picture.height())})
        samples.push_back({centre + away, 0, false});
    return samples;
}

// A blank desktop may have any background of its own, so the samples only demand that none of the
// picture's colours is left.
std::vector<Sample> blankSamples(const QRect& monitor) {
    std::vector<Sample> samples;
    for (const QPoint p : monitorGrid(monitor)) samples.push_back({p, 0, false});
    return samples;
}

std::vector<Sample> samplesOf(Shown shown, const QImage& picture, const ScreenLayout& layout) {
    std::vector<Sample> all;
    for (const QRect& monitor : layout.monitors) {
        std::vector<Sample> some;
        switch (shown) {
            case Shown::Centred: some = centredSamples(picture, monitor); break;
            case Shown::Tiled: some = tiledSamples(picture, monitor); break;
            case Shown::Stretched: some = stretchedSamples(picture, monitor); break;
            case Shown::Blank: some = blankSamples(monitor); break;
        }
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

std::string describe(const QImage& screen, const Sample& s) {
    std::ostringstream text;
    text << "at " << s.at.x() << "," << s.at.y() << ": ";
    if (s.pictureColorAllowed) return text.str() + describeColors(screen.pixel(s.at), s.want);
    return text.str() + "have " + colorText(screen.pixel(s.at)) + ", want none of the picture's colours";
}

// What differs between `screen` and `samples`, empty when they agree.
std::vector<std::string> differences(const QImage& screen, QSize size, const std::vector<Sample>& samples) {
    std::vector<std::string> found;
    // A failed grab comes back with another size and has to stop here, because the loop reads
    // pixels at positions that are only valid for the expected size.
    if (screen.size() != size) return {"the screen grab failed or has the wrong size"};
    for (const auto& s : samples) {
        const QRgb have = screen.pixel(s.at);
        const bool fits = s.pictureColorAllowed ? closeColor(have, s.want, 24) : !isPictureColor(have);
        if (!fits) found.push_back(describe(screen, s));
    }
    return found;
}

// Waits until `check` finds nothing wrong in a grab; then reports what the last grab showed.
void expectShownBy(const ScreenGrab& grab, const std::function<std::vector<std::string>(const QImage&)>& check,
                 const std::string& step) {
    QImage screen;
    std::vector<std::string> wrong;
    const auto deadline = std::chrono::steady_clock::now() + kShowTimeout;
    // Grabs at least once, and leaves as soon as a grab agrees, so a quick desktop does not cost
    // the whole timeout. The wrong list always belongs to the grab held in screen, which is the
    // one saved and reported below.
    do {
        screen = grab();
        wrong = check(screen);
        if (wrong.empty()) break;
        std::this_thread::sleep_for(kLookEvery);
    } while (std::chrono::steady_clock::now() < deadline);
    // Kept beside the test to be looked at, whether it passed or not.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The step becomes part of the file name, as in
    // MateTest-CajaShowsThePictureInEveryStyle-centred.png, so it must suit one, and a step name
    // used twice in a test overwrites the earlier picture.
    const std::string kept =
        fs::absolute(std::string(test->test_suite_name()) + "-" + test->name() + "-" + step + ".png").string();
    screen.save(QString::fromStdString(kept));
    if (wrong.empty()) return;
    std::string report;
    // Lists six differences at most, since a wrong picture can fail at nearly every sample; the
    // message still gives the full count.
    for (std::size_t i = 0; i < wrong.size() && i < 6; ++i) report += "\n  " + wrong[i];
    ADD_FAILURE() << step << ": " << wrong.size() << " samples differ (screen kept in " << kept << ")" << report;
}

// A fatal assertion only leaves this function, so callers that must stop on failure wrap the call
// in ASSERT_NO_FATAL_FAILURE.
void runKit(const std::vector<std::string>& args) {
    std::vector<std::string> argv{TREVANIC_KIT};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult result = run(argv);
    ASSERT_EQ(result.exitCode, 0) << result.output;
}

}  // namespace

UserSession::UserSession(const char* currentDesktop, bool withXServer, QSize screenSize) {
    fs::create_directories(runtimeFolder());
    // The XDG rules want the runtime folder open to its owner alone; replacing the mode drops
    // whatever the umask let through when the folder was created.
    fs::permissions(runtimeFolder(), fs::perms::owner_all, fs::perm_options::replace);
    // The variables are set before the X server and the bus start, because a child process gets a
    // copy of the environment as it is at that moment.
    env_.push_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", runtimeFolder()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_STATE_HOME", home() + "/state"));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", currentDesktop));
    env_.push_back(std::make_unique<ScopedEnv>("DISPLAY", nullptr));
    if (withXServer) x_ = std::make_unique<XServer>(screenSize.width(), screenSize.height());
    bus_ = std::make_unique<SessionBusDaemon>();
}

UserSession::~UserSession() {
    // The bus ends before the X server, and both end before env_ and isolated_, which are
    // destroyed only after this body, so the servers never outlive the session's variables and
    // home.
    bus_.reset();
    x_.reset();
}

namespace {

// Live processes whose environment has HOME=`home`, by pid.
std::vector<std::pair<pid_t, std::string>> processesOf(const std::string& home) {
    // Compared with a whole variable, so a home of /tmp/a does not match a process whose home is
    // /tmp/ab.
    const std::string marker = "HOME=" + home;
    std::vector<std::pair<pid_t, std::string>> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        // The test process must never be listed, as endProcessesOf kills what it finds here.
        if (pid == ::getpid()) continue;
        // If the process has ended meanwhile or its environment may not be read, the first read
        // fails and it counts as not ours.
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        std::string variable;
        bool ours = false;
        while (!ours && std::getline(environ, variable, '\0')) ours = variable == marker;
        if (!ours) continue;
        std::string comm;
        std::ifstream(entry.path() / "comm") >> comm;
        found.emplace_back(pid, comm);
    }
    return found;
}

}  // namespace

std::vector<std::string> endProcessesOf(const std::string& home) {
    // Those told to end a moment ago may still be on their way out.
    std::vector<std::pair<pid_t, std::string>> left;
    // The condition stores each listing in left, so after the wait it holds the last one.
    // Processes that go within the three seconds are neither killed nor named.
    waitUntil([&] { return (left = processesOf(home)).empty(); }, std::chrono::seconds(3));
    std::vector<std::string> named;
    for (const auto& [pid, comm] : left) {
        named.push_back(std::to_string(pid) + " " + comm);
        ::kill(pid, SIGKILL);
    }
    return named;
}

void RealDesktopTest::TearDown() {
    // The programs go first, while the session they run in still stands.
    programs_.clear();
    // Without a session the test never got as far as startXSession, and there is no home to search
    // for.
    if (!session_) return;
    // A copy, because the string home() refers to is destroyed with the session on the next line.
    const std::string home = session_->home();
    session_.reset();
    std::string left;
    for (const auto& p : endProcessesOf(home)) left += " " + p;
    EXPECT_EQ(left, "") << "processes the test started are still running";
    std::printf("test took %.1f s\n", secondsSince(started_));
}

void RealDesktopTest::startXSession(const char* currentDesktop, const ScreenLayout& layout) {
    session_ = std::make_unique<UserSession>(currentDesktop, true, layout.screen);
    // The split uses the fixed geometry of kTwoMonitors, so that is the only layout of several
    // monitors that fits here.
    if (layout.monitors.size() > 1) splitIntoTwoMonitors();
}

void RealDesktopTest::startProgram(const std::vector<std::string>& argv, const std::string& logName) {
    // Beside the test, not in HOME: a failed run's log outlives the session.
    const std::string log = fs::absolute(logName).string();
    // Clears the log of an earlier run; a file that is not there is no error.
    fs::remove(log);
    programs_.emplace_back(argv, -1, log);
}

void RealDesktopTest::expectStarted(const char* what, const std::function<bool()>& ready,
                                    std::chrono::seconds timeout) {
    // Measured from this call, not from startProgram, so anything done in between is left out of
    // the recorded time.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(ready, timeout)) << what << " did not start; see its log in " << fs::current_path().string();
    const double seconds = secondsSince(start);
    std::printf("%s started in %.2f s\n", what, seconds);
    RecordProperty("desktop_start_ms", static_cast<int>(seconds * 1000));
}

std::string RealDesktopTest::detectedDesktop() {
    const RunResult which = run({TREVANIC_KIT, "which"});
    // Without a newline, find gives npos and substr returns the whole output.
    return which.output.substr(0, which.output.find('\n'));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The split pixel itself belongs to the right and lower parts: with a split at 50,25, pixel 49,24
// is entry 0 (red), 50,24 entry 1 (green) and 50,25 entry 3 (white).
QImage splitPicture(QSize size, QPoint split) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, kPictureColors[(y >= split.y() ? 2 : 0) + (x >= split.x() ? 1 : 0)]);
    return image;
}

// The style is saved before the kit runs because its set command reads it: stretched saves 2 and
// 0, tiled 0 and 1, centred 0 and 0. Blank returns early, ignoring the bitmap and leaving the
// saved style as it was.
void setWallpaper(const UserSession& session, Shown style, const std::string& bitmap) {
    if (style == Shown::Blank) {
        runKit({"blank"});
        return;
    }
    // The values the program saves for each style.
    session.writeDesktopStyle(style == Shown::Stretched ? "2" : "0", style == Shown::Tiled ? "1" : "0");
    runKit({"set", bitmap});
}

void expectShown(const ScreenGrab& grab, Shown shown, const QImage& picture, const std::string& step,
                 const ScreenLayout& layout) {
    const std::vector<Sample> samples = samplesOf(shown, picture, layout);
    expectShownBy(grab, [&](const QImage& s) { return differences(s, layout.screen, samples); }, step);
}

void expectEachMonitorShowsItsOwnPicture(const UserSession& session, const ScreenGrab& grab, const ScreenLayout& layout) {
    // Colours of their own, stretched: each monitor's whole grid shows its picture's.
    const QRgb colours[] = {qRgb(220, 30, 30), qRgb(30, 200, 60), qRgb(40, 60, 220)};
    // Guards colours[i] below: a layout of more than three monitors fails here instead of reading
    // past the array.
    ASSERT_LE(layout.monitors.size(), std::size(colours));
    std::vector<std::string> argv{EACH_MONITOR_PICTURE};
    std::vector<Sample> samples;
    for (std::size_t i = 0; i < layout.monitors.size(); ++i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colours[i]);
        // The bitmaps are passed in the layout's order, and that order alone ties a picture to its
        // monitor.
        argv.push_back(session.home() + "/monitor-" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(picture.save(QString::fromStdString(argv.back()), "BMP"));
        for (const QPoint& at : monitorGrid(layout.monitors[i])) samples.push_back({at, colours[i]});
    }
    const RunResult shown = run(argv);
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    expectShownBy(grab, [&](const QImage& s) { return differences(s, layout.screen, samples); }, "each-its-own");
}

// Each geometry gives pixels/millimetres for width and height, then the offset. The second monitor
// is 1024 pixels and 270 mm wide and starts at x = 1280, where the first one ends.
void splitIntoTwoMonitors() {
    // The first takes the server's one output, which replaces the monitor it made for it.
    for (const std::vector<std::string>& monitor : {std::vector<std::string>{"left", "1280/338x800/211+0+0", "screen"},
                                                    std::vector<std::string>{"right", "1024/270x768/203+1280+0", "none"}}) {
        const RunResult set = run({"xrandr", "--setmonitor", monitor[0], monitor[1], monitor[2]});
        ASSERT_EQ(set.exitCode, 0) << set.output;
    }
}

void expectCentredOnColour(const UserSession& session, const ScreenGrab& grab, QRgb colour) {
    const std::string bitmap = session.home() + "/wallpaper.bmp";
    const QImage picture = splitPicture(kPictureSize, kPictureSplit);
    saveBmp(picture, bitmap);
    ASSERT_NO_FATAL_FAILURE(setWallpaper(session, Shown::Centred, bitmap));
    std::vector<Sample> samples = samplesOf(Shown::Centred, picture, kOneMonitor);
    // Both points are well outside the centred picture, which covers 540 to 739 across and 350 to
    // 449 down. The centred samples forbid the picture's colours around it, so a colour close to
    // red, green, blue or white could never pass.
    for (const QPoint around : {QPoint(300, 200), QPoint(1000, 650)}) samples.push_back({around, colour});
    expectShownBy(grab, [&](const QImage& s) { return differences(s, kScreenSize, samples); }, "colour");
}

void expectEveryStyleShown(const UserSession& session, const ScreenGrab& grab, const ScreenLayout& layout) {
    const std::string bitmap = session.home() + "/wallpaper.bmp";
    const QImage first = splitPicture(kPictureSize, kPictureSplit);
    saveBmp(first, bitmap);
    struct Step {
        const char* name;
        Shown style;
    };
    // A failed set ends the whole run, while a wrong picture is a non-fatal failure, so the
    // remaining steps are still tried.
    for (const Step step : {Step{"centred", Shown::Centred}, Step{"tiled", Shown::Tiled}, Step{"stretched", Shown::Stretched}}) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(setWallpaper(session, step.style, bitmap));
        expectShown(grab, step.style, first, step.name, layout);
    }
    {
        SCOPED_TRACE("the same bitmap holding a new picture");
        // Mirroring left to right under the same file name shows whether the desktop reloads the
        // file: the stretched sample at 250,150 was red with the first picture and must now be
        // green.
        const QImage second = first.mirrored(true, false);
        saveBmp(second, bitmap);
        ASSERT_NO_FATAL_FAILURE(setWallpaper(session, Shown::Stretched, bitmap));
        expectShown(grab, Shown::Stretched, second, "second", layout);
    }
    {
        SCOPED_TRACE("blank");
        ASSERT_NO_FATAL_FAILURE(setWallpaper(session, Shown::Blank, bitmap));
        // The picture is only passed to fill the parameter: blank samples depend on the monitors
        // alone, and both pictures share the same four colours.
        expectShown(grab, Shown::Blank, first, "blank", layout);
    }
}

}  // namespace desktoptest
