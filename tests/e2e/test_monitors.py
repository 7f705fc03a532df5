"""The picture each monitor shows, as Trevanic composes it: KDE Plasma on two outputs of
kwin_wayland, one of them scaled, shows it placed in each in device pixels; and while the program
runs (counting in the tray on X11, counting on sway) a monitor set to another size is given its own
picture again, seen in the pixels. Debian's Python (PIL, GObject): `/usr/bin/python3 -m unittest
test_monitors.PlasmaOutputsTest`; the X11 test under tests/with-xvfb.sh."""

import os
import subprocess
import time
import unittest

from PIL import Image

from harness import E2ETest, close_to, wait_until
from test_countdown import write_program_files
from tray_session import TraySessionTest
import wayland_session

KIT = os.environ.get("TREVANIC_KIT", "trevanic-kit")
PICTURE = (200, 100)
SPLIT = (50, 25)
COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]  # red, green / blue, white


def split_picture(path):
    """A 200 x 100 picture of four parts split at 50, 25: red, green / blue, white."""
    image = Image.new("RGB", PICTURE)
    for y in range(PICTURE[1]):
        for x in range(PICTURE[0]):
            image.putpixel((x, y), COLOURS[(2 if y >= SPLIT[1] else 0) + (1 if x >= SPLIT[0] else 0)])
    image.save(path, "BMP")
    return path


def colour_at(px, py):
    """The picture's colour at px, py (inside it)."""
    return COLOURS[(2 if py >= SPLIT[1] else 0) + (1 if px >= SPLIT[0] else 0)]


def clear_of_splits(px, py, margin=3):
    return all(abs(px - s) > margin for s in (0, SPLIT[0], PICTURE[0])) and \
        all(abs(py - s) > margin for s in (0, SPLIT[1], PICTURE[1]))


def samples(style, size):
    """(x, y, colour) points a monitor of `size` device pixels shows for the picture in `style`;
    colour None where none of the picture's colours may show."""
    width, height = size
    points = []
    if style == "centred":
        left, top = (width - PICTURE[0]) // 2, (height - PICTURE[1]) // 2
        points = [(left + px, top + py, colour_at(px, py)) for px in range(5, PICTURE[0], 15)
                  for py in range(5, PICTURE[1], 10) if clear_of_splits(px, py)]
        points += [(left - 20, top + 50, None), (left + PICTURE[0] + 20, top + 50, None), (left + 100, top - 20, None)]
    for fx in (0.2, 0.4, 0.6, 0.8):
        for fy in (0.2, 0.45, 0.7, 0.9):
            x, y = int(width * fx), int(height * fy)
            if style == "tiled":
                px, py = x % PICTURE[0], y % PICTURE[1]
            elif style == "stretched":
                px, py = x * PICTURE[0] // width, y * PICTURE[1] // height
            else:
                continue
            if clear_of_splits(px, py):
                points.append((x, y, colour_at(px, py)))
    return points


def differences(pixel, points):
    found = []
    for x, y, want in points:
        have = pixel((x, y))[:3]
        fits = close_to(have, want, 24) if want else not any(close_to(have, c, 24) for c in COLOURS)
        if not fits:
            found.append(f"at {x},{y}: have {have}, want {want or 'none of the picture colours'}")
    return found


def write_style(home, style):
    """The user's wallpaper style, as the program saves it."""
    values = {"centred": ("0", "0"), "tiled": ("0", "1"), "stretched": ("2", "0")}[style]
    folder = os.path.join(home.env["XDG_CONFIG_HOME"], "trevanic")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user.reg"), "wb") as f:
        f.write(("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\desktop]\r\n"
                 f'"WallpaperStyle"="{values[0]}"\r\n"TileWallpaper"="{values[1]}"\r\n').encode())


def shown_within(what, grab, size, points, timeout, since=None):
    """Waits until `grab()` (a picture) is of `size` and shows every point; how long that took
    from `since` (a time.monotonic(), now when not given)."""
    start = time.monotonic() if since is None else since
    seen = []
    def shown():
        image = grab().convert("RGB")
        seen[:] = [f"the screen is {image.size}"] if image.size != size else differences(image.getpixel, points)
        return not seen
    try:
        wait_until(what, shown, timeout, interval=0.1)
    except AssertionError:
        raise AssertionError(f"{what}: {len(seen)} samples differ: " + "; ".join(seen[:5])) from None
    return time.monotonic() - start


