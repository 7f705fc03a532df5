"""The countdown with the real binary: Start sends the window into a real tray and the
bare X11 desktop shows each picture in turn; a program killed while counting resumes at
the next quiet start; the log-in mode changes the picture once and ends the program."""

import os
import signal
import subprocess
import time
import unittest

from harness import close_to, root_pixel, wait_until
from tray_session import COLOURS, SAMPLE, TraySessionTest, map_state

LABELS = ["Seconds", "Minutes", "Hours", "TimerRunning", "ListPosition", "Elapsed", "Mode", "CloseAfter"]


def ini_file(values):
    """Settings in the program's own layout: a 7-character field after each label."""
    return "".join(f"{label}={(str(v) + chr(0)).ljust(7)}\r\n" for label, v in zip(LABELS, values)).encode()


def write_program_files(home, paths, **values):
    """The list of `paths` and the settings (the defaults but for `values`) in the program folder."""
    os.makedirs(home.program_dir, exist_ok=True)
    with open(os.path.join(home.program_dir, "list.ini"), "wb") as f:
        f.write("".join(p + "\r\n" for p in paths).encode())
    settings = dict(Seconds=0, Minutes=10, Hours=0, TimerRunning=0, ListPosition=-1, Elapsed=0, Mode=2, CloseAfter=0)
    settings.update(values)
    with open(os.path.join(home.program_dir, "ini.ini"), "wb") as f:
        f.write(ini_file([settings[label] for label in LABELS]))


class CountdownTest(TraySessionTest):
    def setUp(self):
        super().setUp()
        self.paths = list(self.pictures.values())  # red, green, blue: turned in this order

    def file(self, name):
        return os.path.join(self.home.program_dir, name)

    def write_settings(self, **values):
        write_program_files(self.home, self.paths, **values)

    def saved(self):
        with open(self.file("ini.ini"), "rb") as f:
            fields = [line.split(b"=")[-1].split(b"\0")[0].strip() for line in f.read().split(b"\r\n") if b"=" in line]
        return dict(zip(LABELS, (int(v) for v in fields)))

    def log(self):
        try:
            with open(self.file("log.txt"), "rb") as f:
                return f.read().decode().splitlines()
        except FileNotFoundError:
            return []

    def expect_changes(self, indexes, timeout=8):
        """Each picture in turn: its log line, and the desktop showing it."""
        for n, index in enumerate(indexes, start=1):
            wait_until(f"change {n} in log.txt", lambda: len(self.log()) >= n, timeout)
            self.assertEqual(self.log()[n - 1], f"Wallpaper succesfuly : {self.paths[index]}")
            colour = COLOURS[os.path.basename(self.paths[index])]
            seen = [root_pixel(*SAMPLE)]
            end = time.monotonic() + 2
            while not close_to(seen[-1], colour) and time.monotonic() < end:
                seen.append(root_pixel(*SAMPLE))
            self.assertTrue(close_to(seen[-1], colour), f"the desktop showed {seen}, not {self.paths[index]}")

    def test_counting_in_the_tray_and_resuming_after_a_kill(self):
        self.write_settings(Seconds=2, Minutes=0, Mode=0)
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+s")
        wait_until("the window in the tray", lambda: map_state(wid) == "IsUnMapped")
        self.expect_changes([0, 1, 2, 0])

        # Killed while counting: nothing says goodbye, and the last save is what a log-in finds.
        wait_until("a save after the change", lambda: self.saved()["ListPosition"] == 0 and self.saved()["TimerRunning"])
        program.process.send_signal(signal.SIGKILL)
        program.process.wait()
        state = self.saved()
        self.assertEqual((state["TimerRunning"], state["ListPosition"]), (1, 0), state)

        os.remove(self.file("log.txt"))  # the new run's log, not this one's, shows what it changed
        again = self.start("-c")
        self.expect_changes([0, 1], timeout=8)
        self.assertTrue(again.running())
        wid = wait_until("the window", lambda: next(iter(subprocess.run(
            ["xdotool", "search", "--pid", str(again.pid), "--name", "^Trevanic$"], capture_output=True,
            text=True).stdout.split()), None))
        self.assertEqual(map_state(wid), "IsUnMapped", "the quiet start counts in the tray")

    def test_the_log_in_mode_changes_once_and_ends(self):
        self.write_settings(ListPosition=0, Mode=1, CloseAfter=1)
        program = self.start("-c")
        self.assertEqual(program.wait_exit(), 0)
        self.expect_changes([1])
        self.assertEqual(len(self.log()), 1)
        self.assertEqual(self.saved()["ListPosition"], 1, "the next log-in goes on from here")


if __name__ == "__main__":
    unittest.main()
