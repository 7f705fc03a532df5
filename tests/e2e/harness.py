"""Drives the real trevanic binary under an X server, as a user would: a private
HOME, real key presses through XTEST (xdotool), and the files the program writes."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

BINARY = os.environ.get("TREVANIC_BINARY", "trevanic")
ARTIFACTS = os.environ.get("TREVANIC_ARTIFACTS", tempfile.gettempdir())


def wait_until(what, predicate, timeout=15.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    raise AssertionError(f"timed out after {timeout} s waiting for {what}")


def read_file(path):
    """A file's bytes, or None while it does not exist."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def xdotool(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return result.stdout.split()


class PrivateHome:
    """A temporary HOME with the XDG folders inside it."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="trevanic-e2e-")
        self.env = dict(os.environ)
        self.env.update(
            HOME=self.root,
            XDG_CONFIG_HOME=os.path.join(self.root, "config"),
            XDG_DATA_HOME=os.path.join(self.root, "data"),
            XDG_CACHE_HOME=os.path.join(self.root, "cache"),
            XDG_CONFIG_DIRS=os.path.join(self.root, "etc"),
            XDG_RUNTIME_DIR=os.path.join(self.root, "run"),
        )
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.program_dir = os.path.join(self.env["XDG_DATA_HOME"], "trevanic")

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Program:
    """One running copy of trevanic."""

    def __init__(self, home, *args, cwd=None, uid=None, binary=BINARY):
        # What the program prints goes to a file of the test's HOME, read when a test fails.
        self.output_path = os.path.join(home.root, f"output-{time.monotonic_ns()}.txt")
        with open(self.output_path, "wb") as output:
            # uid: run as that user (the tests run as root, whom no permission stops).
            as_user = None if uid is None else (lambda: (os.setgroups([]), os.setgid(uid), os.setuid(uid)))
            self.process = subprocess.Popen([binary, *args], env=home.env, stdout=output, stderr=subprocess.STDOUT,
                                            cwd=cwd, preexec_fn=as_user)

    def output(self):
        with open(self.output_path, "rb") as f:
            return f.read().decode(errors="replace")

    @property
    def pid(self):
        return self.process.pid

    def windows(self):
        return xdotool("search", "--onlyvisible", "--pid", str(self.pid))

    def wait_for_window(self, title, timeout=15.0):
        def find():
            for wid in self.windows():
                if xdotool("getwindowname", wid) and subprocess.run(
                        ["xdotool", "getwindowname", wid], capture_output=True, text=True).stdout.strip() == title:
                    return wid
            return None
        return wait_until(f"a window titled {title!r} of process {self.pid}", find, timeout)

    def click(self, wid, x, y):
        """A left click at x, y of the window's client area."""
        subprocess.run(["xdotool", "mousemove", "--window", wid, str(x), str(y), "click", "1"], check=True)

    def press(self, wid, key):
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)

    def wait_exit(self, timeout=15.0):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"process {self.pid} did not end within {timeout} s")
        if status != 0:
            print(f"process {self.pid} ended with {status}; it printed:\n{self.output()}")
        return status

    def running(self):
        return self.process.poll() is None

    def kill(self):
        if self.running():
            self.process.kill()
            self.process.wait()


def window_geometry(wid):
    """(x, y, width, height) of a window, in root coordinates."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True, text=True,
                         check=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def root_pixel(x, y):
    """The colour the screen shows at x, y, as (r, g, b) in 0..255."""
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    rgb = out.splitlines()[-1].split("(")[1].split(")")[0].split(",")
    return tuple(int(float(v)) for v in rgb[:3])


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "5", text], check=True)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def clipboard():
    return subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True).stdout


def screenshot(wid, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    path = os.path.join(ARTIFACTS, name)
    subprocess.run(["import", "-window", wid, path], check=True)
    return path

def screenshot_when_drawn(wid, name):
    """A screenshot of the window once it shows more than its background."""
    def drawn():
        path = screenshot(wid, name)
        colours = subprocess.run(["identify", "-format", "%k", path], capture_output=True, text=True).stdout
        return colours.strip().isdigit() and int(colours) > 2 and path
    return wait_until(f"window {wid} to be drawn", drawn)


def close_to(have, want, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(have, want))


def stand_in_handler(home, mime_type):
    """A stand-in program made the desktop's default for `mime_type` the way a desktop records it
    (a desktop entry and mimeapps.list); returns the file where it writes its arguments, one a line."""
    record = os.path.join(home.root, "argv")
    handler = os.path.join(home.root, "handler.sh")
    with open(handler, "w") as f:
        f.write(f'#!/bin/sh\nfor a in "$@"; do printf "%s\\n" "$a"; done > "{record}"\n')
    os.chmod(handler, 0o755)
    applications = os.path.join(home.env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "stand-in.desktop"), "w") as f:
        f.write(f"[Desktop Entry]\nType=Application\nName=Stand-in\nExec={handler} %f\nMimeType={mime_type};\n")
    os.makedirs(home.env["XDG_CONFIG_HOME"], exist_ok=True)
    with open(os.path.join(home.env["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
        f.write(f"[Default Applications]\n{mime_type}=stand-in.desktop\n")
    # No desktop named: xdg-open asks the desktop-neutral database, as on a bare window manager.
    for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
        home.env.pop(name, None)
    assert shutil.which("xdg-open"), "xdg-open is not installed"
    return record


class Dialog:
    """Positions in the main window, from its size: the layout is 476 x 252 dialog units
    below the menu bar, in Tahoma's base units (a cell 13/6 as high as it is wide)."""

    def __init__(self, wid):
        self.wid = wid
        _, _, width, height = window_geometry(wid)
        self.unit_x = width / 476
        self.unit_y = self.unit_x * 13 / 12
        self.menu = height - round(252 * self.unit_y)

    def at(self, x, y):
        return round(x * self.unit_x), self.menu + round(y * self.unit_y)


def status_field(program, dialog):
    """The text of the status field, copied as a user would copy it."""
    program.click(dialog.wid, *dialog.at(80, 151))
    key("ctrl+a")
    key("ctrl+c")
    time.sleep(0.2)
    return clipboard().decode()


class E2ETest(unittest.TestCase):
    def setUp(self):
        self.home = PrivateHome()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.kill()
        session = getattr(self, "session", None)  # the desktop a test started for the program
        if session:
            session.end()
        self.home.remove()

    def start(self, *args, cwd=None, uid=None, binary=BINARY):
        program = Program(self.home, *args, cwd=cwd, uid=uid, binary=binary)
        self.programs.append(program)
        return program
