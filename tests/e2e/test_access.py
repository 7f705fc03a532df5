"""The windows as a screen reader reads them: the real binary under Xvfb, on a private session bus with
the accessibility bus and its registry (at-spi2-core), read through pyatspi as Orca reads them."""

import os
import subprocess
import unittest

from harness import E2ETest, wait_until
from test_countdown import write_program_files

HERE = os.path.dirname(os.path.abspath(__file__))

# Role and name of each control a user can reach (Stop shows only while the count runs).
MAIN_WINDOW = {
    ("push button", "Set Wallpaper"), ("push button", "Set Blank Wallpaper"), ("push button", "Insert Image Files"),
    ("push button", "Delete File"), ("push button", "Clear File List"), ("push button", "Up"),
    ("push button", "Down"), ("list", "File List"), ("text", "Seconds"), ("text", "Minutes"), ("text", "Hours"),
    ("push button", "Increase Seconds"), ("push button", "Decrease Seconds"), ("push button", "Increase Minutes"),
    ("push button", "Decrease Minutes"), ("push button", "Increase Hours"), ("push button", "Decrease Hours"),
    ("push button", "Start"), ("check box", "Close Program After Changing Wallpaper"),
    ("radio button", "Select Time Interval"), ("radio button", "Change the Wallpaper Every Time You Log In"),
    ("push button", "OK"), ("radio button", "No Delay"), ("check box", "Don't run program at Start-Up"),
    ("push button", "Close"), ("push button", "View Log File"), ("text", "Status"),
}
LABELLED = {"Seconds": "Seconds :", "Minutes": "Minutes  :", "Hours": "Hours     :",
            "Change the Wallpaper Every Time You Log In": "Wallpaper Every Time You Log In",
            "Close Program After Changing Wallpaper": "Changing Wallpaper"}


class AccessTest(E2ETest):
    def setUp(self):
        super().setUp()
        env = self.home.env
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"], env=env,
                             capture_output=True, text=True, check=True).stdout
        address, pid = out.split()
        self.addCleanup(os.kill, int(pid), 15)
        env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        # The launcher and the bus it starts, in a process group of their own, end together.
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                    start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(launcher.wait)
        self.addCleanup(os.killpg, launcher.pid, 9)

        def a11y(*args):
            return subprocess.run(["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus", "-m",
                                   *args], env=env, capture_output=True, text=True)
        wait_until("the accessibility bus", lambda: a11y("org.a11y.Bus.GetAddress").returncode == 0)
        self.assertEqual(a11y("org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                              "<true>").returncode, 0)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        import pyatspi  # once the bus it reads is there
        self.pyatspi = pyatspi

    def window(self, title):
        """The accessible of the program's window titled `title`."""
        def find():
            for app in self.pyatspi.Registry.getDesktop(0):
                if app is None or app.name != "Trevanic":
                    continue
                for window in app:
                    if window is not None and window.name == title and window.getState().contains(
                            self.pyatspi.STATE_SHOWING):
                        return window
            return None
        return wait_until(f"the accessible window {title!r}", find, 20)

    def reachable(self, window):
        """(role, name, labels) of each focusable control under `window`."""
        found = []

        def walk(node):
            for child in node:
                if child is None:
                    continue
                states = child.getState()
                if states.contains(self.pyatspi.STATE_FOCUSABLE) and states.contains(self.pyatspi.STATE_SHOWING) \
                        and child.getRoleName() not in ("menu item", "menu bar"):
                    labels = [r.getTarget(0).name for r in child.getRelationSet()
                              if r.getRelationType() == self.pyatspi.RELATION_LABELLED_BY]
                    found.append((child.getRoleName(), child.name, tuple(labels), child.description))
                walk(child)
        walk(window)
        return found

    def test_every_control_of_the_window_and_its_dialogs_is_named_as_it_reads(self):
        write_program_files(self.home, [], Mode=0)
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        controls = self.reachable(self.window("Trevanic"))
        self.assertEqual([c for c in controls if not c[1]], [], "no control without a name")
        self.assertEqual({(role, name) for role, name, _, _ in controls}, MAIN_WINDOW)
        for role, name, labels, _ in controls:
            if name in LABELLED:
                self.assertEqual(labels, (LABELLED[name],), name)
        tips = {name: description for _, name, _, description in controls}
        self.assertEqual(tips["Increase Seconds"], "Increase", "the tooltip is the description")

        program.press(wid, "alt+t")
        program.press(wid, "Return")  # Tools > Options
        options = self.reachable(self.window("Options"))
        # On Linux a combo box's name is its value; its label is the group box it lies in.
        self.assertEqual({(role, labels) for role, _, labels, _ in options if role != "list item"},
                         {("push button", ()), ("combo box", ("Wallpaper Style",)), ("check box", ())})
        self.assertEqual({(role, name) for role, name, _, _ in options if role in ("push button", "check box")},
                         {("push button", "OK"), ("push button", "Cancel"),
                          ("check box", "A different picture on each monitor")})
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_until("Options closed", lambda: self.window("Trevanic") and not any(
            w.name == "Options" for app in self.pyatspi.Registry.getDesktop(0) if app and app.name == "Trevanic"
            for w in app if w is not None and w.getState().contains(self.pyatspi.STATE_SHOWING)))

        program.press(wid, "alt+h")
        program.press(wid, "Up")  # the last item, About...
        program.press(wid, "Return")
        about = self.window("About...")
        self.assertEqual({(role, name) for role, name, _, _ in self.reachable(about)}, {("push button", "OK")})


if __name__ == "__main__":
    unittest.main()
