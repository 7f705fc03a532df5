"""The real binary on Wayland sessions with no X server anywhere: its window opens natively,
"Set Wallpaper" pressed from the keyboard and the quiet start at log-in change what the
compositor shows, a second copy is refused, and the tray (or its absence) is met as on X11.
Run one compositor at a time: `python3 -m unittest test_wayland.SwayTest`."""

import os
import subprocess
import time
import unittest

from harness import ARTIFACTS, E2ETest, close_to, wait_until
from test_countdown import write_program_files
import wayland_session

COLOURS = [(220, 30, 30), (30, 200, 60), (40, 60, 220)]


class WaylandChecks:
    """What every compositor must show; a subclass names its session and where to look."""

    session_class = None
    sample = (40, 700)  # clear of the window, panels and banners

    def setUp(self):
        super().setUp()
        self.session = self.session_class(self.home)
        self.session.start()
        pictures = os.path.join(self.home.root, "pictures")
        os.makedirs(pictures)
        self.paths = []
        for n, rgb in enumerate(COLOURS):
            path = os.path.join(pictures, f"{n}.png")
            subprocess.run(["convert-im6.q16", "-size", "{}x{}".format(*wayland_session.SCREEN), f"xc:rgb{rgb}",
                            path], check=True)
            self.paths.append(path)

    def write_settings(self, **values):
        write_program_files(self.home, self.paths, **values)

    def expect_shown(self, index, timeout=10):
        seen = []
        def shown():
            seen.append(self.session.pixel(self.sample))
            return close_to(seen[-1], COLOURS[index], 8)
        try:
            wait_until(f"picture {index} on the screen", shown, timeout, interval=0.2)
        except AssertionError:
            self.fail(f"the screen showed {seen[-3:]} at {self.sample}, not {COLOURS[index]}")

    def expect_turning(self):
        """The countdown shows one picture of the list, then the next."""
        def showing():
            seen = self.session.pixel(self.sample)
            return next((i + 1 for i, colour in enumerate(COLOURS) if close_to(seen, colour, 8)), None)
        first = wait_until("a picture of the list on the screen", showing, 10, interval=0.2) - 1
        # Two seconds apart; a compositor that fades between pictures takes longer on a busy machine.
        self.expect_shown((first + 1) % len(COLOURS), timeout=12)

    def start_shown(self, *args):
        shown = self.session.titles().count("Trevanic")
        program = self.start(*args)
        self.session.wait_for_windows(shown + 1)
        return program

    def test_set_wallpaper_pressed_from_the_keyboard(self):
        self.write_settings()
        program = self.start_shown()
        self.session.focus(program.pid)
        # Tab goes on from Set Wallpaper past Set Blank Wallpaper, OK and Close, round to the list.
        self.session.type_keys(*["-k", "Tab"] * 4, "-k", "Home", "-k", "Down", "-M", "alt", "w", "-m", "alt")
        self.expect_shown(1)
        self.assertTrue(program.running())

    def test_the_log_in_start_changes_the_picture_and_ends(self):
        self.write_settings(ListPosition=0, Mode=1, CloseAfter=1)
        program = self.start("-c")
        self.assertEqual(program.wait_exit(20), 0, program.output())
        self.expect_shown(1)

    def test_a_second_copy_is_refused(self):
        first = self.start_shown()
        second = self.start_shown()  # its box, titled as the program
        self.assertTrue(second.running(), "the second copy waits for its box to be answered")
        time.sleep(0.5)  # drawn
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.session.screen().save(os.path.join(ARTIFACTS, f"wayland-{type(self).__name__}.png"))
        self.session.type_keys("-k", "Return")
        self.assertEqual(second.wait_exit(), 0)
        self.session.wait_for_windows(1)
        self.assertTrue(first.running(), "the first copy goes on")


class SwayTest(WaylandChecks, E2ETest):
    session_class = wayland_session.Sway

    def test_the_window_is_native(self):
        program = self.start_shown()
        node = next(n for n in self.session.nodes() if n["pid"] == program.pid)
        self.assertEqual(node.get("shell"), "xdg_shell")

    def test_start_without_a_tray_keeps_the_window_open_and_counts(self):
        # sway without a bar has no tray, and no minimised state to fall back on.
        self.write_settings(Seconds=2, Minutes=0, Mode=0)
        program = self.start_shown()
        self.session.type_keys("-M", "alt", "s", "-m", "alt")
        self.expect_turning()
        self.assertEqual(self.session.titles(), ["Trevanic"])


class GnomeTest(WaylandChecks, E2ETest):
    session_class = wayland_session.Gnome


class PlasmaTest(WaylandChecks, E2ETest):
    session_class = wayland_session.Plasma
    # Plasma fades from one picture to the next for a second or more, and asks its shell what it
    # shows after each change: two seconds apart, a change can come before the last one settles.
    COUNTDOWN = 4

    def test_the_quiet_start_counts_with_its_icon_in_plasmas_tray(self):
        # At log-in the panel often comes after us: the window waits on the task bar for it.
        self.write_settings(Seconds=self.COUNTDOWN, Minutes=0, Mode=0, TimerRunning=1)
        self.session.stop_shell()
        program = self.start("-c")
        time.sleep(1)
        self.session.start_shell()
        self.wait_for_icon(program)
        self.expect_turning()
        self.assertNotIn("Trevanic", self.session.titles(), "the window waits in the tray")

    def test_minimised_by_kwin_while_counting_its_icon_stays_and_brings_it_back(self):
        # KWin draws the title bar and never tells the program that its minimise button was pressed.
        self.write_settings(Seconds=self.COUNTDOWN, Minutes=0, Mode=0, TimerRunning=1)
        program = self.start("-c")  # counting, in the tray
        item = self.wait_for_icon(program)
        self.session.activate(item)
        self.session.wait_for_windows(1)
        self.session.minimise(program.pid)  # as the title bar's button does
        wait_until("the window minimised", lambda: self.session.minimised(program.pid) == [True])
        self.assertEqual(self.icon_of(program), item, "the icon stays while the countdown runs")
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.session.screen().save(os.path.join(ARTIFACTS, "wayland-plasma-minimised.png"))
        self.expect_turning()
        self.session.activate(item)
        wait_until("the window shown again", lambda: self.session.minimised(program.pid) == [False])

    def icon_of(self, program):
        return next((name for name in self.session.registered_items() if self.session.owner_pid(name) == program.pid),
                    None)

    def wait_for_icon(self, program):
        return wait_until("our icon registered with Plasma's StatusNotifierWatcher", lambda: self.icon_of(program), 20)


if __name__ == "__main__":
    unittest.main()
