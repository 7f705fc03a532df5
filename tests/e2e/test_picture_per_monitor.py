"""A different picture on each monitor, seen in the pixels: the real program counting with the
option on shares the list out over two monitors of different sizes in reading order, skipping a
picture that cannot be read, and the next change gives them the following two. On the bare X11
root (xrandr --setmonitor, counting in the tray) and on sway (two headless outputs, the window
open), a monitor added while counting taking the next picture (on sway inside sway, one removed too),
and `trevanic-kit next --monitor` changing one; on GNOME (two virtual monitors of the headless shell), KDE Plasma (two virtual outputs
of kwin_wayland), MATE and LXQt (caja, pcmanfm-qt on Xvfb cut by xrandr) and XFCE (xfdesktop on two outputs
of Xorg's dummy driver), their countdown then the kit. Debian's Python (PIL):
`/usr/bin/python3 -m unittest test_picture_per_monitor.SwayTest`; the X11 test under tests/with-xvfb.sh."""

import os
import subprocess
import time
import unittest

from PIL import Image

from harness import E2ETest, close_to, wait_until
from test_countdown import write_program_files
from tray_session import TraySessionTest, visible_windows
import wayland_session

ARTIFACTS = os.environ.get("TREVANIC_ARTIFACTS")
KIT = os.environ.get("TREVANIC_KIT", "trevanic-kit")
RED, GREEN, BLUE = (220, 30, 30), (30, 200, 60), (40, 60, 220)
BLACK = (0, 0, 0)


def write_settings(home):
    """The user's settings: the picture stretched to each monitor, a picture on each monitor."""
    folder = os.path.join(home.env["XDG_CONFIG_HOME"], "trevanic")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user.reg"), "wb") as f:
        f.write(("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\desktop]\r\n"
                 '"WallpaperStyle"="2"\r\n"TileWallpaper"="0"\r\n"PicturePerMonitor"="1"\r\n').encode())


def write_list(home, **settings):
    """red, a file that cannot be read, green, blue: the paths by name. A change every five seconds
    unless `settings` say otherwise."""
    folder = os.path.join(home.root, "pictures")
    os.makedirs(folder, exist_ok=True)
    paths = {}
    for name, rgb in (("red", RED), ("broken", None), ("green", GREEN), ("blue", BLUE)):
        path = os.path.join(folder, name + ".png")
        if rgb:
            Image.new("RGB", (64, 48), rgb).save(path, "PNG")
        else:
            with open(path, "w") as f:
                f.write("not a picture")
        paths[name] = path
    # Five seconds: time to see each change before the next.
    values = dict(Seconds=5, Minutes=0, Mode=0)
    values.update(settings)
    write_program_files(home, [paths[n] for n in ("red", "broken", "green", "blue")], **values)
    return paths


def wait_shown(what, grab, points, timeout=15):
    """Waits for `grab()` to show each (x, y, colour) of `points`; the last screen is kept with the
    test's artifacts, named after `what`."""
    seen = []
    def done():
        image = grab().convert("RGB")
        seen[:] = [f"at {x},{y}: {image.getpixel((x, y))} for {want}" for x, y, want in points
                   if not close_to(image.getpixel((x, y)), want, 24)]
        if ARTIFACTS:
            os.makedirs(ARTIFACTS, exist_ok=True)
            image.save(os.path.join(ARTIFACTS, "per-monitor " + what + ".png"))
        return not seen
    try:
        wait_until(what, done, timeout, interval=0.1)
    except AssertionError:
        raise AssertionError(f"{what}: " + "; ".join(seen[:4])) from None


def log_lines(home):
    try:
        with open(os.path.join(home.program_dir, "log.txt"), "rb") as f:
            return f.read().decode().splitlines()
    except FileNotFoundError:
        return []


