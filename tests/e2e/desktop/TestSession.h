#pragma once
// The real services a desktop test runs against, each private to the test and
// ended with it: an Xvfb server, a D-Bus session bus, helper programs.

#include <QImage>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace desktoptest {

/// A folder removed with everything in it when the object dies.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// A child process started from an argument vector; killed and reaped on destruction.
class Child {
public:
    Child() = default;
    /// Starts `argv`; `readyFd` >= 0 hands the child a pipe on that descriptor number,
    /// and readLine() then reads what it writes there.
    Child(const std::vector<std::string>& argv, int readyFd = -1, const std::string& outputFile = "/dev/null");
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    ~Child();

    pid_t pid() const { return pid_; }
    /// A line from the ready pipe, waiting at most `timeout`; empty on timeout or end.
    std::string readLine(std::chrono::milliseconds timeout);
    bool running();
    void stop();

private:
    pid_t pid_ = -1;
    int readyPipe_ = -1;
};

/// Sets (or, given nullptr, unsets) an environment variable for the test's lifetime,
/// then puts back the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_;
    std::string old_;
};

/// A private HOME with the XDG folders inside it, and none of the desktop variables
/// of whoever runs the tests: nothing here may touch the tester's own desktop.
class IsolatedSession {
public:
    explicit IsolatedSession(const char* desktop);  // TREVANIC_DESKTOP, or nullptr for none
    const std::string& home() const { return home_.path(); }
    std::string configHome() const { return home() + "/config"; }
    std::string cacheFolder() const { return home() + "/cache/trevanic"; }
    /// Writes the desktop style values into the user's settings hive.
    void writeDesktopStyle(const char* wallpaperStyle, const char* tileWallpaper) const;

private:
    TempFolder home_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

/// A private Xvfb of the given size; sets DISPLAY while it lives.
class XServer {
public:
    XServer(int width, int height);
    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
    std::unique_ptr<ScopedEnv> env_;
};

/// A private session bus; sets DBUS_SESSION_BUS_ADDRESS while it lives.
class SessionBusDaemon {
public:
    SessionBusDaemon();
    ~SessionBusDaemon();
    const std::string& address() const { return address_; }

private:
    Child daemon_;
    std::string address_;
    std::unique_ptr<ScopedEnv> env_;
};

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

/// Runs `argv` to its end and returns its exit code and output.
RunResult run(const std::vector<std::string>& argv);

/// Polls `condition` every 20 ms until it holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

/// The root window's pixels as the screen shows them.
QImage grabRootWindow();

/// A picture `width` x `height` of four coloured quadrants: red top-left, green
/// top-right, blue bottom-left, white bottom-right.
QImage quadrantPicture(int width, int height);

/// Writes `image` as a BMP file at `path`.
void saveBmp(const QImage& image, const std::string& path);

/// The size a BMP file's header gives, read from a path of any bytes; empty when it is none.
QSize bitmapSize(const std::string& path);

/// "rgb(R,G,B)".
std::string colorText(QRgb color);

/// "have X, want Y" for two colours.
std::string describeColors(QRgb have, QRgb want);

/// Whether `a` and `b` differ by at most `tolerance` in each channel.
bool closeColor(QRgb a, QRgb b, int tolerance = 8);

}  // namespace desktoptest
