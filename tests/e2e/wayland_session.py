"""Wayland sessions with no X server anywhere, for the real binary: headless sway with
Xwayland off, GNOME's headless shell without X11, and KDE Plasma on kwin_wayland's virtual
output. Each runs on a private session bus; the tests read its windows and its screen and
type keys as a user's keyboard would reach the window: through sway's virtual keyboard (wtype),
mutter's remote desktop, and KWin's fake input (tests/e2e/keys)."""

import json
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import threading
import time

from PIL import Image

from harness import wait_until
from tray_session import Session, run

SCREEN = (1280, 800)
SWAY_USER = "trevanic-sway"  # sway refuses root
REMOTE_DESKTOP = "org.gnome.Mutter.RemoteDesktop"
FAKE_KEYS = os.environ.get("TREVANIC_FAKE_KEYS", "fake-keys")  # KWin's keyboard for tests (tests/e2e/keys)


class WaylandSession(Session):
    """The session's variables, then its bus (whose services inherit them), then its compositor."""

    socket = None

    def __init__(self, home, desktop):
        super().__init__(home)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SWAYSOCK"):
            home.env.pop(name, None)
        home.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP=desktop)
        self.runtime = home.env["XDG_RUNTIME_DIR"]

    def wait_for_socket(self, process, timeout=30):
        def ready():
            if process.poll() is not None:
                raise AssertionError(f"{process.args[0]} ended with {process.returncode}; see {self.home.root}")
            return os.path.exists(os.path.join(self.runtime, self.socket))
        wait_until(f"the Wayland socket {self.socket}", ready, timeout)
        self.home.env["WAYLAND_DISPLAY"] = self.socket

    def type_keys(self, *args):
        """wtype's arguments: `-k Name` presses a key, `-M alt x -m alt` holds a modifier. Each run
        brings a new keyboard; a key sent before the window has taken its keymap is lost."""
        self.run_keyboard("wtype", "-s", "300", *args)

    def focus(self, pid):
        """Gives the keyboard to the windows of `pid`, as a click on one would. sway and GNOME give
        it to each new window."""

    def run_keyboard(self, *command):
        typed = subprocess.run(command, env=self.home.env, capture_output=True, text=True)
        if typed.returncode != 0:
            raise AssertionError(f"{command[0]} ended with {typed.returncode}: {typed.stderr.strip()}")

    def titles(self):
        """The title of each window shown (not every compositor tells whose window it is)."""
        raise NotImplementedError

    def screen(self):
        """What the compositor shows, as an RGB picture."""
        raise NotImplementedError

    def wait_for_windows(self, count, title="Trevanic", timeout=20):
        wait_until(f"{count} windows titled {title!r}", lambda: self.titles().count(title) == count, timeout)

    def pixel(self, at):
        return self.screen().convert("RGB").getpixel(at)


