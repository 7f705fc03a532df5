// GNOME 43: gnome-shell headless on a virtual monitor of its own (no X server, no GPU),
// reading the background from dconf as in a GNOME session; the picture is read back
// through the shell's own screenshot call.

// GIO first: Qt's keyword macros would otherwise rewrite its headers.
#include <gio/gio.h>

#include "RealDesktop.h"

#include <QString>

using namespace desktoptest;

namespace {

std::string sessionBus(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"gdbus"};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult result = run(argv);
    return result.exitCode == 0 ? result.output : "";
}

// The shell shows its screen only to a few well-known callers, GNOME's screenshot tool
// among them: the test takes that tool's name on a connection of its own.
class ShellScreenshot {
public:
    explicit ShellScreenshot(std::string file) : file_(std::move(file)) {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        connection_ = g_dbus_connection_new_for_address_sync(
            address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                       G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (!connection_) return;
        GVariant* owned = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.gnome.Screenshot", 4u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (owned) g_variant_unref(owned);
    }
    ~ShellScreenshot() {
        if (connection_) g_object_unref(connection_);
    }
    ShellScreenshot(const ShellScreenshot&) = delete;
    ShellScreenshot& operator=(const ShellScreenshot&) = delete;

    QImage operator()() const {
        if (!connection_) return {};
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
            "Screenshot", g_variant_new("(bbs)", FALSE, FALSE, file_.c_str()), G_VARIANT_TYPE("(bs)"),
            G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
        if (!reply) {
            g_error_free(error);
            return {};
        }
        g_variant_unref(reply);
        return QImage(QString::fromStdString(file_)).convertToFormat(QImage::Format_RGB32);
    }

private:
    std::string file_;
    GDBusConnection* connection_ = nullptr;
};

class GnomeTest : public RealDesktopTest {
protected:
    // Starts the shell headless on a virtual monitor for each of `layout`'s (mutter lays them
    // side by side in their order) and leaves its overview.
    void startShell(const ScreenLayout& layout) {
        session_ = std::make_unique<UserSession>("GNOME", false);
        // The shell asks the system bus for logins, power and accounts: a private one
        // answers (or says no) without reaching the machine's.
        Child systemBus({"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
                         "--address=unix:path=" + session_->runtimeFolder() + "/system-bus", "--print-address=3"},
                        3);
        const std::string systemAddress = systemBus.readLine(std::chrono::seconds(20));
        ASSERT_FALSE(systemAddress.empty());
        systemBusEnv_ = std::make_unique<ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", systemAddress);
        std::vector<std::string> argv{"gnome-shell", "--headless", "--wayland", "--no-x11"};
        for (const QRect& monitor : layout.monitors) {
            argv.push_back("--virtual-monitor");
            argv.push_back(std::to_string(monitor.width()) + "x" + std::to_string(monitor.height()));
        }
        startProgram(argv, "gnome-shell.log");
        programs_.push_back(std::move(systemBus));
        ASSERT_NO_FATAL_FAILURE(expectStarted(
            "gnome-shell",
            [] {
                return !sessionBus({"introspect", "--session", "-d", "org.gnome.Shell.Screenshot", "-o",
                                    "/org/gnome/Shell/Screenshot"})
                            .empty();
            },
            std::chrono::seconds(30)));
        // It starts in the overview, which shows the background shrunk, and goes back to it
        // once its start-up animation ends: leave it until it stays left for a second.
        const std::vector<std::string> shell{"call", "--session", "-d", "org.gnome.Shell", "-o", "/org/gnome/Shell", "-m"};
        auto shellCall = [&](std::vector<std::string> rest) {
            std::vector<std::string> args = shell;
            args.insert(args.end(), rest.begin(), rest.end());
            return sessionBus(args);
        };
        int leftFor = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                if (shellCall({"org.freedesktop.DBus.Properties.Get", "org.gnome.Shell", "OverviewActive"})
                        .find("false") != std::string::npos)
                    return ++leftFor >= 5;
                leftFor = 0;
                shellCall({"org.freedesktop.DBus.Properties.Set", "org.gnome.Shell", "OverviewActive", "<false>"});
                return false;
            },
            std::chrono::seconds(15)))
            << "the shell stays in its overview";
        EXPECT_EQ(detectedDesktop(), "gnome");
        screenshot_ = std::make_unique<ShellScreenshot>(session_->home() + "/screen.png");
    }

    ScopedEnv wayland_{"XDG_SESSION_TYPE", "wayland"};
    std::unique_ptr<ScopedEnv> systemBusEnv_;
    std::unique_ptr<ShellScreenshot> screenshot_;
};

// Tiles the picture's size too: GNOME is handed the picture Trevanic composed, never its own
// "wallpaper" option (which mutter draws as one tile the size of the monitor).
TEST_F(GnomeTest, GnomeShellShowsThePictureInEveryStyle) {
    ASSERT_NO_FATAL_FAILURE(startShell(kOneMonitor));
    expectEveryStyleShown(*session_, [&] { return (*screenshot_)(); });
    // Around a centred picture, the background's primary-color, GNOME's blue unless set.
    expectCentredOnColour(*session_, [&] { return (*screenshot_)(); }, qRgb(0x02, 0x3c, 0x88));
}

TEST_F(GnomeTest, EachOfTwoVirtualMonitorsShowsThePictureInItself) {
    ASSERT_NO_FATAL_FAILURE(startShell(kTwoMonitors));
    expectEveryStyleShown(*session_, [&] { return (*screenshot_)(); }, kTwoMonitors);
    expectEachMonitorShowsItsOwnPicture(*session_, [&] { return (*screenshot_)(); }, kTwoMonitors);
}

}  // namespace