class Checks:
    def expect_two_changes(self, first, second, names):
        """`first` and `second` wait for each monitor's colour in the two changes; `names` are the
        monitors' names, in reading order."""
        first(RED, GREEN)
        second(BLUE, RED)
        log = log_lines(self.home)
        p = self.paths
        self.assertTrue(log[0].startswith(f"Wallpaper not changed, image not converted : {p['broken']} ("), log)
        self.assertEqual(log[1:5], [f"Wallpaper succesfuly : {p['red']} (on {names[0]})",
                                    f"Wallpaper succesfuly : {p['green']} (on {names[1]})",
                                    f"Wallpaper succesfuly : {p['blue']} (on {names[0]})",
                                    f"Wallpaper succesfuly : {p['red']} (on {names[1]})"])
        # wallpaper.bmp holds the first monitor's picture.
        with Image.open(os.path.join(self.home.program_dir, "wallpaper.bmp")) as bmp:
            self.assertTrue(close_to(bmp.convert("RGB").getpixel((0, 0)), BLUE, 3))

    def expect_the_kit_to_change_one(self, change, names):
        """After expect_two_changes: the countdown held, the second monitor alone takes the next picture
        that can be read (`change` waits for the monitors' colours)."""
        p = self.paths
        paused = kit(self.home, "pause")
        self.assertEqual(paused.returncode, 0, paused.stderr)
        # status names the monitors in the order of their names.
        self.assertEqual(kit(self.home, "status").stdout.splitlines()[4:],
                         sorted([f"monitor {names[0]} {p['blue']}", f"monitor {names[1]} {p['red']}"]),
                         "paused before a third change")
        one = kit(self.home, "next", "--monitor", names[1])
        self.assertEqual(one.returncode, 0, one.stderr)
        change(BLUE, GREEN)
        self.assertEqual(log_lines(self.home)[-1], f"Wallpaper succesfuly : {p['green']} (on {names[1]})")


class RandrMonitors:
    """Xvfb's screen cut into a monitor of 800 x 800 and one of 480 x 600 to its right."""

    def tearDown(self):
        for name in ("left", "right", "low"):
            subprocess.run(["xrandr", "--delmonitor", name], capture_output=True)
        super().tearDown()

    # The monitors' names in reading order: RandR names one after its first output, and the left one
    # has Xvfb's only output, "screen".
    monitor_names = ["screen", "right"]

    def make_two_monitors(self):
        for monitor in (["left", "800/211x800/211+0+0", "screen"], ["right", "480/127x600/158+800+0", "none"]):
            subprocess.run(["xrandr", "--setmonitor", *monitor], check=True, capture_output=True)

    def start_on_two_monitors(self, **settings):
        """The program with the list (`settings` as write_list's), the screen cut into two monitors."""
        self.make_two_monitors()
        write_settings(self.home)
        self.paths = write_list(self.home, **settings)
        return self.start()


