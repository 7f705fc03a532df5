"""The running program controlled from the shell: the real trevanic-kit and the program's own
--next and --toggle-pause speak to the real binary over a private session bus, and each
change is seen on the bare X11 root window or in the kit's output."""

import json
import os
import re
import select
import subprocess
import time
import unittest

from harness import close_to, read_file, root_pixel, wait_until
from test_countdown import write_program_files
from tray_session import COLOURS, SAMPLE, TraySessionTest

KIT = os.environ.get("TREVANIC_KIT", "trevanic-kit")
BINARY = os.environ.get("TREVANIC_BINARY", "trevanic")
HERE = os.path.dirname(os.path.abspath(__file__))


class Lines:
    """The lines a process writes to its standard output, read as they come."""

    def __init__(self, process):
        self.process = process
        self.buffer = b""
        self.ready = []

    def next(self, what, deadline):
        while not self.ready:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise AssertionError(f"timed out waiting for {what}")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError(f"the output ended waiting for {what}")
            *done, self.buffer = (self.buffer + chunk).split(b"\n")
            self.ready += [line.decode() for line in done]
        return self.ready.pop(0)

    def take(self, count, what, timeout=10.0):
        deadline = time.monotonic() + timeout
        return [self.next(what, deadline) for _ in range(count)]

    def until(self, what, predicate, timeout=10.0):
        """The lines up to the first for which `predicate` holds."""
        deadline = time.monotonic() + timeout
        lines = [self.next(what, deadline)]
        while not predicate(lines[-1]):
            lines.append(self.next(what, deadline))
        return lines


