/*
 * Starts and ends the real programs a desktop test needs, and makes and measures the pictures it
 * compares. Child is for servers that keep running: XServer and SessionBusDaemon wait for a line
 * on its ready pipe and only then publish the address in the environment. run() is for commands
 * that end by themselves and gathers their output. Both pass on the environment as it is at that
 * moment, so ScopedEnv changes must be made before a program is started. Setup errors are thrown
 * as exceptions through fail().
 */
#include "TestSession.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace desktoptest {
namespace {

// The pointers borrow the strings of argv, which must outlive the result. The closing null is how
// posix_spawnp finds the end of the list.
std::vector<char*> pointers(const std::vector<std::string>& argv) {
    std::vector<char*> p;
    for (const auto& a : argv) p.push_back(const_cast<char*>(a.c_str()));
    p.push_back(nullptr);
    return p;
}

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

}  // namespace

TempFolder::TempFolder() {
    // mkdtemp writes the name it chose over the six X characters, so it needs this string's own
    // writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "trevanic-desktop-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fail("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Child::Child(const std::vector<std::string>& argv, int readyFd, const std::string& outputFile) {
    int fds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of other programs started meanwhile. The copy made by
    // dup2 below does not carry the flag, so the child keeps exactly that one.
    if (readyFd >= 0 && ::pipe2(fds, O_CLOEXEC) != 0) fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // The actions run in the order they were added, so descriptor 1 is already the output file
    // when stderr is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (readyFd >= 0) posix_spawn_file_actions_adddup2(&actions, fds[1], readyFd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group: stop() ends its helpers too
    // Group 0 means a new group whose id is the child's own pid; stop() relies on that when it
    // signals -pid_.
    posix_spawnattr_setpgroup(&attr, 0);
    auto p = pointers(argv);
    // Returns the error number itself instead of setting errno, hence strerror(rc) below.
    const int rc = ::posix_spawnp(&pid_, argv[0].c_str(), &actions, &attr, p.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The parent must drop its write end, or readLine() would never see the end of the pipe when
    // the child exits.
    if (readyFd >= 0) {
        ::close(fds[1]);
        readyPipe_ = fds[0];
    }
    if (rc != 0) fail("cannot start " + argv[0] + ": " + std::strerror(rc));
}

// The source is left at -1 for both members, so its destructor neither closes the pipe nor signals
// the child that has moved.
Child::Child(Child&& other) noexcept : pid_(other.pid_), readyPipe_(other.readyPipe_) {
    other.pid_ = -1;
    other.readyPipe_ = -1;
}

Child& Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        // Ends the child held so far; overwriting its pid would leave it running with nobody to
        // reap it.
        stop();
        pid_ = other.pid_;
        readyPipe_ = other.readyPipe_;
        other.pid_ = -1;
        other.readyPipe_ = -1;
    }
    return *this;
}

Child::~Child() { stop(); }

// Reads one byte at a time so that nothing after the newline is taken from the pipe. On time-out a
// partial line is dropped, while at the end of the pipe it is returned as it stands.
std::string Child::readLine(std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (readyPipe_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd pfd{readyPipe_, POLLIN, 0};
        // Both a time-out and an interrupted poll go back to the deadline check, which decides
        // whether to go on.
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
        char c;
        if (::read(readyPipe_, &c, 1) != 1) return line;
        if (c == '\n') return line;
        line.push_back(c);
    }
    return line;
}

bool Child::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // waitpid has just reaped the child, so its pid may be given to another process;
        // forgetting it keeps stop() from signalling a stranger.
        pid_ = -1;
        return false;
    }
    return true;
}

// May be called again at any time: a closed pipe and an ended child are both marked -1 and
// skipped.
void Child::stop() {
    if (readyPipe_ >= 0) ::close(readyPipe_);
    readyPipe_ = -1;
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    // Give it a moment to leave on its own, then make sure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // Zero means the child is still running. It gets about three seconds after SIGTERM, then
    // SIGKILL and a wait that blocks until it is reaped.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Tells a variable that was unset from one that was set but empty, so that each is restored as
    // it was. The old value is copied before setenv, which may invalidate the pointer.
    had_ = old != nullptr;
    if (old) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
}

IsolatedSession::IsolatedSession(const char* desktop) {
    // Unset first, so a test sees only the variables it sets itself. No name occurs twice in this
    // constructor, so the order in which they are restored does not matter.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "WAYLAND_DISPLAY", "SWAYSOCK",
                             "DBUS_SESSION_BUS_ADDRESS", "GSETTINGS_BACKEND", "XDG_RUNTIME_DIR"})
        env_.push_back(std::make_unique<ScopedEnv>(name, nullptr));
    env_.push_back(std::make_unique<ScopedEnv>("TREVANIC_DESKTOP", desktop));
    env_.push_back(std::make_unique<ScopedEnv>("HOME", home()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", configHome()));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_CACHE_HOME", home() + "/cache"));
    env_.push_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", home() + "/data"));
}