class X11Test(RandrMonitors, TraySessionTest, Checks):
    """The bare X11 root window cut into two monitors, the program counting in trayer's tray."""

    def test_two_monitors_show_two_pictures_of_the_list_and_then_the_next_two(self):
        program = self.start_on_two_monitors()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+s")

        def change(left, right):
            # Below the right monitor no monitor is: it stays black.
            wait_shown(f"X11 {left} on the left, {right} on the right", root_window,
                       [(10, 10, left), (790, 790, left), (810, 10, right), (1270, 590, right), (1000, 700, BLACK)])
        # A monitor is named after its first output, as RandR lists them: the left one has Xvfb's "screen".
        self.expect_two_changes(change, change, ["screen", "right"])
        self.assertTrue(program.running())

    def test_the_kit_names_each_monitors_picture_and_changes_one_and_monitors_come_and_go(self):
        program = self.start_on_two_monitors(Seconds=0, Minutes=30)
        p = self.paths
        program.press(program.wait_for_window("Trevanic"), "alt+s")
        wait_shown("X11 red and green", root_window, [(10, 10, RED), (810, 10, GREEN), (1000, 700, BLACK)])
        expect_monitor_lines(self, [f"monitor right {p['green']}", f"monitor screen {p['red']}"])

        # One monitor alone takes the next picture.
        one = kit(self.home, "next", "--monitor", "right")
        self.assertEqual((one.returncode, one.stdout), (0, f"Wallpaper succesfuly : {p['blue']} (on right)\n"))
        wait_shown("X11 blue on the right only", root_window, [(10, 10, RED), (810, 10, BLUE), (1000, 700, BLACK)])
        unknown = kit(self.home, "next", "--monitor", "nowhere")
        self.assertEqual((unknown.returncode, unknown.stderr),
                         (1, "No monitor is named nowhere: the monitors are screen, right\n"))

        # A monitor added takes the next picture (round the list: red); the others keep theirs.
        subprocess.run(["xrandr", "--setmonitor", "low", "480/127x200/53+800+600", "none"], check=True,
                       capture_output=True)
        wait_shown("X11 the next picture on the monitor added", root_window,
                   [(10, 10, RED), (810, 10, BLUE), (1000, 700, RED), (1270, 790, RED)])
        self.assertEqual(log_lines(self.home)[-1], f"Wallpaper succesfuly : {p['red']} (on low)")
        subprocess.run(["xrandr", "--delmonitor", "right"], check=True, capture_output=True)
        wait_shown("X11 the monitor removed bare", root_window, [(10, 10, RED), (810, 10, BLACK), (1000, 700, RED)])
        self.assertTrue(program.running())

    def test_the_first_change_from_nothing_shown_starts_at_the_top_of_the_list(self):
        program = self.start_on_two_monitors(Seconds=0, Minutes=30)
        p = self.paths
        program.wait_for_window("Trevanic")
        first = kit(self.home, "next")
        self.assertEqual(first.returncode, 0, first.stderr)
        wait_shown("X11 the top of the list from nothing shown", root_window, [(10, 10, RED), (810, 10, GREEN)])
        expect_monitor_lines(self, [f"monitor right {p['green']}", f"monitor screen {p['red']}"])

    def test_a_second_monitor_added_to_one_takes_the_next_picture(self):
        write_settings(self.home)
        p = self.paths = write_list(self.home, Seconds=0, Minutes=30)
        program = self.start()
        program.press(program.wait_for_window("Trevanic"), "alt+s")
        wait_shown("X11 red on the one monitor", root_window, [(10, 10, RED), (1270, 790, RED)])
        self.assertEqual(log_lines(self.home), [f"Wallpaper succesfuly : {p['red']}"], "one monitor: as without the option")
        # The one monitor made smaller keeps its picture; one added beside it takes the next that can be read.
        subprocess.run(["xrandr", "--setmonitor", "left", "800/211x800/211+0+0", "screen"], check=True, capture_output=True)
        wait_shown("X11 red on the smaller monitor", root_window, [(10, 10, RED), (790, 790, RED), (810, 10, BLACK)])
        subprocess.run(["xrandr", "--setmonitor", "right", "480/127x600/158+800+0", "none"], check=True,
                       capture_output=True)
        wait_shown("X11 the next picture on the monitor added", root_window, [(10, 10, RED), (810, 10, GREEN)])
        self.assertEqual(log_lines(self.home)[-1], f"Wallpaper succesfuly : {p['green']} (on right)")
        self.assertTrue(program.running())


class DrawnByTheDesktop(RandrMonitors, Checks):
    """A desktop's own program drawing the background on Xvfb's screen cut into two monitors, the
    program counting in trayer's tray; a subclass names the desktop, its program, and whether it
    has drawn."""

    desktop = command = None

    def setUp(self):
        super().setUp()
        del self.home.env["TREVANIC_DESKTOP"]
        self.home.env.update(XDG_CURRENT_DESKTOP=self.desktop, GSETTINGS_BACKEND="dconf")
        drawing = self.session.spawn(*self.command)
        wait_until(f"{self.command[0]}'s desktop", lambda: visible_windows(drawing.pid) and self.drawn(), 20)

    def drawn(self):
        return True

    def test_the_countdown_shows_two_pictures_then_the_next_two_and_the_kit_changes_one(self):
        program = self.start_on_two_monitors()
        program.press(program.wait_for_window("Trevanic"), "alt+s")

        def change(left, right):
            # Clear of the desktop's icons at the top left, and of trayer's at the top right of the
            # screen or (with outputs, as under XFCE) of the first monitor.
            wait_shown(f"{self.desktop} {left} on the left, {right} on the right", root_window,
                       [(400, 790, left), (790, 40, left), (810, 10, right), (1270, 590, right)])
        self.expect_two_changes(change, change, self.monitor_names)
        self.expect_the_kit_to_change_one(change, self.monitor_names)


class MateTest(DrawnByTheDesktop, TraySessionTest):
    desktop = "MATE"
    # Without --force-desktop caja leaves the desktop to a session it does not see here.
    command = ("caja", "-n", "--force-desktop")

    def drawn(self):
        # After reading the settings it then follows: a change made before is lost.
        return "_XROOTPMAP_ID(PIXMAP)" in subprocess.run(["xprop", "-root", "_XROOTPMAP_ID"], capture_output=True,
                                                         text=True).stdout


class LxqtTest(DrawnByTheDesktop, TraySessionTest):
    desktop = "LXQt"
    command = ("pcmanfm-qt", "--desktop", "--profile=lxqt")


