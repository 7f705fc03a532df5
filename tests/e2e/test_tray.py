"""The tray, as a user meets it: the real binary, a real window manager, and real
trays from Debian (trayer for XEmbed, xfce4-panel for StatusNotifierItem), or no
tray at all."""

import os
import subprocess
import time
import unittest

from harness import ARTIFACTS, E2ETest, key, read_file, wait_until, xdotool
from test_countdown import write_program_files
from tray_session import Session, active_window, client_list, geometry, map_state, visible_windows, wm_state

KIT = os.environ.get("TREVANIC_KIT", "trevanic-kit")


class TrayTest(E2ETest):
    def setUp(self):
        super().setUp()
        self.session = Session(self.home)
        self.session.start_bus()
        self.session.start_window_manager()

    def start_program(self, *args):
        program = self.start(*args)
        wid = program.wait_for_window("Trevanic")
        wait_until("the window managed", lambda: wm_state(wid) == "Normal")
        return program, wid

    def quiet_start(self):
        """Starts with -c; the window may be minimised before anyone sees it mapped."""
        program = self.start("-c")
        wid = wait_until("the main window managed", lambda: next(
            (w for w in xdotool("search", "--pid", str(program.pid), "--name", "^Trevanic$") if wm_state(w)), None))
        return program, wid, time.monotonic()

    def icon_of(self, program, wid):
        """Our one small window that is not the main window: the icon in the tray."""
        def find():
            others = [w for w in visible_windows(program.pid) if w != wid]
            return others[0] if len(others) == 1 and geometry(others[0])[2] <= 48 else None
        return wait_until("the tray icon", find, 10)

    def assert_in_tray(self, program, wid):
        wait_until("the window unmapped", lambda: map_state(wid) == "IsUnMapped")
        icon = self.icon_of(program, wid)
        self.assertNotIn(wid, client_list(), "no task-bar entry")
        return icon

    def assert_shown(self, program, wid):
        wait_until("the window shown", lambda: map_state(wid) == "IsViewable" and wm_state(wid) == "Normal")
        wait_until("the icon gone", lambda: visible_windows(program.pid) == [wid])

    def assert_minimised_and_reachable(self, wid):
        wait_until("the window minimised", lambda: wm_state(wid) == "Iconic")
        self.assertIn(wid, client_list(), "the task bar lists it")
        subprocess.run(["xdotool", "windowactivate", wid], check=True)  # what a task-bar click does
        wait_until("the window back", lambda: map_state(wid) == "IsViewable" and wm_state(wid) == "Normal")

    MENU_ROWS = 4  # "Next Wallpaper", "Pause", "Show", "Close"

    def choose_from_tray_menu(self, program, icon, row, screenshot=None):
        """Opens the icon's menu with the right button and clicks its item `row` (0 to 3); with
        `screenshot`, the open menu and the tray are saved under that name first."""
        def open_menu():
            subprocess.run(["xdotool", "mousemove", "--window", icon, "11", "11", "click", "3"], check=True)
            return wait_until("the tray menu", lambda: [w for w in visible_windows(program.pid) if w != icon], 5)[0]

        # An icon just embedded may miss a click that comes before the tray has settled it: try again.
        for attempt in range(3):
            try:
                menu = open_menu()
                break
            except AssertionError:
                if attempt == 2:
                    raise
        time.sleep(0.3)  # the menu takes the pointer once it is up
        x, y, width, height = geometry(menu)
        if screenshot:
            os.makedirs(ARTIFACTS, exist_ok=True)
            left = max(x - 40, 0)
            subprocess.run(["import", "-window", "root", "-crop", f"{min(x + width + 40, 1280) - left}x{y + height + 8}"
                            f"+{left}+0", os.path.join(ARTIFACTS, screenshot)], check=True)
        row_y = height * (2 * row + 1) // (2 * self.MENU_ROWS)
        subprocess.run(["xdotool", "mousemove", "--window", menu, str(width // 2), str(row_y), "click", "1"], check=True)


class XEmbedTrayTest(TrayTest):
    def test_minimise_double_click_menu_and_close(self):
        trayer = self.session.start_trayer()
        empty_width = geometry(trayer)[2]
        program, wid = self.start_program()

        subprocess.run(["xdotool", "windowminimize", wid], check=True)  # the title-bar button's command
        icon = self.assert_in_tray(program, wid)
        x, y, width, height = geometry(icon)
        tx, ty, twidth, theight = geometry(trayer)
        self.assertTrue(tx <= x and x + width <= tx + twidth and ty <= y and y + height <= ty + theight,
                        f"icon at {x},{y} {width}x{height} lies in trayer's {tx},{ty} {twidth}x{theight}")
        os.makedirs(ARTIFACTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", "-crop", f"{min(twidth + 160, 1280)}x{theight + 8}+"
                        f"{max(tx - 160, 0)}+0", os.path.join(ARTIFACTS, "tray.png")], check=True)

        subprocess.run(["xdotool", "mousemove", "--window", icon, "11", "11", "click", "1"], check=True)
        time.sleep(0.6)
        self.assertEqual(map_state(wid), "IsUnMapped", "a single click does nothing")
        subprocess.run(["xdotool", "mousemove", "--window", icon, "11", "11", "click", "--repeat", "2",
                        "--delay", "60", "1"], check=True)
        self.assert_shown(program, wid)

        program.press(wid, "alt+space")  # our window menu: Minimize
        time.sleep(0.3)
        key("n")
        icon = self.assert_in_tray(program, wid)
        self.choose_from_tray_menu(program, icon, 2)  # "Show"
        self.assert_shown(program, wid)

        list_ini = os.path.join(self.home.program_dir, "list.ini")
        os.remove(list_ini)
        program.press(wid, "alt+k")  # button 1039
        icon = self.assert_in_tray(program, wid)
        self.choose_from_tray_menu(program, icon, 3)  # "Close"
        self.assertEqual(program.wait_exit(), 0)
        self.assertTrue(os.path.exists(list_ini), "list.ini written")
        wait_until("trayer without the icon", lambda: geometry(trayer)[2] == empty_width)

    def test_the_menu_pauses_resumes_and_changes_a_countdown(self):
        self.session.start_trayer()
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        pictures = []
        for colour in ("teal", "orange"):
            pictures.append(os.path.join(self.home.root, f"{colour}.png"))
            subprocess.run(["convert-im6.q16", "-size", "64x48", f"xc:{colour}", pictures[-1]], check=True)
        write_program_files(self.home, pictures, ListPosition=0, Mode=0)
        program, wid = self.start_program()
        program.press(wid, "alt+s")  # Start: the countdown runs in the tray
        icon = self.assert_in_tray(program, wid)

        def state():
            out = subprocess.run([KIT, "status"], capture_output=True, text=True, env=self.home.env).stdout
            return dict(line.split(" ", 1) for line in out.splitlines())

        wait_until("the countdown", lambda: state().get("state") == "counting")
        self.choose_from_tray_menu(program, icon, 1, screenshot="tray-menu.png")  # "Pause"
        wait_until("the countdown paused", lambda: state().get("state") == "paused", 5)
        self.choose_from_tray_menu(program, icon, 1, screenshot="tray-menu-paused.png")  # now "Resume"
        wait_until("the countdown going on", lambda: state().get("state") == "counting", 5)
        self.choose_from_tray_menu(program, icon, 0)  # "Next Wallpaper"
        wait_until("the next picture", lambda: state().get("picture") == pictures[1], 5)
        self.assertEqual(map_state(wid), "IsUnMapped", "the window stays in the tray")

    def test_a_second_start_says_so_and_brings_the_running_window_forward(self):
        self.session.start_trayer()
        program, wid = self.start_program()

        def second_start():
            second = self.start()
            box = second.wait_for_window("Trevanic")
            self.assertNotEqual(box, wid)
            second.press(box, "Return")
            self.assertEqual(second.wait_exit(), 0)

        program.press(wid, "alt+k")  # into the tray
        self.assert_in_tray(program, wid)
        second_start()
        self.assert_shown(program, wid)

        self.session.spawn("xmessage", "-geometry", "+0+0", "a window over Trevanic's")  # sets no _NET_WM_PID
        cover_wid = wait_until("the covering window", lambda: xdotool("search", "--onlyvisible", "--class",
                                                                      "Xmessage"), 10)[0]
        wait_until("the cover active", lambda: active_window() == cover_wid)
        second_start()
        wait_until("the window brought forward", lambda: active_window() == wid, 5)

    def test_a_normal_run_prints_nothing(self):
        # The log-on start of a running countdown: the window goes into the tray twice over (the
        # quiet start's tick, then Start), which the tray's traces would tell about.
        self.session.start_trayer()
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        picture = os.path.join(self.home.root, "teal.png")
        subprocess.run(["convert-im6.q16", "-size", "64x48", "xc:teal", picture], check=True)
        write_program_files(self.home, [picture], ListPosition=0, Mode=0, Seconds=2, Minutes=0, TimerRunning=1)
        program, wid, _ = self.quiet_start()
        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("two changes", lambda: (read_file(log) or b"").count(b"succesfuly") >= 2, 10)
        kit = subprocess.run([KIT, "status"], capture_output=True, text=True, env=self.home.env)
        self.assertEqual((kit.returncode, kit.stderr), (0, ""))
        icon = self.icon_of(program, wid)
        self.choose_from_tray_menu(program, icon, 3)  # "Close"
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(program.output(), "", "what the program printed")

    def test_a_tray_that_comes_late_takes_the_window(self):
        program, wid, started = self.quiet_start()
        wait_until("the quiet start minimised", lambda: wm_state(wid) == "Iconic")
        self.assertIn(wid, client_list(), "reachable on the task bar meanwhile")
        time.sleep(max(0.0, 5 - (time.monotonic() - started)))
        self.session.start_trayer()
        self.assert_in_tray(program, wid)


class NoTrayTest(TrayTest):
    def test_minimising_without_a_tray_leaves_the_window_on_the_task_bar(self):
        program, wid = self.start_program()

        def window_menu():  # xfwm4 draws the menu of Alt+Space in a window of its own, named for it
            return [w for w in xdotool("search", "--onlyvisible", "--name", "^xfwm4$") if geometry(w)[2] > 50]

        def open_window_menu():
            # Pressed again if nothing opens: on a busy machine the key can come before the window
            # manager's focus has reached the window just brought back.
            for _ in range(3):
                program.press(wid, "alt+space")
                try:
                    return wait_until("the window menu", window_menu, 4)
                except AssertionError:
                    pass
            raise AssertionError("the window menu never opened")

        ways = [
            ("button 1039", lambda: program.press(wid, "alt+k")),
            ("the window manager's minimise", lambda: subprocess.run(["xdotool", "windowminimize", wid], check=True)),
            ("the window manager's menu", lambda: (open_window_menu(), key("n"))),
        ]
        for name, minimise in ways:
            with self.subTest(name):
                minimise()
                self.assert_minimised_and_reachable(wid)
        self.assertTrue(program.running())


class StatusNotifierTrayTest(TrayTest):
    def test_item_registers_activates_and_carries_the_menu(self):
        self.session.start_xfce_panel()
        self.home.env["QT_LOGGING_RULES"] = "qt.qpa.tray=true"
        program, wid = self.start_program()
        program.press(wid, "alt+k")
        wait_until("the window unmapped", lambda: map_state(wid) == "IsUnMapped")
        items = wait_until("our item registered", self.session.registered_items, 10)
        self.assertEqual(len(items), 1)
        self.assertEqual(self.session.owner_pid(items[0]), program.pid)
        self.assertIn("D-Bus tray available: true", program.output())
        self.assertNotIn(wid, client_list())

        item = ["-d", items[0], "-o", "/StatusNotifierItem"]
        tooltip = self.session.gdbus(*item, "-m", "org.freedesktop.DBus.Properties.Get",
                                     "org.kde.StatusNotifierItem", "ToolTip")
        self.assertIn("'Trevanic'", tooltip)
        menu_path = self.session.gdbus(*item, "-m", "org.freedesktop.DBus.Properties.Get",
                                       "org.kde.StatusNotifierItem", "Menu").split("'")[1]
        layout = self.session.gdbus("-d", items[0], "-o", menu_path, "-m", "com.canonical.dbusmenu.GetLayout",
                                    "0", "1", "@as []")
        labels = [part.split("'")[1] for part in layout.split("'label': <")[1:]]
        self.assertEqual(labels, ["Next Wallpaper", "Pause", "Show", "Close"])

        self.session.gdbus(*item, "-m", "org.kde.StatusNotifierItem.Activate", "0", "0")
        wait_until("the window shown", lambda: map_state(wid) == "IsViewable")
        wait_until("the item gone", lambda: self.session.registered_items() == [])

    def test_a_panel_that_comes_late_is_used_as_a_status_notifier_host(self):
        # Qt settles the path for good the first time it is asked; asking before the panel
        # is there would leave the program on XEmbed for the whole run.
        self.home.env["QT_LOGGING_RULES"] = "qt.qpa.tray=true"
        program, wid, started = self.quiet_start()
        wait_until("the quiet start minimised", lambda: wm_state(wid) == "Iconic")
        time.sleep(max(0.0, 5 - (time.monotonic() - started)))
        self.session.start_xfce_panel()
        items = wait_until("our item registered", self.session.registered_items, 10)
        self.assertEqual(self.session.owner_pid(items[0]), program.pid)
        wait_until("the window in the tray", lambda: map_state(wid) == "IsUnMapped" and wm_state(wid) != "Iconic")
        self.assertIn("D-Bus tray available: true", program.output())


if __name__ == "__main__":
    unittest.main()