class Sway(WaylandSession):
    def __init__(self, home):
        super().__init__(home, "sway")
        # sway is mostly started from a text console, whose log-in says so: only WAYLAND_DISPLAY
        # tells the program where its display is.
        home.env["XDG_SESSION_TYPE"] = "tty"
        self.user = None
        if os.geteuid() == 0:
            if subprocess.run(["id", SWAY_USER], capture_output=True).returncode != 0:
                subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", SWAY_USER],
                               check=True)
            self.user = pwd.getpwnam(SWAY_USER)
            # Its own runtime folder, as at a real log-in; ours (root's HOME) is closed to it.
            self.runtime = tempfile.mkdtemp(prefix="trevanic-sway-")
            os.chown(self.runtime, self.user.pw_uid, self.user.pw_gid)
            home.env["XDG_RUNTIME_DIR"] = self.runtime
            # sway draws the pictures Trevanic hands it from the cache folder, as one user does in a
            # real session: here its own user must be let in.
            cache = os.path.join(home.env["XDG_CACHE_HOME"], "trevanic")
            os.makedirs(cache, exist_ok=True)
            for folder in (home.root, home.env["XDG_CACHE_HOME"], cache):
                os.chmod(folder, 0o711)

    def start(self):
        self.start_bus()
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write(f"xwayland disable\noutput HEADLESS-1 resolution {SCREEN[0]}x{SCREEN[1]}\n")
        os.chmod(config, 0o644)
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR": self.runtime, "HOME": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        user = self.user
        as_user = None if user is None else (lambda: (os.setgroups([]), os.setgid(user.pw_gid), os.setuid(user.pw_uid)))
        with open(os.path.join(self.home.root, "sway.log"), "wb") as log:
            sway = subprocess.Popen(["sway", "-c", config], env=env, stdout=log, stderr=subprocess.STDOUT,
                                    preexec_fn=as_user)
        self.processes.append(sway)
        self.socket = "wayland-1"
        self.wait_for_socket(sway)
        ipc = wait_until("sway's IPC socket", lambda: next(
            (os.path.join(self.runtime, n) for n in os.listdir(self.runtime) if n.startswith("sway-ipc.")), None))
        self.home.env["SWAYSOCK"] = ipc
        wait_until("sway answering", lambda: self.swaymsg("get_outputs"))

    def nest(self, outputs):
        """Starts a second sway inside this one, on its Wayland backend, with `outputs` outputs (WL-1,
        WL-2, ...), each a window of this sway: closing one unplugs that output, which headless
        outputs cannot be. The program's environment is pointed at the inner sway; returns the outer
        one's IPC socket."""
        outer_ipc = self.home.env["SWAYSOCK"]
        config = os.path.join(self.runtime, "nested-config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
        os.chmod(config, 0o644)
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "XDG_RUNTIME_DIR": self.runtime, "HOME": self.runtime,
               "WLR_BACKENDS": "wayland", "WAYLAND_DISPLAY": self.socket, "WLR_WL_OUTPUTS": str(outputs),
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        user = self.user
        as_user = None if user is None else (lambda: (os.setgroups([]), os.setgid(user.pw_gid), os.setuid(user.pw_uid)))
        before = set(os.listdir(self.runtime))
        with open(os.path.join(self.home.root, "nested-sway.log"), "wb") as log:
            sway = subprocess.Popen(["sway", "-c", config], env=env, stdout=log, stderr=subprocess.STDOUT,
                                    preexec_fn=as_user)
        self.processes.append(sway)
        ipc = wait_until("the nested sway's IPC socket", lambda: next(
            (os.path.join(self.runtime, n) for n in set(os.listdir(self.runtime)) - before
             if n.startswith("sway-ipc.") and f".{sway.pid}." in n), None))
        self.socket = wait_until("the nested sway's Wayland socket", lambda: next(
            (n for n in set(os.listdir(self.runtime)) - before if n.startswith("wayland-") and "." not in n), None))
        self.home.env["WAYLAND_DISPLAY"] = self.socket
        self.home.env["SWAYSOCK"] = ipc
        wait_until("the nested sway's outputs", lambda: len(self.swaymsg("get_outputs") or []) == outputs)
        return outer_ipc

    def end(self):
        super().end()
        if self.user is not None:
            shutil.rmtree(self.runtime, ignore_errors=True)

    def swaymsg(self, kind):
        out = subprocess.run(["swaymsg", "-r", "-t", kind], env=self.home.env, capture_output=True, text=True)
        return json.loads(out.stdout) if out.returncode == 0 else None

    def swaymsg_command(self, *command):
        out = subprocess.run(["swaymsg", *command], env=self.home.env, capture_output=True, text=True)
        if out.returncode != 0:
            raise AssertionError(f"swaymsg {' '.join(command)}: {out.stdout}{out.stderr}")

    def nodes(self):
        """Every window in sway's tree, tiled or floating."""
        found, todo = [], [self.swaymsg("get_tree") or {}]
        while todo:
            node = todo.pop()
            if node.get("pid"):
                found.append(node)
            todo += node.get("nodes", []) + node.get("floating_nodes", [])
        return found

    def titles(self):
        return [n.get("name") for n in self.nodes() if n.get("visible")]

    def screen(self):
        path = os.path.join(self.home.root, "screen.png")
        subprocess.run(["grim", path], env=self.home.env, check=True)
        return Image.open(path)


class ShellBus:
    """A connection of the test's own to the session bus, for calls that gdbus cannot make:
    holding a name the shell trusts, or receiving pixels through a pipe."""

    def __init__(self, address, names=()):
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        for name in names:
            self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                      "(su)", (name, 4))

    def call(self, service, path, interface, method, signature, args, fds=None):
        GLib = self.GLib
        return self.connection.call_with_unix_fd_list_sync(
            service, path, interface, method, GLib.Variant(signature, args), None, self.Gio.DBusCallFlags.NONE,
            10000, fds, None)[0].unpack()

    def close(self):
        self.connection.close_sync(None)