class XfceTest(DrawnByTheDesktop, TraySessionTest):
    """xfdesktop draws only on a monitor backed by an output, which Xvfb's second monitor is not: under
    Xorg's dummy video driver (tests/with-xorg-dummy.sh) the two monitors are two outputs, turned on
    with the same sizes before xfdesktop starts."""

    desktop = "XFCE"
    command = ("xfdesktop", "--disable-wm-check")
    monitor_names = ["DUMMY0", "DUMMY1"]

    def setUp(self):
        self.turn_on_outputs()
        super().setUp()

    @staticmethod
    def turn_on_outputs():
        arrangement = []
        for output, (width, height), x in (("DUMMY0", (800, 800), 0), ("DUMMY1", (480, 600), 800)):
            modeline = subprocess.run(["cvt", str(width), str(height)], capture_output=True, text=True,
                                      check=True).stdout.split("Modeline")[1].split()
            mode = f"{width}x{height}"
            subprocess.run(["xrandr", "--newmode", mode, *modeline[1:]], capture_output=True)  # refused if known
            subprocess.run(["xrandr", "--addmode", output, mode], check=True, capture_output=True)
            arrangement += ["--output", output, "--mode", mode, "--pos", f"{x}x0"]
        subprocess.run(["xrandr", *arrangement, "--fb", "1280x800"], check=True, capture_output=True)
        # Until a client asks the server to probe its outputs (as xrandr's listing does), GTK programs
        # started next see the second output as off, and xfdesktop covers the first one alone.
        subprocess.run(["xrandr", "--listmonitors"], check=True, capture_output=True)

    def make_two_monitors(self):
        pass  # the outputs are the monitors


def root_window():
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return Image.frombytes("RGB", (1280, 800), out)


