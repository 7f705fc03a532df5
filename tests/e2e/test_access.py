"""The windows as a screen reader reads them: the real binary under Xvfb, on a private session bus with
the accessibility bus and its registry (at-spi2-core), read through pyatspi as Orca reads them; the window
used with the keyboard alone, the focus read the same way; the tray menu's items in an XEmbed tray."""

import os
import subprocess
import unittest

from harness import E2ETest, PrivateHome, close_to, read_file, root_pixel, type_text, wait_until
from test_countdown import write_program_files
from tray_session import Session, visible_windows, geometry
from test_wallpaper import make_picture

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
    @classmethod
    def setUpClass(cls):
        # One session bus with its accessibility bus for all the tests: pyatspi stays with the registry
        # it first reached.
        buses = PrivateHome()
        cls.addClassCleanup(buses.remove)
        env = buses.env
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"], env=env,
                             capture_output=True, text=True, check=True).stdout
        address, pid = out.split()
        cls.addClassCleanup(os.kill, int(pid), 15)
        env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"] = cls.bus = address
        # The launcher and the bus it starts, in a process group of their own, end together.
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                    start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.addClassCleanup(launcher.wait)
        cls.addClassCleanup(os.killpg, launcher.pid, 9)

        def a11y(*args):
            return subprocess.run(["gdbus", "call", "--session", "-d", "org.a11y.Bus", "-o", "/org/a11y/bus", "-m",
                                   *args], env=env, capture_output=True, text=True)
        wait_until("the accessibility bus", lambda: a11y("org.a11y.Bus.GetAddress").returncode == 0)
        if a11y("org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>").returncode != 0:
            raise AssertionError("the accessibility bus could not be enabled")
        import pyatspi  # once the bus it reads is there
        cls.pyatspi = pyatspi

    def setUp(self):
        super().setUp()
        self.home.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus
        self.home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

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

    def focused(self, window):
        """(role, name, checked) of the control under `window` that has the keyboard focus, or None. The
        focus in the list is the list's: its current entry keeps saying it has it after the list lost it."""
        def walk(node):
            for child in node:
                if child is None:
                    continue
                if child.getState().contains(self.pyatspi.STATE_FOCUSED):
                    return child
                if child.getRoleName() != "list":
                    found = walk(child)
                    if found:
                        return found
            return None
        child = walk(window)
        return (child.getRoleName(), child.name, child.getState().contains(self.pyatspi.STATE_CHECKED)) \
            if child else None

    def test_the_keyboard_alone_chooses_each_mode_counts_down_inserts_and_sets(self):
        """From the window's start, Tab, the arrow keys and Space alone (and a name typed into the file
        dialog); the focus read as a screen reader reads it."""
        red = os.path.join(self.home.root, "red.png")
        make_picture(red, (220, 30, 30))
        write_program_files(self.home, [], Mode=0)  # the interval: its fields and arrows enabled
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        # A theme of one's own brings Qt's own file dialog rather than a portal's (test_portal drives that).
        self.home.env["QT_QPA_PLATFORMTHEME"] = "generic"
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        window = self.window("Trevanic")
        ini = os.path.join(self.home.program_dir, "ini.ini")

        def press(key, then=None):
            before = self.focused(window)
            program.press(wid, key)
            return wait_until(f"the focus to move on from {before} after {key}",
                              lambda: (now := self.focused(window)) and (then is None or then(now)) and now)

        def tab_to(name):
            for _ in range(40):
                if wait_until("a focus in the window", lambda: self.focused(window))[1] == name:
                    return
                press("Tab", lambda now, past=self.focused(window): now != past)
            self.fail(f"Tab never reaches {name!r}")

        def saved_field(index):
            """The value of ini.ini's line `index` (3: the countdown running, 6: the mode)."""
            return [line for line in read_file(ini).split(b"\r\n") if b"=" in line][index].split(b"=")[1].strip(b"\0 ")

        # The order Tab takes, once round: the first focus where the window puts it.
        start = wait_until("the first focus", lambda: self.focused(window))
        order = [start[:2]]
        while len(order) < 40:  # more stops than the window has
            now = press("Tab", lambda now, past=self.focused(window): now != past)
            if now[:2] == start[:2]:
                break
            order.append(now[:2])
        self.assertEqual(order, TAB_ORDER)

        # The modes: one Tab stop, the arrow keys move the choice as they move the focus.
        tab_to("Select Time Interval")
        for key, mode, stored in (("Up", "No Delay", b"2"), ("Down", "Select Time Interval", b"0"),
                                  ("Down", "Change the Wallpaper Every Time You Log In", b"1"),
                                  ("Up", "Select Time Interval", b"0")):
            self.assertEqual(press(key, lambda now, mode=mode: now[1] == mode), ("radio button", mode, True))
            wait_until(f"ini.ini to keep {mode}", lambda stored=stored: saved_field(6) == stored)

        # A picture inserted through the file dialog, chosen in the list and set.
        tab_to("Insert Image Files")
        program.press(wid, "space")
        chooser = program.wait_for_window("Select Images")
        type_text(red)
        subprocess.run(["xdotool", "key", "Return"], check=True)
        wait_until("the file dialog to close", lambda: chooser not in program.windows())
        # The window manager's part, which a bare X server has none to play: the focus back to the window.
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
        list_ini = os.path.join(self.home.program_dir, "list.ini")
        wait_until("the picture listed", lambda: read_file(list_ini) == f"{red}\r\n".encode())
        tab_to("File List")
        press("space", lambda now: now[1] == "File List")  # the current entry, the only one, selected
        tab_to("Set Wallpaper")
        program.press(wid, "space")
        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("a log line", lambda: read_file(log))
        self.assertEqual(read_file(log), f"Wallpaper succesfuly : {red}\n".encode())
        self.assertTrue(close_to(root_pixel(1000, 600), (220, 30, 30)), root_pixel(1000, 600))

        # The countdown started and stopped from its buttons.
        tab_to("Start")
        # Start gives way to Stop, which takes its focus; the window goes to the tray, or minimised where
        # there is none, which a bare X server without a window manager leaves in place.
        press("space", lambda now: now[1] == "Stop")
        wait_until("the countdown kept running", lambda: saved_field(3) == b"1")
        press("space", lambda now: now[1] == "Start")
        wait_until("the countdown kept stopped", lambda: saved_field(3) == b"0")

    def test_the_tray_menus_items_are_read_as_they_show(self):
        red = os.path.join(self.home.root, "red.png")
        make_picture(red, (220, 30, 30))
        write_program_files(self.home, [red], ListPosition=0, Mode=0)
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        self.session = Session(self.home)  # on this test's buses
        self.session.start_trayer()
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+s")  # Start: the countdown goes on in the tray
        icon = wait_until("the tray icon", lambda: next(
            (w for w in visible_windows(program.pid) if w != wid and geometry(w)[2] <= 48), None))

        # Qt leaves popup menus out of the tree of windows: a screen reader meets their items as each takes
        # the focus, and reads the menu around the item from there.
        from gi.repository import GLib
        focused = []

        def listener(event):
            if event.detail1:  # gained, not lost
                focused.append(event.source)
        self.pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
        self.addCleanup(self.pyatspi.Registry.deregisterEventListener, listener, "object:state-changed:focused")

        def item_focused():
            while GLib.MainContext.default().iteration(False):
                pass
            return next((item for item in focused if item.getRoleName() == "menu item"), None)

        # An icon just embedded may miss a click that comes before the tray has settled it.
        for attempt in range(3):
            subprocess.run(["xdotool", "mousemove", "--window", icon, "11", "11", "click", "3"], check=True)
            try:
                wait_until("the tray menu", lambda: [w for w in visible_windows(program.pid) if w != icon], 5)
                break
            except AssertionError:
                if attempt == 2:
                    raise
        subprocess.run(["xdotool", "key", "Down"], check=True)  # the first item highlighted
        item = wait_until("a menu item focused", item_focused, 5)
        self.assertEqual(item.name, "Next Wallpaper")
        self.assertEqual([(i.getRoleName(), i.name) for i in item.parent],
                         [("menu item", "Next Wallpaper"), ("menu item", "Pause"), ("menu item", "Show"),
                          ("menu item", "Close")])
        subprocess.run(["xdotool", "key", "Escape"], check=True)


# Tab's round from the first focus, Set Wallpaper, with the interval chosen: group box by group box from
# the top left, the other modes' check boxes disabled and Stop hidden while nothing counts.
TAB_ORDER = [
    ("push button", "Set Wallpaper"), ("push button", "Set Blank Wallpaper"), ("push button", "OK"),
    ("push button", "Close"), ("list", "File List"), ("text", "Status"), ("push button", "View Log File"),
    ("radio button", "Select Time Interval"), ("text", "Seconds"), ("push button", "Increase Seconds"),
    ("push button", "Decrease Seconds"), ("text", "Minutes"), ("push button", "Increase Minutes"),
    ("push button", "Decrease Minutes"), ("text", "Hours"), ("push button", "Increase Hours"),
    ("push button", "Decrease Hours"), ("push button", "Start"), ("push button", "Insert Image Files"),
    ("push button", "Up"), ("push button", "Down"), ("push button", "Clear File List"),
    ("push button", "Delete File"),
]


if __name__ == "__main__":
    unittest.main()