class PlasmaOutputsTest(E2ETest):
    """KDE Plasma on kwin_wayland's two virtual outputs, the second at scale 2 (640 x 400 logical
    pixels, 1280 x 800 device pixels): each desktop is handed the picture of its own output."""

    def setUp(self):
        super().setUp()
        self.session = wayland_session.Plasma(self.home)
        self.session.start(outputs=2)

    # In the test, not in setUp: a failure here must still end the session in tearDown.
    def scale_second_output(self):
        env = dict(self.home.env, QT_QPA_PLATFORM="wayland")
        scaled = subprocess.run(["kscreen-doctor", "output.Virtual-1.scale.2"], env=env, capture_output=True, text=True)
        self.assertEqual(scaled.returncode, 0, scaled.stderr)
        wait_until("the second output at scale 2", lambda: self.plasma_width(1) == 640, 20)
        # plasmashell 5.27 keeps a desktop's window at the size it had when its output's scale
        # changes under it; a shell started now (as at the next log-in) sizes it for the new one.
        self.session.stop_shell()
        self.session.start_shell()

    def plasma_width(self, screen):
        out = self.session.gdbus("-d", "org.kde.plasmashell", "-o", "/PlasmaShell", "-m",
                                 "org.kde.PlasmaShell.evaluateScript", f"print(screenGeometry({screen}).width)")
        return int(out[2:].split("'")[0]) if out.startswith("('") and out[2:3].isdigit() else None

    def test_each_output_shows_the_picture_in_itself_in_device_pixels(self):
        self.scale_second_output()
        picture = split_picture(os.path.join(self.home.root, "picture.bmp"))
        for style in ("centred", "tiled", "stretched"):
            with self.subTest(style):
                write_style(self.home, style)
                kit = subprocess.run([KIT, "set", picture], env=self.home.env, capture_output=True, text=True)
                self.assertEqual(kit.returncode, 0, kit.stdout + kit.stderr)
                for output in ("Virtual-0", "Virtual-1"):
                    shown_within(f"{style} on {output}", lambda: self.session.screen(output), wayland_session.SCREEN,
                                 samples(style, wayland_session.SCREEN), 15)


    def test_each_output_shows_a_picture_of_its_own(self):
        """What a change with a picture on each monitor hands Plasma: each output its own."""
        colours = [(220, 30, 30), (30, 200, 60)]
        bitmaps = []
        for i, rgb in enumerate(colours):
            bitmaps.append(os.path.join(self.home.root, f"monitor-{i}.bmp"))
            Image.new("RGB", (64, 48), rgb).save(bitmaps[-1], "BMP")
        handed = subprocess.run([os.environ.get("TREVANIC_EACH_MONITOR", "each-monitor-picture"), *bitmaps],
                                env=self.home.env, capture_output=True, text=True)
        self.assertEqual(handed.returncode, 0, handed.stdout + handed.stderr)
        # Plasma's screens go by their numbers, in the outputs' reading order.
        self.assertEqual(handed.stdout.split(), ["0", "1"])
        width, height = wayland_session.SCREEN
        for output, rgb in zip(("Virtual-0", "Virtual-1"), colours):
            shown_within(f"its own picture on {output}", lambda: self.session.screen(output), wayland_session.SCREEN,
                         [(int(width * fx), int(height * fy), rgb) for fx in (0.2, 0.5, 0.8) for fy in (0.3, 0.6, 0.9)],
                         15)


class X11MonitorsTest(TraySessionTest):
    """The bare X11 root window, with the program counting in trayer's tray."""

    def tearDown(self):
        subprocess.run(["xrandr", "--delmonitor", "small"], capture_output=True)
        super().tearDown()

    def test_a_monitor_set_to_another_size_while_counting_in_the_tray_gets_its_picture_again(self):
        picture = split_picture(os.path.join(self.home.root, "picture.bmp"))
        write_style(self.home, "centred")
        write_program_files(self.home, [picture], Minutes=30, Mode=0)
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+s")
        shown_within("the picture centred on the 1280 x 800 screen", root_window, (1280, 800),
                     samples("centred", (1280, 800)), 15)
        changed = time.monotonic()
        subprocess.run(["xrandr", "--setmonitor", "small", "800/211x600/158+0+0", "screen"], check=True,
                       capture_output=True)
        took = shown_within("the picture centred on the monitor of 800 x 600", root_window, (1280, 800),
                            samples("centred", (800, 600)), 10, since=changed)
        print(f"composed again for the new monitor in {took:.2f} s")
        self.assertTrue(program.running())


def root_window():
    out = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return Image.frombytes("RGB", (1280, 800), out)


class SwayMonitorsTest(E2ETest):
    """sway without a bar (no tray): the program counts with its window open."""

    def setUp(self):
        super().setUp()
        self.session = wayland_session.Sway(self.home)
        self.session.start()

    def test_an_output_set_to_another_resolution_while_counting_gets_its_picture_again(self):
        picture = split_picture(os.path.join(self.home.root, "picture.bmp"))
        # Centred: right after a new mode sway shows the old picture cropped, and then swaybg stretches
        # it; neither puts the picture where it lies centred at the new size.
        write_style(self.home, "centred")
        write_program_files(self.home, [picture], Minutes=30, Mode=0)
        program = self.start()
        self.session.wait_for_windows(1)
        self.session.type_keys("-M", "alt", "s", "-m", "alt")
        wait_until("the countdown's first change", lambda: os.path.exists(os.path.join(self.home.program_dir,
                                                                                       "wallpaper.bmp")))
        # The window floats over the middle of the screen: it goes on counting on another workspace.
        moved = subprocess.run(["swaymsg", f"[pid={program.pid}]", "move", "container", "to", "workspace", "2"],
                               env=self.home.env, capture_output=True, text=True)
        self.assertEqual(moved.returncode, 0, moved.stdout + moved.stderr)
        shown_within("the picture centred on the 1280 x 800 output", self.session.screen, (1280, 800),
                     samples("centred", (1280, 800)), 15)
        changed = time.monotonic()
        out = subprocess.run(["swaymsg", "output", "HEADLESS-1", "resolution", "1024x768"], env=self.home.env,
                             capture_output=True, text=True)
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        took = shown_within("the picture centred on the 1024 x 768 output", self.session.screen, (1024, 768),
                            samples("centred", (1024, 768)), 10, since=changed)
        print(f"composed again for the new resolution in {took:.2f} s")
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