class SwayTest(E2ETest, Checks):
    """sway with two headless outputs: 1280 x 800, and 1024 x 768 to its right."""

    def setUp(self):
        super().setUp()
        self.session = wayland_session.Sway(self.home)
        self.session.start()

    def swaymsg(self, *args):
        out = subprocess.run(["swaymsg", *args], env=self.home.env, capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)

    def grab(self, output):
        def screen():
            path = os.path.join(self.home.root, f"{output}.png")
            subprocess.run(["grim", "-o", output, path], env=self.home.env, check=True)
            return Image.open(path)
        return screen

    def two_outputs(self):
        self.swaymsg("create_output")
        self.swaymsg("output", "HEADLESS-1", "position", "0", "0")
        self.swaymsg("output", "HEADLESS-2", "resolution", "1024x768", "position", "1280", "0")
        wait_until("two outputs", lambda: len(self.session.swaymsg("get_outputs") or []) == 2)

    def test_two_outputs_show_two_pictures_of_the_list_and_then_the_next_two(self):
        self.two_outputs()
        write_settings(self.home)
        self.paths = write_list(self.home)
        program = self.start()
        self.session.wait_for_windows(1)
        self.session.type_keys("-M", "alt", "s", "-m", "alt")
        wait_until("the countdown's first change", lambda: len(log_lines(self.home)) >= 3)
        # The window counts on another workspace, off both outputs' pictures.
        self.swaymsg(f"[pid={program.pid}]", "move", "container", "to", "workspace", "9")

        def both():
            # The two outputs side by side, as one picture: one change, not two in turn, must show.
            left, right = self.grab("HEADLESS-1")().convert("RGB"), self.grab("HEADLESS-2")().convert("RGB")
            screen = Image.new("RGB", (2304, 800))
            screen.paste(left, (0, 0))
            screen.paste(right, (1280, 0))
            return screen

        def change(left, right):
            wait_shown(f"sway {left} on HEADLESS-1, {right} on HEADLESS-2", both,
                       [(10, 10, left), (1270, 790, left), (1290, 10, right), (2294, 758, right)])
        self.expect_two_changes(change, change, ["HEADLESS-1", "HEADLESS-2"])
        self.assertTrue(program.running())

    def test_an_output_added_while_counting_takes_the_next_picture_and_the_kit_changes_one(self):
        self.two_outputs()
        write_settings(self.home)
        p = self.paths = write_list(self.home, Seconds=0, Minutes=30)
        program = self.start()
        self.session.wait_for_windows(1)
        self.session.type_keys("-M", "alt", "s", "-m", "alt")
        self.swaymsg(f"[pid={program.pid}]", "move", "container", "to", "workspace", "9")
        h1, h2, h3 = (self.grab(f"HEADLESS-{n}") for n in (1, 2, 3))
        wait_shown("sway red and green", h1, [(10, 10, RED)])
        wait_shown("sway green on HEADLESS-2", h2, [(10, 10, GREEN), (1014, 758, GREEN)])

        # An output that never had a picture, neither the program's nor sway's configuration's, takes
        # the next of the list; the others keep theirs.
        self.swaymsg("create_output")
        self.swaymsg("output", "HEADLESS-3", "resolution", "800x600", "position", "2304", "0")
        wait_shown("sway the next picture on the output added", h3, [(10, 10, BLUE), (790, 590, BLUE)])
        wait_shown("sway red kept on HEADLESS-1", h1, [(10, 10, RED), (1270, 790, RED)])
        wait_shown("sway green kept on HEADLESS-2", h2, [(10, 10, GREEN)])
        self.assertEqual(log_lines(self.home)[-1], f"Wallpaper succesfuly : {p['blue']} (on HEADLESS-3)")
        expect_monitor_lines(self, [f"monitor HEADLESS-1 {p['red']}", f"monitor HEADLESS-2 {p['green']}",
                                    f"monitor HEADLESS-3 {p['blue']}"])

        # One output alone takes the next picture, round the list.
        one = kit(self.home, "next", "--monitor", "HEADLESS-2")
        self.assertEqual((one.returncode, one.stdout), (0, f"Wallpaper succesfuly : {p['red']} (on HEADLESS-2)\n"))
        wait_shown("sway red on HEADLESS-2 only", h2, [(10, 10, RED)])
        wait_shown("sway blue kept on HEADLESS-3", h3, [(10, 10, BLUE)])
        wait_shown("sway red kept on HEADLESS-1", h1, [(10, 10, RED)])

        # sway announces its outputs again as it takes each picture: no change of monitors, so the
        # pictures handed stay those handed, rather than composed and handed again and again.
        cache = os.path.join(self.home.env["XDG_CACHE_HOME"], "trevanic")
        handed = sorted(os.listdir(cache))
        time.sleep(2)
        self.assertEqual(sorted(os.listdir(cache)), handed)

        # An output the user gives a picture of their own keeps it when the next output comes.
        mine = os.path.join(self.home.root, "mine.png")
        Image.new("RGB", (64, 48), (240, 240, 240)).save(mine)
        os.chmod(mine, 0o644)
        self.swaymsg("output", "HEADLESS-3", "bg", mine, "stretch")
        wait_shown("sway the user's own picture on HEADLESS-3", h3, [(10, 10, (240, 240, 240))])
        self.swaymsg("create_output")
        time.sleep(3)
        wait_shown("sway the user's own picture kept", h3, [(10, 10, (240, 240, 240))])
        self.assertEqual(log_lines(self.home)[-1], f"Wallpaper succesfuly : {p['red']} (on HEADLESS-2)")
        self.assertTrue(program.running())


