"""A desktop session for the tray tests: a private session bus, a window manager
(xfwm4) and a real tray (trayer for XEmbed, xfce4-panel for StatusNotifierItem),
with what the tests read of the X server and the bus; and the tests of the program
counting in trayer on the bare X11 root window, with pictures of known colours."""

import os
import re
import shutil
import subprocess
import time

from harness import E2ETest, wait_until, xdotool

HERE = os.path.dirname(os.path.abspath(__file__))
WATCHER = "org.kde.StatusNotifierWatcher"
COLOURS = {"red.png": (220, 30, 30), "green.png": (30, 200, 60), "blue.png": (40, 60, 220)}
SAMPLE = (400, 600)  # a point of the root window clear of the tray at the top right


def run(*args, env=None):
    return subprocess.run(list(args), capture_output=True, text=True, env=env).stdout


def _group_running(group):
    """Whether a process of the process group is alive (an ended one not yet reaped is not)."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rpartition(")")[2].split()
        except FileNotFoundError:
            continue
        if fields[0] != "Z" and int(fields[2]) == group:
            return True
    return False


def _end_group(group):
    """Ends a process group whose processes are not our children, killing what lingers."""
    for signal in (15, 9):
        try:
            os.killpg(group, signal)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            if not _group_running(group):
                return
            time.sleep(0.05)


class Session:
    """Processes started for one test, ended with it (each by its own pid)."""

    def __init__(self, home):
        self.home = home
        self.processes = []
        self.bus_pid = None

    def spawn(self, *args):
        with open(os.path.join(self.home.root, f"{os.path.basename(args[0])}.log"), "ab") as log:
            process = subprocess.Popen(list(args), env=self.home.env, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(process)
        return process

    def end(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            for pipe in (process.stdin, process.stdout, process.stderr):
                if pipe:
                    pipe.close()
        if self.bus_pid:
            # The bus leads a process group of what it started (xfconfd, gvfsd, kactivitymanagerd),
            # which outlives it unless ended, and writes its files into the home as it ends: all of
            # it must be gone before the home is.
            _end_group(self.bus_pid)
            self.bus_pid = None

    def start_bus(self):
        """A session bus of our own; services it starts inherit the test's HOME."""
        out = run("dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1", env=self.home.env)
        address, pid = out.split()
        self.bus_pid = int(pid)
        self.home.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start_window_manager(self):
        self.spawn("xfwm4", "--compositor=off", "--sm-client-disable")
        wait_until("the window manager", window_manager_running)

    def start_trayer(self):
        trayer = self.spawn("trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                            "--height", "24", "--transparent", "false")
        return wait_until("trayer's window", lambda: visible_windows(trayer.pid), 10)[0]

    def start_xfce_panel(self):
        folder = os.path.join(self.home.env["XDG_CONFIG_HOME"], "xfce4", "xfconf", "xfce-perchannel-xml")
        os.makedirs(folder, exist_ok=True)
        shutil.copy(os.path.join(HERE, "tray", "xfce4-panel.xml"), folder)
        self.spawn("xfce4-panel", "--disable-wm-check")
        wait_until("the panel's StatusNotifierItem host", lambda: self.watcher_property(
            "IsStatusNotifierHostRegistered") == "true", 20)

    def gdbus(self, *args):
        return run("gdbus", "call", "--session", *args, env=self.home.env)

    def watcher_property(self, name):
        out = self.gdbus("-d", WATCHER, "-o", "/StatusNotifierWatcher", "-m",
                         "org.freedesktop.DBus.Properties.Get", WATCHER, name)
        if "true" in out:
            return "true"
        return out.strip()

    def registered_items(self):
        """The bus names of the items registered with the watcher."""
        return re.findall(r"'([^'/]+)/StatusNotifierItem'", self.watcher_property("RegisteredStatusNotifierItems"))

    def owner_pid(self, bus_name):
        out = self.gdbus("-d", "org.freedesktop.DBus", "-o", "/org/freedesktop/DBus", "-m",
                         "org.freedesktop.DBus.GetConnectionUnixProcessID", bus_name)
        found = re.search(r"\d+", out.replace("uint32", ""))
        return int(found.group()) if found else None


class TraySessionTest(E2ETest):
    """The program on the bare X11 root window, in a session of a private bus, xfwm4 and trayer;
    `self.pictures` holds a picture of each of COLOURS, by name."""

    def setUp(self):
        super().setUp()
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        self.session = Session(self.home)
        self.session.start_bus()
        self.session.start_window_manager()
        self.session.start_trayer()
        self.pics = os.path.join(self.home.root, "pictures")
        os.makedirs(self.pics)
        self.pictures = {}
        for name, rgb in COLOURS.items():
            path = os.path.join(self.pics, name)
            subprocess.run(["convert-im6.q16", "-size", "64x48", f"xc:rgb{rgb}", path], check=True)
            self.pictures[name] = path


def visible_windows(pid):
    return xdotool("search", "--onlyvisible", "--pid", str(pid))


def window_manager_running():
    """Whether a window manager runs: the root's check window exists and names itself. The root's
    property alone outlives the window manager of an earlier test on the same X server, and a
    window mapped before the new one manages it loses its initial state (a quiet start's Iconic)."""
    def check_window(*where):
        found = re.search(r"window id # (0x[0-9a-f]+)", run("xprop", *where, "_NET_SUPPORTING_WM_CHECK"))
        return found.group(1) if found else None
    wid = check_window("-root")
    return wid is not None and check_window("-id", wid) == wid


def map_state(wid):
    found = re.search(r"Map State:\s*(\w+)", run("xwininfo", "-id", wid))
    return found.group(1) if found else None


def wm_state(wid):
    found = re.search(r"window state:\s*(\w+)", run("xprop", "-id", wid, "WM_STATE"))
    return found.group(1) if found else None


def client_list():
    """The windows the window manager lists (what task bars show), as decimal ids."""
    return [str(int(w, 16)) for w in re.findall(r"0x[0-9a-f]+", run("xprop", "-root", "_NET_CLIENT_LIST"))]


def active_window():
    """The window the window manager made active, as a decimal id; None for none."""
    found = re.search(r"window id # (0x[0-9a-f]+)", run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return str(int(found.group(1), 16)) if found else None


def geometry(wid):
    out = run("xdotool", "getwindowgeometry", "--shell", wid)
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])
