"""One desktop's cost of a change, as the user waits for it: from the command to the new picture
on the screen, and what the desktop's own process grows by over ten changes. Ten changes between
two photographs in a fresh session of GNOME's headless shell or KDE Plasma on kwin_wayland, once
through `trevanic-kit apply` (stretched) and once handing the desktop the original JPEG under a new
name each time, as other changers do (GNOME's zoom, Plasma's crop: their defaults), and once
handing it a bitmap already the screen's size, made before the session: what the desktop alone
takes to show a new picture, which no changer can go below. In rounds whose order turns. Prints one
line per session, then the medians and the ratios.

usage: desktops.py KIT gnome|plasma WIDTHxHEIGHT PHOTO_A PHOTO_B PAIRS QUALITY_FOLDER"""

import os
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from PIL import Image  # noqa: E402

from harness import PrivateHome, wait_until  # noqa: E402
import wayland_session  # noqa: E402
from screens import (distance, expected_colour, gnome_area, handed_uri, mean_colour, monitors_picture,  # noqa: E402
                     set_gnome_background, write_stretched_style)

kit, desktop, size_text, photo_a, photo_b, pairs, quality = sys.argv[1:8]
size = tuple(int(v) for v in size_text.split("x"))
pairs = int(pairs)
PATCH = 16  # the square at the screen's centre watched for the new picture


class Watched:
    """The desktop session, its process and a small part of its screen."""

    def __init__(self, home):
        self.home = home
        self.session = (wayland_session.Gnome if desktop == "gnome" else wayland_session.Plasma)(home)

    def start(self):
        self.session.start(size=size)
        self.pid = self.session.shell.pid

    def rss_mib(self):
        with open(f"/proc/{self.pid}/status") as status:
            return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:")) / 1024

    def area(self, x, y, w, h):
        bus = self.session.shell_bus
        if desktop == "gnome":
            return gnome_area(self.session, self.home.root, x, y, w, h)
        read_end, write_end = os.pipe()
        data = []
        reader = threading.Thread(target=lambda: data.append(wayland_session._read_all(read_end)))
        reader.start()
        fds = bus.Gio.UnixFDList.new()
        index = fds.append(write_end)
        try:
            info = bus.call("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
                            "(iiuua{sv}h)", (x, y, w, h, {}, index), fds)[0]
        finally:
            os.close(write_end)
            fds = None  # its copy of the write end too, or the reader never sees the end
        reader.join(10)
        return Image.frombuffer("RGBA", (info["width"], info["height"]), data[0], "raw", "BGRA", info["stride"],
                                1).convert("RGB")

    def centre_colour(self):
        return mean_colour(self.area(size[0] // 2 - PATCH // 2, size[1] // 2 - PATCH // 2, PATCH, PATCH),
                           (0, 0, PATCH, PATCH))

    def whole_screen(self, path):
        self.area(0, 0, size[0], size[1]).save(path)

    def end(self):
        self.session.end()


def screen_sized(photo):
    """The photograph at the screen's size as a bitmap, made once before the sessions."""
    return monitors_picture([photo], size, os.path.join(quality, f"{os.path.basename(photo)}-{size_text}.bmp"))


def hand_file(home, picture, change):
    """What other changers do: the file itself, under a name of this change, in the desktop's default fit."""
    uri = handed_uri(home, picture, change)
    if desktop == "gnome":
        set_gnome_background(home, uri, "zoom")
        return
    script = ("var a = desktops(); for (var i = 0; i < a.length; i++) { var d = a[i]; d.wallpaperPlugin = "
              "'org.kde.image'; d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
              f"d.writeConfig('Image', '{uri}'); d.writeConfig('FillMode', 2); }}")
    subprocess.run(["gdbus", "call", "--session", "-d", "org.kde.plasmashell", "-o", "/PlasmaShell", "-m",
                    "org.kde.PlasmaShell.evaluateScript", script], env=home.env, check=True, capture_output=True)


def session_of(way, keep_screen):
    """Ten changes in a fresh session: their times (s) and the desktop's growth (MiB)."""
    home = PrivateHome()
    watched = Watched(home)
    try:
        watched.start()
        write_stretched_style(home)
        colours = {p: expected_colour(p, PATCH / size[0]) for p in (photo_a, photo_b)}
        time.sleep(2)  # the session's own start-up work done
        before = watched.rss_mib()
        times = []
        for change in range(10):
            photo, other = (photo_a, photo_b) if change % 2 == 0 else (photo_b, photo_a)
            start = time.monotonic()
            if way == "trevanic":
                applied = subprocess.run([kit, "apply", photo], env=home.env, capture_output=True, text=True)
                if applied.returncode != 0:
                    raise AssertionError(applied.stdout + applied.stderr)
            elif way == "original":
                hand_file(home, photo, change)
            else:
                hand_file(home, sized[photo], change)
            def shown():
                seen = watched.centre_colour()
                return distance(seen, colours[photo]) < distance(seen, colours[other]) and \
                    distance(seen, colours[photo]) < 60
            wait_until(f"change {change + 1} on the screen", shown, 60, interval=0.05)
            times.append(time.monotonic() - start)
        time.sleep(1)
        growth = watched.rss_mib() - before
        if keep_screen:
            watched.whole_screen(keep_screen)
        return times, growth, before
    finally:
        watched.end()
        home.remove()


sized = {p: screen_sized(p) for p in (photo_a, photo_b)}
ways = ("trevanic", "original", "screen-sized")
results = {way: [] for way in ways}
for pair in range(pairs):
    order = ways[pair % 3:] + ways[:pair % 3]
    for way in order:
        keep = os.path.join(quality, f"{desktop}-{size_text}-{way}.png") if pair == 0 else None
        times, growth, before = session_of(way, keep)
        results[way].append((times, growth))
        print(f"  {way:12} round {pair + 1}: median {statistics.median(times):.2f} s "
              f"(each {' '.join(f'{t:.2f}' for t in times)}), {desktop} from {before:.0f} MiB grew {growth:+.0f} MiB",
              flush=True)

median = {way: statistics.median(t for times, _ in results[way] for t in times) for way in ways}
print(f"{desktop} {size_text}: median change {median['trevanic']:.2f} s through trevanic-kit apply, "
      f"{median['original']:.2f} s handing the original: ratio {median['trevanic'] / median['original']:.2f}")
print(f"{desktop} {size_text}: the desktop alone, handed a bitmap already the screen's size: "
      f"{median['screen-sized']:.2f} s, ratio {median['screen-sized'] / median['original']:.2f} to the original")
print(f"{desktop} {size_text}: growth over ten changes: trevanic "
      f"{max(g for _, g in results['trevanic']):+.0f} MiB at most, the original "
      f"{max(g for _, g in results['original']):+.0f} MiB at most")