class Gnome(WaylandSession):
    socket = "wayland-0"
    sample = (40, 700)
    # The names the shell shows its screen and its windows to. A test of GNOME's own portal leaves
    # the portal's name to it, and sees no list of windows.
    trusted_names = ["org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gnome"]

    def __init__(self, home):
        super().__init__(home, "GNOME")
        home.env["GSETTINGS_BACKEND"] = "dconf"
        self.shell_bus = None

    def start(self, size=SCREEN, monitors=1, sizes=None):
        """`monitors` virtual monitors of `size` side by side, or one of each of `sizes`."""
        # The shell asks the system bus for logins, power and accounts: a private one answers.
        out = run("dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--fork", "--print-pid=1",
                  f"--address=unix:path={self.runtime}/system-bus", "--print-address=1", env=self.home.env)
        address, pid = out.split()
        self.system_bus_pid = int(pid)
        self.home.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        self.start_bus()
        # Without animations the shell leaves its start-up overview at once.
        subprocess.run(["gsettings", "set", "org.gnome.desktop.interface", "enable-animations", "false"],
                       env=self.home.env, check=True)
        sizes = sizes or [size] * monitors
        self.shell = self.spawn("gnome-shell", "--headless", "--wayland", "--no-x11",
                                *(a for s in sizes for a in ("--virtual-monitor", "{}x{}".format(*s))))
        self.wait_for_socket(self.shell)
        wait_until("the shell's screenshot service", lambda: self.gdbus(
            "-d", "org.gnome.Shell.Screenshot", "-o", "/org/gnome/Shell/Screenshot", "-m",
            "org.freedesktop.DBus.Peer.Ping") != "", 30)
        self.shell_bus = ShellBus(self.home.env["DBUS_SESSION_BUS_ADDRESS"], self.trusted_names)
        self.start_remote_desktop()
        self.leave_overview()

    def leave_overview(self):
        # It starts in the overview and goes back once its start-up animation ends: leave it
        # until it stays left for a second.
        shell = ("-d", "org.gnome.Shell", "-o", "/org/gnome/Shell", "-m")
        left_for = [0]
        def left():
            if "false" in self.gdbus(*shell, "org.freedesktop.DBus.Properties.Get", "org.gnome.Shell",
                                     "OverviewActive"):
                left_for[0] += 1
                return left_for[0] >= 5
            left_for[0] = 0
            self.gdbus(*shell, "org.freedesktop.DBus.Properties.Set", "org.gnome.Shell", "OverviewActive",
                       "<false>")
            return False
        wait_until("the shell out of its overview", left, 15, interval=0.2)

    def start_remote_desktop(self):
        # Keys sent at once after the start are lost: it starts with the shell.
        self.remote = self.shell_bus.call(REMOTE_DESKTOP, "/org/gnome/Mutter/RemoteDesktop", REMOTE_DESKTOP,
                                          "CreateSession", "()", ())[0]
        self.remote_call("Start", "()", ())
        for pressed in (True, False):  # its keyboard is made at the first key, which it loses
            self.remote_call("NotifyKeyboardKeycode", "(ub)", (42, pressed))

    def remote_call(self, method, signature, args):
        """A call to the session of mutter's remote desktop, whose keys reach the focused window as
        a remote user's would: mutter offers clients no virtual keyboard."""
        self.shell_bus.call(REMOTE_DESKTOP, self.remote, REMOTE_DESKTOP + ".Session", method, signature, args)

    def type_keys(self, *args):
        """As wtype's: fake-keys reads them into evdev codes, and the remote desktop sends those to
        the focused window, once the shell has given the newest window focus."""
        def newest_focused():
            windows = self.windows()  # once: a window may go between two calls
            return windows and windows[max(windows)].get("has-focus")
        wait_until("the newest window focused", newest_focused, 10, interval=0.1)
        plan = subprocess.run([FAKE_KEYS, "--print", "-s", "300", "-d", "100", *args], capture_output=True, text=True)
        if plan.returncode != 0:
            raise AssertionError(f"fake-keys ended with {plan.returncode}: {plan.stderr.strip()}")
        for kind, *values in (line.split() for line in plan.stdout.splitlines()):
            if kind == "wait":
                time.sleep(int(values[0]) / 1000)
            else:
                self.remote_call("NotifyKeyboardKeycode", "(ub)", (int(values[0]), values[1] == "1"))

    def end(self):
        if self.shell_bus:
            self.shell_bus.close()
        super().end()
        try:
            os.kill(self.system_bus_pid, 15)
        except (AttributeError, ProcessLookupError):
            pass

    def screen(self):
        path = os.path.join(self.home.root, "screen.png")
        self.shell_bus.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                            "Screenshot", "(bbs)", (False, False, path))
        return Image.open(path)

    def windows(self):
        """The shell's facts of each window, by its id (newer windows have higher ones)."""
        return self.shell_bus.call("org.gnome.Shell", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                                   "GetWindows", "()", ())[0]

    def titles(self):
        return [w.get("title") for w in self.windows().values() if not w.get("is-hidden")]