class ControlTest(TraySessionTest):
    def setUp(self):
        super().setUp()
        self.paths = self.pictures

    def kit(self, *args, cwd=None):
        return subprocess.run([KIT, *args], capture_output=True, text=True, timeout=60, env=self.home.env, cwd=cwd)

    def status(self):
        result = self.kit("status")
        self.assertEqual(result.returncode, 0, result.stderr)
        return dict(line.split(" ", 1) for line in result.stdout.splitlines())

    def expect_shown(self, name):
        want = COLOURS[name]
        seen = wait_until(f"{name} on the root window",
                          lambda: (lambda have: have if close_to(have, want) else None)(root_pixel(*SAMPLE)), 5)
        self.assertTrue(close_to(seen, want))

    def start_with(self, names, **settings):
        write_program_files(self.home, [self.paths[n] for n in names], **settings)
        program = self.start()
        program.wait_for_window("Trevanic")
        wait_until("the program on the bus", lambda: self.kit("status").returncode == 0)
        return program

    def test_next_previous_and_status(self):
        self.start_with(["red.png", "green.png", "blue.png"], ListPosition=0, Mode=0)
        self.assertEqual(self.status(), {"picture": "-", "mode": "interval", "remaining": "-", "state": "stopped"})

        result = self.kit("next")
        self.assertEqual((result.returncode, result.stdout), (0, f"Wallpaper succesfuly : {self.paths['green.png']}\n"),
                         result.stderr)
        self.expect_shown("green.png")
        result = self.kit("previous")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.expect_shown("red.png")
        result = self.kit("previous")
        self.expect_shown("blue.png")  # before the first, the last
        self.assertEqual(self.status()["picture"], self.paths["blue.png"])
        with open(os.path.join(self.home.program_dir, "log.txt")) as f:
            self.assertEqual(f.read().splitlines(), [f"Wallpaper succesfuly : {self.paths[n]}"
                                                     for n in ("green.png", "red.png", "blue.png")])

    def test_pause_and_resume_a_countdown(self):
        program = self.start_with(["red.png", "green.png"], ListPosition=0, Mode=0, Seconds=0, Minutes=5)
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+s")  # Start
        wait_until("the countdown", lambda: self.status()["state"] == "counting")
        self.expect_shown("red.png")

        result = self.kit("pause")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^Countdown paused with 00:0[45]:\d\d to the next change\n$")
        held = self.status()
        self.assertEqual(held["state"], "paused")
        time.sleep(2.2)
        self.assertEqual(self.status()["remaining"], held["remaining"], "the count holds")

        result = self.kit("resume")
        self.assertEqual(result.returncode, 0, result.stderr)
        wait_until("the count going on", lambda: self.status()["remaining"] < held["remaining"], 4)
        self.assertEqual(self.status()["state"], "counting")

        # The desktop entry's action: the same program, no second window, no message.
        toggle = subprocess.run([os.environ.get("TREVANIC_BINARY", "trevanic"), "--toggle-pause"], env=self.home.env,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(toggle.returncode, 0, toggle.stderr)
        self.assertEqual(self.status()["state"], "paused")
        nxt = subprocess.run([os.environ.get("TREVANIC_BINARY", "trevanic"), "--next"], env=self.home.env,
                             capture_output=True, text=True, timeout=30)
        self.assertEqual(nxt.returncode, 0, nxt.stderr)
        self.expect_shown("green.png")
        self.assertEqual(self.status()["remaining"], "00:05:00", "Next starts the interval again")

    def test_add_and_refusals(self):
        self.start_with(["red.png"], ListPosition=0, Mode=2)
        result = self.kit("add", "blue.png", cwd=self.pics)  # named as the shell means it
        self.assertEqual((result.returncode, result.stdout), (0, "1 picture added to the image list\n"), result.stderr)
        list_ini = os.path.join(self.home.program_dir, "list.ini")
        wait_until("list.ini with the picture", lambda: self.paths["blue.png"].encode() in read_file(list_ini), 3)
        self.kit("next")
        self.expect_shown("blue.png")
        self.assertEqual(self.status()["mode"], "no-delay")

        missing = os.path.join(self.pics, "gone.png")
        result = self.kit("add", missing)
        self.assertEqual((result.returncode, result.stderr), (1, f"File not found : {missing}\n"))
        result = self.kit("pause")
        self.assertEqual(result.returncode, 1)
        self.assertIn("The countdown is not running", result.stderr)

    def test_add_takes_what_a_drop_takes(self):
        self.start_with(["red.png"], ListPosition=0, Mode=2)
        fake = os.path.join(self.pics, "x.jpg")
        with open(fake, "w") as f:
            f.write("a text file with a picture's name")
        result = self.kit("add", fake)
        self.assertEqual((result.returncode, result.stderr),
                         (1, f"Unknown image type : {fake} (Trevanic reads JPEG, BMP, GIF, PNG, ICO, TIFF, TGA, PCX, "
                             "WebP, AVIF, HEIC/HEIF and JPEG XL files)\n"))
        result = self.kit("add", ".", cwd=self.pics)  # a folder gives its pictures, in name order
        self.assertEqual((result.returncode, result.stdout),
                         (0, "3 pictures added to the image list, 1 other file skipped\n"), result.stderr)
        list_ini = os.path.join(self.home.program_dir, "list.ini")
        want = "".join(f"{p}\r\n" for p in [self.paths["red.png"]] + [self.paths[n] for n in
                                                                         ("blue.png", "green.png", "red.png")])
        wait_until("list.ini with the folder's pictures", lambda: read_file(list_ini) == want.encode(), 3)

    def test_a_refused_desktop_action_is_said_in_a_notification_too(self):
        record = os.path.join(self.home.root, "notifications")
        recorder = self.session.spawn("/usr/bin/python3", os.path.join(HERE, "notification_recorder.py"), record)
        wait_until("the notification server", lambda: os.path.exists(record) or recorder.poll() is not None)
        self.start_with([], Mode=2)
        line = "No picture to change to: the image list is empty. Insert pictures first"
        for action in ("--next", "--toggle-pause"):
            with self.subTest(action):
                open(record, "w").close()
                result = subprocess.run([BINARY, action], env=self.home.env, capture_output=True, text=True,
                                        timeout=30)
                said = line if action == "--next" else \
                    "The countdown is not running: choose Select Time Interval and press Start"
                self.assertEqual((result.returncode, result.stderr), (1, f"trevanic: {said}\n"))
                with open(record) as f:
                    notes = [json.loads(n) for n in f.read().splitlines()]
                self.assertEqual(notes, [{"app": "Trevanic", "icon": "com.orvellan.Trevanic", "summary": "Trevanic",
                                          "body": said, "desktop-entry": "com.orvellan.Trevanic"}])

    def test_the_properties_say_each_change_on_the_bus_and_status_follows_them(self):
        program = self.start_with(["red.png", "green.png"], ListPosition=0, Mode=0, Seconds=30, Minutes=0)
        monitor = subprocess.Popen(["gdbus", "monitor", "--session", "--dest", "com.orvellan.Trevanic",
                                    "--object-path", "/com/orvellan/Trevanic"], env=self.home.env,
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        follow = subprocess.Popen([KIT, "status", "--follow"], env=self.home.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE)
        self.addCleanup(lambda: [p.kill() for p in (monitor, follow)])
        monitored, followed = Lines(monitor), Lines(follow)
        self.assertEqual(followed.take(4, "the first status"),
                         ["picture -", "mode interval", "remaining -", "state stopped"])
        monitored.until("the monitor ready", lambda line: "Monitoring signals" in line, 5)

        self.assertEqual(self.kit("next").returncode, 0)
        changed = monitored.until("a PropertiesChanged for the picture",
                                  lambda line: "PropertiesChanged" in line and "'Current'" in line)
        self.assertIn(self.paths["green.png"], changed[-1])
        self.assertEqual(followed.take(4, "the status again")[0], f"picture {self.paths['green.png']}")

        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+s")  # Start
        started = time.monotonic()
        remaining = []

        def counted(line):
            remaining.extend(int(n) for n in re.findall(r"'Remaining': <(-?\d+)>", line))
            return len(remaining) >= 4
        monitored.until("the remaining time changing while counting", counted, 8)
        self.assertEqual(remaining, sorted(remaining, reverse=True), "it counts down")
        self.assertLessEqual(len(remaining), int(time.monotonic() - started) + 2, "at most once a second")
        followed.until("the status counting", lambda line: line == "state counting")

    def test_without_the_program_each_command_says_so(self):
        for args in (["next"], ["previous"], ["pause"], ["resume"], ["status"], ["add", self.paths["red.png"]]):
            with self.subTest(args[0]):
                result = self.kit(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (1, "", "Trevanic is not running\n"))

    def test_the_desktop_action_starts_the_program_where_none_runs(self):
        write_program_files(self.home, [self.paths["red.png"]], ListPosition=0, Mode=0)
        program = self.start("--next")
        program.wait_for_window("Trevanic")
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