class NestedSwayTest(E2ETest):
    """sway inside sway, whose outputs (WL-1, WL-2, ...) are windows of the outer one: an output is
    plugged in with create_output and out by closing its window, while the program counts."""

    def setUp(self):
        super().setUp()
        self.session = wayland_session.Sway(self.home)
        self.session.start()

    def shows(self, output, colour):
        """Waits for `output` to show `colour` at its corners and its middle."""
        def grab():
            path = os.path.join(self.home.root, f"{output}.png")
            subprocess.run(["grim", "-o", output, path], env=self.home.env, check=True)
            with Image.open(path) as image:
                return image.convert("RGB")
        size = next(o["current_mode"] for o in self.session.swaymsg("get_outputs") if o["name"] == output)
        w, h = size["width"], size["height"]
        wait_shown(f"nested sway {colour} on {output}", grab, [(3, 3, colour), (w // 2, h // 2, colour),
                                                                (w - 4, h - 4, colour)])

    def test_outputs_plugged_in_and_out_while_counting_take_pictures_and_give_them_back(self):
        outer = self.session.nest(2)
        write_settings(self.home)
        p = write_list(self.home, Seconds=0, Minutes=30)
        program = self.start()
        self.session.wait_for_windows(1)
        self.session.type_keys("-M", "alt", "s", "-m", "alt")
        self.session.swaymsg_command(f"[pid={program.pid}]", "move", "container", "to", "workspace", "9")
        self.shows("WL-1", RED)
        self.shows("WL-2", GREEN)

        # Plugged in: the next picture of the list.
        self.session.swaymsg_command("create_output")
        self.shows("WL-3", BLUE)
        self.shows("WL-1", RED)
        self.shows("WL-2", GREEN)
        self.assertEqual(log_lines(self.home)[-1], f"Wallpaper succesfuly : {p['blue']} (on WL-3)")

        # Plugged out: the others keep theirs, and its picture comes round again at the next change.
        out = subprocess.run(["swaymsg", "-s", outer, '[title="WL-2"]', "kill"], env=self.home.env,
                             capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        wait_until("WL-2 gone from the program's monitors", lambda: kit(self.home, "status").stdout.splitlines()[4:] ==
                   [f"monitor WL-1 {p['red']}", f"monitor WL-3 {p['blue']}"])
        self.shows("WL-1", RED)
        self.shows("WL-3", BLUE)
        following = kit(self.home, "next")
        self.assertEqual(following.returncode, 0, following.stderr)
        self.assertEqual(kit(self.home, "status").stdout.splitlines()[4:],
                         [f"monitor WL-1 {p['red']}", f"monitor WL-3 {p['green']}"])
        self.shows("WL-1", RED)
        self.shows("WL-3", GREEN)
        self.assertTrue(program.running())


class GnomeTest(E2ETest, Checks):
    """GNOME's headless shell with two virtual monitors: 1280 x 800, and 1024 x 768 to its right."""

    def setUp(self):
        super().setUp()
        self.session = wayland_session.Gnome(self.home)
        self.session.start(sizes=[(1280, 800), (1024, 768)])

    def test_the_countdown_shows_two_pictures_then_the_next_two_and_the_kit_changes_one(self):
        write_settings(self.home)
        self.paths = write_list(self.home)
        self.start()
        self.session.wait_for_windows(1)
        self.session.type_keys("-M", "alt", "s", "-m", "alt")

        def change(left, right):
            # The corners, clear of the window and the top bar.
            wait_shown(f"GNOME {left} on Meta-0, {right} on Meta-1", self.session.screen,
                       [(10, 790, left), (1270, 790, left), (1290, 40, right), (2294, 758, right)])
        self.expect_two_changes(change, change, ["Meta-0", "Meta-1"])
        self.expect_the_kit_to_change_one(change, ["Meta-0", "Meta-1"])


class PlasmaTest(E2ETest, Checks):
    """KDE Plasma on kwin_wayland's two virtual outputs of 1280 x 800 side by side, the program counting
    in Plasma's tray."""

    def setUp(self):
        super().setUp()
        self.session = wayland_session.Plasma(self.home)
        self.session.start(outputs=2)

    def test_the_countdown_shows_two_pictures_then_the_next_two_and_the_kit_changes_one(self):
        write_settings(self.home)
        self.paths = write_list(self.home, TimerRunning=1)
        self.start("-c")

        def both():
            screen = Image.new("RGB", (2560, 800))
            for i in (0, 1):
                screen.paste(self.session.screen(f"Virtual-{i}").convert("RGB"), (1280 * i, 0))
            return screen

        def change(left, right):
            # Above Plasma's panel.
            wait_shown(f"Plasma {left} on Virtual-0, {right} on Virtual-1", both,
                       [(10, 10, left), (1270, 700, left), (1290, 10, right), (2550, 700, right)])
        # Plasma's monitors go by its screens' numbers.
        self.expect_two_changes(change, change, ["0", "1"])
        self.expect_the_kit_to_change_one(change, ["0", "1"])


def kit(home, *args):
    return subprocess.run([KIT, *args], env=home.env, capture_output=True, text=True)


def expect_monitor_lines(test, expected):
    """`trevanic-kit status`'s monitor lines become `expected`: the screen shows a change a moment before
    the program has published it on the bus."""
    seen = []
    def published():
        status = kit(test.home, "status")
        test.assertEqual(status.returncode, 0, status.stderr)
        seen[:] = status.stdout.splitlines()[4:]
        return seen == expected
    try:
        wait_until("the kit's monitor lines", published, 5)
    except AssertionError:
        test.assertEqual(seen, expected)


if __name__ == "__main__":
    unittest.main()