class Plasma(WaylandSession):
    socket = "wayland-kde"
    # Plasma's own programs are Qt 5 and run on the compositor; the program under test is
    # never given QT_QPA_PLATFORM: it must find the Wayland display itself.
    plasma_env = {"QT_QPA_PLATFORM": "wayland", "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "5",
                  "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"}
    # KWin shows its fake-input protocol (the tests' keyboard) only to clients it trusts, and logs what
    # the tests' scripts print.
    compositor_env = {"KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1", "QT_LOGGING_RULES": "kwin_scripting.debug=true"}

    def __init__(self, home):
        super().__init__(home, "KDE")
        home.env.update(KDE_FULL_SESSION="true", KDE_SESSION_VERSION="5")
        self.shell_bus = None

    def spawn_plasma(self, *args, extra_env=None):
        saved = self.home.env
        self.home.env = dict(saved, **self.plasma_env, **(extra_env or {}))
        try:
            return self.spawn(*args)
        finally:
            self.home.env = saved

    def start(self, outputs=1, size=SCREEN):
        self.start_bus()
        # The installed kwin_wayland carries a file capability that a container may refuse to
        # run; a copy carries none.
        kwin = os.path.join(self.home.root, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", kwin)
        compositor = self.spawn_plasma(kwin, "--virtual", "--socket", self.socket, "--width", str(size[0]),
                                       "--height", str(size[1]), "--output-count", str(outputs), "--no-lockscreen",
                                       extra_env=self.compositor_env)
        self.wait_for_socket(compositor)
        self.start_keyboard()
        # Services the bus starts (kactivitymanagerd) must find the compositor too.
        names = ["WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", *self.plasma_env]
        subprocess.run(["dbus-update-activation-environment", *names], env=dict(self.home.env, **self.plasma_env),
                       check=True, capture_output=True)
        self.spawn_plasma("kded5")
        wait_until("kded's StatusNotifierWatcher", lambda: "true" in self.gdbus(
            "-d", "org.freedesktop.DBus", "-o", "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.NameHasOwner",
            "org.kde.StatusNotifierWatcher"), 30)
        self.shell_bus = ShellBus(self.home.env["DBUS_SESSION_BUS_ADDRESS"])
        self.start_shell()

    def start_shell(self):
        self.shell = self.spawn_plasma("plasmashell", "--no-respawn")
        wait_until("plasmashell's desktop", self.desktop_ready, 40, interval=0.2)
        # On a busy machine the desktop's window maps seconds after its containment is loaded, and
        # KWin gives the keyboard to it as it maps: a window of ours shown before then loses it.
        wait_until("plasmashell's desktop window", lambda: self.evaluate(
            "workspace.clientList().some(function (c) { return c.desktopWindow; })") == "true", 40, interval=0.2)

    def stop_shell(self):
        self.shell.terminate()
        self.shell.wait(10)
        self.processes.remove(self.shell)

    def desktop_ready(self):
        out = self.gdbus("-d", "org.kde.plasmashell", "-o", "/PlasmaShell", "-m", "org.kde.PlasmaShell.evaluateScript",
                         "print(desktops().length)")
        return out.startswith("('") and out[2:3].isdigit() and int(out[2:3]) >= 1

    def end(self):
        if self.shell_bus:
            self.shell_bus.close()
        super().end()

    def start_keyboard(self):
        # One keyboard for the whole session, as a user's: KWin shows clients none while none is
        # plugged in, and keys sent while a window takes a new one are lost.
        self.keyboard = subprocess.Popen([FAKE_KEYS, "--serve"], env=self.home.env, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, text=True)
        self.processes.append(self.keyboard)

    def type_keys(self, *args):
        """As wtype's, through KWin's fake input: KWin's own keyboard, whose keymap the window has."""
        self.keyboard.stdin.write(" ".join(("-s", "300", *args)) + "\n")
        self.keyboard.stdin.flush()
        answer = self.keyboard.stdout.readline().strip()
        if answer != "done":
            raise AssertionError(f"fake-keys answered {answer!r} (ended: {self.keyboard.poll()})")

    def windows_matching(self, text):
        # KWin's window search (what KRunner lists): each window's id and caption, which KWin
        # numbers where several are alike: "Trevanic <2>".
        return self.shell_bus.call("org.kde.KWin", "/WindowsRunner", "org.kde.krunner1", "Match", "(s)", (text,))[0]

    def titles(self):
        return [re.sub(r" <\d+>$", "", match[1]) for match in self.windows_matching("Trevanic")]

    def minimised(self, pid):
        """Whether KWin has minimised each window of `pid`, read in one script: a window shown from
        the tray is unmapped and made again, and a second call could ask after one KWin has let go."""
        return json.loads(self.evaluate("JSON.stringify(states)", before="var states = [];\n" + self.windows_of(
            pid, "states.push(c.minimized);")))

    def minimise(self, pid):
        """What KWin's minimise button does, to the windows of `pid`."""
        self.run_script(self.windows_of(pid, "c.minimized = true;"))

    def focus(self, pid):
        # KWin leaves the keyboard where it is when plasmashell's desktop takes it just as our window
        # maps, which happens on a busy machine: a click on the window takes it back.
        seen = []
        def active():
            seen.append(self.evaluate("a ? a.pid + ' ' + a.caption : 0", before=self.windows_of(
                pid, "workspace.activeClient = c;") + "\nvar a = workspace.activeClient;"))
            return seen[-1].split()[0] == str(pid)
        try:
            wait_until(f"the windows of {pid} active", active, 10, interval=0.2)
        except AssertionError:
            raise AssertionError(f"KWin kept the keyboard with {seen[-1]!r}, not the windows of {pid}") from None

    @staticmethod
    def windows_of(pid, action):
        """KWin JavaScript that does `action` to each window `c` of `pid`."""
        return f"workspace.clientList().forEach(function (c) {{ if (c.pid == {pid}) {{ {action} }} }});"

    def evaluate(self, expression, before=""):
        """What a JavaScript expression (which must not give an empty text) gives in KWin, after
        the statements `before`."""
        tag = f"value-{time.monotonic_ns()}"
        self.run_script(f"{before}\nprint('{tag} ' + ({expression}));")
        return wait_until("KWin's script to print", lambda: self.script_printed(tag), 10, interval=0.1)

    def run_script(self, source):
        """Runs JavaScript in KWin; what it print()s goes to KWin's log (see script_printed)."""
        name = f"trevanic-{time.monotonic_ns()}"
        path = os.path.join(self.home.root, f"{name}.js")
        with open(path, "w") as f:
            f.write(source + "\n")
        self.shell_bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript", "(ss)", (path, name))
        self.shell_bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "start", "()", ())

    def script_printed(self, tag):
        """What a script printed after `tag`, or None while it has not."""
        with open(os.path.join(self.home.root, "kwin_wayland.log"), errors="replace") as log:
            return next((line.split(f"js: {tag} ", 1)[1].strip() for line in log if f"js: {tag} " in line), None)

    def activate(self, item):
        """A click on a StatusNotifierItem in Plasma's tray: its Activate method."""
        name, _, path = item.partition("/")
        self.gdbus("-d", name, "-o", "/" + (path or "StatusNotifierItem"), "-m", "org.kde.StatusNotifierItem.Activate",
                   "0", "0")

    def screen(self, output=None):
        """The active screen, or the output named `output` in its device pixels."""
        # KWin writes the pixels into a pipe of ours while it answers: read it meanwhile.
        read_end, write_end = os.pipe()
        data = []
        reader = threading.Thread(target=lambda: data.append(_read_all(read_end)))
        reader.start()
        fds = self.shell_bus.Gio.UnixFDList.new()
        index = fds.append(write_end)
        try:
            if output is None:
                info = self.shell_bus.call("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                                           "CaptureActiveScreen", "(a{sv}h)", ({}, index), fds)[0]
            else:
                options = {"native-resolution": self.shell_bus.GLib.Variant("b", True)}
                info = self.shell_bus.call("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
                                           "CaptureScreen", "(sa{sv}h)", (output, options, index), fds)[0]
        finally:
            os.close(write_end)
            fds = None
        reader.join(10)
        size = (info["width"], info["height"])
        return Image.frombuffer("RGBA", size, data[0], "raw", "BGRA", info["stride"], 1)


def _read_all(fd):
    chunks = []
    with os.fdopen(fd, "rb") as pipe:
        while chunk := pipe.read(1 << 16):
            chunks.append(chunk)
    return b"".join(chunks)
