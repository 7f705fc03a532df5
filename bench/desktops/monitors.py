"""A change on two monitors against a change on one, on GNOME, as the user waits for it: the program
runs with "A different picture on each monitor" on and the pictures stretched, and `trevanic-kit next`
is timed from the command to each monitor's new picture on the screen. Fresh sessions of GNOME's
headless shell with one and with two 1920 x 1080 virtual monitors, the same two photographs (on two
monitors each change shows both, one on each), in pairs whose order alternates; one change before the
ten timed. Beside them, the same sessions handed through GSettings a bitmap already the size of the
monitors' layout (each monitor's photograph stretched over it, made before the session): what GNOME
alone takes to show a change on one monitor and on two, which no changer can go below. Prints one line
per session, then the medians and their ratios.

usage: monitors.py BUILD PHOTO_A PHOTO_B PAIRS"""

import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from harness import PrivateHome, Program, wait_until  # noqa: E402
from test_countdown import write_program_files  # noqa: E402
import wayland_session  # noqa: E402
from screens import (distance, expected_colour, gnome_area, handed_uri, mean_colour, monitors_picture,  # noqa: E402
                     set_gnome_background, write_stretched_style)

build, photo_a, photo_b, pairs = sys.argv[1:5]
pairs = int(pairs)
kit = os.path.join(build, "tools", "trevanic-kit")
binary = os.path.join(build, "src", "app", "trevanic")
WIDTH, HEIGHT = 1920, 1080
PATCH = 16
# Watched below the window, which the shell opens in the middle of the first monitor.
AT = (0.25, 0.8)


def hand_layout(home, picture, change, monitors):
    """GNOME handed `picture` under a name of this change, stretched on one monitor, spanned on two."""
    set_gnome_background(home, handed_uri(home, picture, change), "stretched" if monitors == 1 else "spanned")


def session_of(monitors, way, work):
    """Ten changes in a fresh session with `monitors` monitors, through the program or handed
    bitmaps of the layout's size: their times (s), the program's answers (s), the shell's growth (MiB)."""
    home = PrivateHome()
    session = wayland_session.Gnome(home)
    program = None
    layouts = [monitors_picture(order[:monitors], (WIDTH, HEIGHT), os.path.join(work, f"layout-{monitors}-{n}.bmp"))
               for n, order in enumerate(((photo_a, photo_b), (photo_b, photo_a)))]
    try:
        session.start(size=(WIDTH, HEIGHT), monitors=monitors)
        write_stretched_style(home, picture_per_monitor=True)
        # Each change gives every monitor the other photograph than the change before: on two monitors
        # two files of each, so that each change converts and composes two pictures.
        entries = [photo_a, photo_b]
        if monitors == 2:
            entries += [os.path.join(home.root, "b2.jpg"), os.path.join(home.root, "a2.jpg")]
            shutil.copy(photo_b, entries[2])
            shutil.copy(photo_a, entries[3])
        write_program_files(home, entries)
        colours = {p: expected_colour(p, PATCH / WIDTH, AT) for p in (photo_a, photo_b)}
        if way == "trevanic":
            program = Program(home, binary=binary)
            session.wait_for_windows(1)
        time.sleep(2)  # the session's and the program's own start-up work done
        x, y = int(WIDTH * AT[0]) - PATCH // 2, int(HEIGHT * AT[1]) - PATCH // 2
        strip = (x, y, WIDTH * (monitors - 1) + PATCH, PATCH)

        def showing():
            """Which photograph each monitor shows, None where neither."""
            image = gnome_area(session, home.root, *strip)
            found = []
            for m in range(monitors):
                seen = mean_colour(image, (m * WIDTH, 0, m * WIDTH + PATCH, PATCH))
                found.append(next((p for p in colours if distance(seen, colours[p]) < 60), None))
            return found

        before = rss_mib(session.shell.pid)
        times, ours, last = [], [], [None] * monitors
        for change in range(11):
            start = time.monotonic()
            if way == "trevanic":
                done = subprocess.run([kit, "next"], env=home.env, capture_output=True, text=True)
                if done.returncode != 0:
                    raise AssertionError(done.stdout + done.stderr)
            else:
                hand_layout(home, layouts[change % 2], change, monitors)
            answered = time.monotonic() - start
            def shown():
                now = showing()
                if None in now or any(n == was for n, was in zip(now, last)):
                    return False
                last[:] = now
                return True
            wait_until(f"change {change + 1} on the screen", shown, 60, interval=0.05)
            if change > 0:  # the first starts from the shell's own picture
                times.append(time.monotonic() - start)
                ours.append(answered)
        time.sleep(1)
        return times, ours, rss_mib(session.shell.pid) - before, before
    finally:
        if program:
            program.kill()
        session.end()
        home.remove()


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:")) / 1024


work = sys.argv[5] if len(sys.argv) > 5 else os.path.join(build, "..", "bench-desktops")
os.makedirs(work, exist_ok=True)
ways = ("trevanic", "screen-sized")
results = {(way, m): [] for way in ways for m in (1, 2)}
answers = {(way, m): [] for way in ways for m in (1, 2)}
for pair in range(pairs):
    runs = [(way, m) for m in (1, 2) for way in ways]
    for way, monitors in (runs if pair % 2 == 0 else runs[::-1]):
        times, ours, growth, before = session_of(monitors, way, work)
        results[way, monitors] += times
        answers[way, monitors] += ours
        print(f"  {way:12} {monitors} monitor{'s' if monitors > 1 else ' '} pair {pair + 1}: median "
              f"{statistics.median(times):.2f} s (each {' '.join(f'{t:.2f}' for t in times)}), the command's answer "
              f"{statistics.median(ours):.2f} s; gnome-shell from {before:.0f} MiB grew {growth:+.0f} MiB", flush=True)

median = {key: statistics.median(times) for key, times in results.items()}
one, two = median["trevanic", 1], median["trevanic", 2]
print(f"gnome 1920x1080: median change through trevanic-kit next {one:.2f} s on one monitor, {two:.2f} s on two: "
      f"ratio {two / one:.2f} (held to 1.2 where GNOME alone allows it)")
# The program answers once GNOME's settings hold the new picture; the rest is GNOME loading and drawing it.
print(f"gnome 1920x1080: of which the program's answer {statistics.median(answers['trevanic', 1]):.2f} s and "
      f"{statistics.median(answers['trevanic', 2]):.2f} s")
alone_one, alone_two = median["screen-sized", 1], median["screen-sized", 2]
print(f"gnome 1920x1080: GNOME alone, handed a bitmap of the layout's size: {alone_one:.2f} s on one monitor, "
      f"{alone_two:.2f} s on two: ratio {alone_two / alone_one:.2f}")