void IsolatedSession::writeDesktopStyle(const char* wallpaperStyle, const char* tileWallpaper) const {
    std::filesystem::create_directories(configHome() + "/trevanic");
    // Binary mode keeps the \r\n line ends as written. Opening truncates the file, so each call
    // replaces both values.
    std::ofstream hive(configHome() + "/trevanic/user.reg", std::ios::binary);
    hive << "Windows Registry Editor Version 5.00\r\n\r\n"
         << "[HKEY_CURRENT_USER\\Control Panel\\desktop]\r\n"
         << "\"WallpaperStyle\"=\"" << wallpaperStyle << "\"\r\n"
         << "\"TileWallpaper\"=\"" << tileWallpaper << "\"\r\n";
    // A failed open or write leaves the stream in a failed state, and this check catches either.
    if (!hive.flush()) fail("cannot write the settings hive");
}

ScopedEnv::~ScopedEnv() {
    if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
    else ::unsetenv(name_.c_str());
}

XServer::XServer(int width, int height) {
    // -displayfd picks a free display and tells us once the server accepts clients.
    server_ = Child({"Xvfb", "-displayfd", "3", "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-noreset", "-nolisten", "tcp"},
                    3);
    // A server that answers 99 becomes display :99. An empty line means it exited or gave no
    // answer in 20 seconds.
    const std::string number = server_.readLine(std::chrono::seconds(20));
    if (number.empty()) fail("Xvfb did not start");
    display_ = ":" + number;
    env_ = std::make_unique<ScopedEnv>("DISPLAY", display_);
}

SessionBusDaemon::SessionBusDaemon() {
    // Without --nofork the daemon would leave the process that Child knows, and stop() could not
    // end it. The 3 in --print-address is the ready pipe's descriptor.
    daemon_ = Child({"dbus-daemon", "--session", "--nofork", "--print-address=3"}, 3);
    address_ = daemon_.readLine(std::chrono::seconds(20));
    if (address_.empty()) fail("dbus-daemon did not start");
    env_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address_);
}

SessionBusDaemon::~SessionBusDaemon() {
    // Takes the address away before the daemon ends, so the environment never names a bus that is
    // gone.
    env_.reset();
    daemon_.stop();
}

RunResult run(const std::vector<std::string>& argv) {
    RunResult result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) fail("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    auto p = pointers(argv);
    const int rc = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, p.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        fail("cannot start " + argv[0] + ": " + std::strerror(rc));
    }
    char buffer[4096];
    // Reads to the end before waiting, since a child with more output than the pipe holds would
    // block and never exit. The end comes only when every process holding the write end has closed
    // it, including helpers left in the background.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A command ended by a signal has no exit code and reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Tested before the deadline, so the condition is tried at least once even with a zero
        // timeout.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

QImage grabRootWindow() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and it has to be disconnected all the same.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        fail("cannot connect to the X server");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = screen->width_in_pixels;
    const int h = screen->height_in_pixels;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, static_cast<uint16_t>(w),
                         static_cast<uint16_t>(h), ~0u),
        nullptr);
    QImage image;
    // The length check keeps QImage from reading past a short reply. The image only borrows the
    // reply's memory, so copy() must come before the free below. With no usable reply the result
    // is a null image.
    if (reply && xcb_get_image_data_length(reply) >= w * h * 4) {
        // Xvfb at depth 24 keeps 32-bit little-endian 0x00RRGGBB pixels, which is Format_RGB32.
        image = QImage(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32).copy();
    }
    std::free(reply);
    xcb_disconnect(c);
    return image;
}

QImage quadrantPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // For 100 x 60, x from 50 and y from 30 belong to the right and bottom halves. With an
            // odd size these halves get the extra pixel.
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            QRgb color = !bottom ? (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0)) : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 255));
            image.setPixel(x, y, color);
        }
    return image;
}

void saveBmp(const QImage& image, const std::string& path) {
    if (!image.save(QString::fromStdString(path), "BMP")) fail("cannot write " + path);
}

QSize bitmapSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // 26 bytes reach just to the end of the height: the width is at offset 18 and the height at
    // 22, four bytes each.
    unsigned char header[26] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] != 'B' || header[1] != 'M') return {};
    // Lowest byte first: 0x40 0x01 0x00 0x00 gives 64 + 256 = 320.
    const auto le32 = [&](int at) { return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24; };
    return {le32(18), le32(22)};
}

std::string colorText(QRgb c) {
    return "rgb(" + std::to_string(qRed(c)) + "," + std::to_string(qGreen(c)) + "," + std::to_string(qBlue(c)) + ")";
}

std::string describeColors(QRgb have, QRgb want) { return "have " + colorText(have) + ", want " + colorText(want); }

// With the default tolerance of 8, a channel of 247 still passes for 255 and 246 does not.
bool closeColor(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace desktoptest
