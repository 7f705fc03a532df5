"""The desktop's own file dialog through a real file-chooser portal: xdg-desktop-portal started by
a private session bus, with its GTK back end on Xvfb, and on Wayland without X11 under sway and
under GNOME's headless shell with GNOME's own back end. Insert Image Files opens the portal's dialog
(a window of the back end, not of the program), a path typed into it as a user would reaches the
list, Save List writes where the dialog says and the next run's Save starts there, and what the
program asked the portal for is read off the bus: its filters in its order, several files at once,
the folder. Run one at a time: `tests/with-xvfb.sh python3 -m unittest test_portal.X11PortalTest`."""

import os
import subprocess
import threading
import time
import unittest

from harness import ARTIFACTS, E2ETest, key, type_text, wait_until, xdotool
from test_countdown import write_program_files
from tray_session import Session
import wayland_session

# The dialog's filters as the program names them, in its order.
FILTER_NAMES = [
    "Image Files (*.jpg *.jpeg *.bmp *.gif *.png *.ico *.tif *.tiff *.tga *.pcx)",
    "BMP Files (*.bmp)", "JPG Files (*.jpg *.jpeg)", "GIF Files (*.gif)", "PCX Files (*.pcx)", "PNG Files (*.png)",
    "ICO Files (*.ico)", "TIF Files (*.tif *.tiff)", "TGA Files (*.tga)", "WebP Files (*.webp)",
    "AVIF Files (*.avif)", "HEIF Files (*.heic *.heif)", "JPEG XL Files (*.jxl)",
    "All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.ico *.tif *.tiff *.tga *.pcx *.webp *.avif *.heic *.heif *.jxl)",
]
CHOOSER = "org.freedesktop.portal.FileChooser"
BACK_END_CHOOSER = "org.freedesktop.impl.portal.FileChooser"


class ChooserCalls:
    """Every call to the portal's file chooser and to its back end's, seen on the bus as a
    monitor sees them (the bus allows it to any connection of the same user)."""

    def __init__(self, address):
        from gi.repository import Gio, GLib
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.method_call = Gio.DBusMessageType.METHOD_CALL
        self.calls = []
        self.destinations = []
        self.lock = threading.Lock()
        self.connection.add_filter(self._seen)
        rules = [f"type='method_call',interface='{name}'" for name in (CHOOSER, BACK_END_CHOOSER)]
        self.connection.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
                                  "BecomeMonitor", GLib.Variant("(asu)", (rules, 0)), None,
                                  Gio.DBusCallFlags.NONE, 5000, None)

    def _seen(self, connection, message, incoming):
        if message.get_interface() in (CHOOSER, BACK_END_CHOOSER):
            with self.lock:
                self.calls.append((message.get_interface(), message.get_member(), message.get_body().unpack()))
                self.destinations.append(message.get_destination())
        # A monitor must send nothing: a call left to GDBus would be answered, and the bus would
        # drop the connection for it.
        return None if incoming and message.get_message_type() == self.method_call else message

    def first(self, interface, member):
        with self.lock:
            return next((body for i, m, body in self.calls if (i, m) == (interface, member)), None)

    def close(self):
        if not self.connection.is_closed():
            self.connection.close_sync(None)


class PortalChecks:
    """What the program asks of a real portal on any display; a subclass starts the session."""

    def setUp(self):
        super().setUp()
        try:
            self.start_desktop()
        except BaseException:  # no tearDown follows a failed setUp: the session must not outlive it
            if getattr(self, "session", None):
                self.session.end()
            raise

    def start_desktop(self):
        self.start_session()
        # The bus starts the portal and its back end, which must find the display.
        if "WAYLAND_DISPLAY" in self.home.env:
            subprocess.run(["dbus-update-activation-environment", "WAYLAND_DISPLAY"], env=self.home.env, check=True,
                           capture_output=True)
        self.monitor = ChooserCalls(self.home.env["DBUS_SESSION_BUS_ADDRESS"])
        self.pictures = os.path.join(self.home.root, "Pictures")
        os.makedirs(self.pictures)
        self.home.env["XDG_PICTURES_DIR"] = self.pictures
        # Named in capitals, as cameras name their files: the filters still offer it.
        self.picture = os.path.join(self.pictures, "Sunset.JPG")
        subprocess.run(["convert-im6.q16", "-size", "64x48", "xc:orange", "jpg:" + self.picture], check=True)

    def tearDown(self):
        self.monitor.close()
        super().tearDown()

    def list_ini(self):
        with open(os.path.join(self.home.program_dir, "list.ini"), "rb") as f:
            return f.read()

    def expect_the_programs_request(self):
        """The portal was asked for the program's dialog, and handed it on to its back end."""
        parent, title, options = wait_until("the call to the portal", lambda: self.monitor.first(CHOOSER, "OpenFile"))
        self.assertEqual(title, "Select Images")
        self.assertTrue(options["multiple"])
        self.assertEqual([name for name, _ in options["filters"]], FILTER_NAMES)
        self.assertEqual(options["current_filter"], options["filters"][0])
        bmp = dict(options["filters"])["BMP Files (*.bmp)"]
        self.assertEqual(bmp, [(0, "*.[bB][mM][pP]")], "matched regardless of case")
        self.assertEqual(bytes(options["current_folder"]), self.pictures.encode() + b"\0")
        forwarded = wait_until("the portal's call to its back end",
                               lambda: self.monitor.first(BACK_END_CHOOSER, "OpenFile"))
        self.assertEqual(forwarded[4]["filters"], options["filters"], "the same filters, in the same order")
        return parent


class X11PortalTest(PortalChecks, E2ETest):
    """The whole way through, on Xvfb: X11 keys reach GTK's dialog as a keyboard's would."""

    def start_session(self):
        self.session = Session(self.home)
        self.session.start_bus()

    def portal_window(self, program, title):
        """A window titled `title` of another process (the portal's back end)."""
        for wid in xdotool("search", "--onlyvisible", "--name", f"^{title}$"):
            if xdotool("getwindowpid", wid) != [str(program.pid)]:
                return wid
        return None

    def open_insert(self):
        write_program_files(self.home, ["/p/a.jpg"])
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+i")
        dialog = wait_until("the portal's Select Images dialog", lambda: self.portal_window(program, "Select Images"),
                            30)
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
        time.sleep(0.5)
        return program, wid, dialog

    def test_the_path_typed_into_the_portals_dialog_reaches_the_list(self):
        program, wid, dialog = self.open_insert()
        type_text("/")  # opens the dialog's location field, as for a user
        time.sleep(0.5)
        type_text(self.picture[1:])
        time.sleep(0.5)
        key("Return")
        wait_until("the picture in the list", lambda: self.list_ini() == b"/p/a.jpg\r\n" + self.picture.encode() + b"\r\n",
                   10)
        self.assertIsNone(self.portal_window(program, "Select Images"), "the dialog closed")
        parent = self.expect_the_programs_request()
        self.assertEqual(parent, f"x11:{int(wid):x}", "the dialog belongs to the program's window")

    def test_the_window_waits_for_the_portals_dialog_and_a_cancel_adds_nothing(self):
        program, wid, dialog = self.open_insert()
        program.press(wid, "alt+i")  # modal: the program's window takes no command meanwhile
        time.sleep(1)
        with self.monitor.lock:
            self.assertEqual([m for _, m, _ in self.monitor.calls].count("OpenFile"), 2, "one call, handed on once")
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
        key("Escape")
        wait_until("the dialog closed", lambda: not self.portal_window(program, "Select Images"), 10)
        time.sleep(1.5)  # a change would be in the file within a second
        self.assertEqual(self.list_ini(), b"/p/a.jpg\r\n")
        self.assertEqual(program.windows(), [wid], "no dialog of Qt's stands in")

    def save_list(self, program, wid, path):
        """Save List from the menu bar by keyboard, and `path` typed into the portal's dialog."""
        program.press(wid, "F10")
        key("Down", "Return")
        dialog = wait_until("the portal's Save Image List dialog",
                            lambda: self.portal_window(program, "Save Image List"), 30)
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
        time.sleep(0.5)
        key("ctrl+a")
        type_text(path)
        time.sleep(0.5)
        key("Return")
        wait_until("the dialog closed", lambda: not self.portal_window(program, "Save Image List"), 10)

    def test_a_list_saved_through_the_portal_and_the_next_run_saves_where_it_went(self):
        lists = os.path.join(self.home.root, "lists")
        os.makedirs(lists)
        write_program_files(self.home, ["/p/a.jpg"])
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        self.save_list(program, wid, os.path.join(lists, "mine.trv"))
        wait_until("the saved list", lambda: os.path.exists(os.path.join(lists, "mine.trv")))
        with open(os.path.join(lists, "mine.trv"), "rb") as f:
            self.assertEqual(f.read(), b"/p/a.jpg\r\n")
        program.kill()

        program = self.start()
        wid = program.wait_for_window("Trevanic")
        self.save_list(program, wid, os.path.join(lists, "other.trv"))
        saves = [body for i, m, body in self.monitor.calls if (i, m) == (CHOOSER, "SaveFile")]
        self.assertEqual([title for _, title, _ in saves], ["Save Image List"] * 2)
        self.assertEqual([name for name, _ in saves[0][2]["filters"]], ["Image List Files (*.trv)"])
        self.assertEqual([bytes(options["current_folder"]) for _, _, options in saves],
                         [self.home.program_dir.encode() + b"\0", lists.encode() + b"\0"],
                         "first in the program folder, then where the last list went")


class SwayPortalTest(PortalChecks, E2ETest):
    """On Wayland without X11: the portal's dialog is the back end's own window. (The GTK dialog
    there takes typed text from wtype's virtual keyboard but not Return, so the pick is made on X11.)"""

    def start_session(self):
        self.session = wayland_session.Sway(self.home)
        self.session.start()

    def test_insert_opens_the_portals_dialog(self):
        write_program_files(self.home, [])
        program = self.start()
        self.session.wait_for_windows(1)
        self.session.type_keys("-M", "alt", "i", "-m", "alt")
        dialog = wait_until("the portal's Select Images dialog", lambda: next(
            (n for n in self.session.nodes() if n.get("name") == "Select Images" and n.get("visible")), None), 30)
        self.assertNotEqual(dialog.get("pid"), program.pid)
        self.assertTrue(dialog.get("app_id", "").startswith("xdg-desktop-portal-"), dialog.get("app_id"))
        self.assertEqual(self.expect_the_programs_request(), "", "a Wayland window cannot be named to the portal")
        time.sleep(1)  # drawn
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.session.screen().save(os.path.join(ARTIFACTS, "wayland-portal-insert.png"))
        self.assertTrue(program.running())



class GnomeWithItsPortal(wayland_session.Gnome):
    trusted_names = ["org.gnome.Screenshot"]


class GnomePortalTest(PortalChecks, E2ETest):
    """GNOME's own portal back end, under GNOME's headless shell without X11. Mutter offers clients
    no virtual keyboard: its remote-desktop service types the keys, as a remote user's would reach
    the window."""

    def start_session(self):
        self.session = GnomeWithItsPortal(self.home)
        self.session.start()

    def press(self, *keysyms):
        """Presses the keys together, then lets them go: by keysym, for any character of a path."""
        for keysym in keysyms:
            self.session.remote_call("NotifyKeyboardKeysym", "(ub)", (keysym, True))
            time.sleep(0.1)
        for keysym in reversed(keysyms):
            self.session.remote_call("NotifyKeyboardKeysym", "(ub)", (keysym, False))
            time.sleep(0.1)

    def test_insert_through_gnomes_portal(self):
        for name, colour in (("Harbour.png", "teal"), ("Forest.webp", "green")):  # the second is no "Image File"
            subprocess.run(["convert-im6.q16", "-size", "64x48", "xc:" + colour, os.path.join(self.pictures, name)],
                           check=True)
        write_program_files(self.home, [])
        background = self.session.pixel((640, 400))
        program = self.start()
        wait_until("the window drawn", lambda: self.session.pixel((640, 400)) != background, 20, interval=0.2)
        time.sleep(1)  # focused
        self.press(0xffe9, ord("i"))  # Alt+I
        back_end = wait_until("the portal's call to its back end", lambda: next(
            (to for (i, m, _), to in zip(self.monitor.calls, self.monitor.destinations)
             if (i, m) == (BACK_END_CHOOSER, "OpenFile")), None), 30)
        owner = self.session.gdbus("-d", "org.freedesktop.DBus", "-o", "/org/freedesktop/DBus", "-m",
                                   "org.freedesktop.DBus.GetNameOwner", "org.freedesktop.impl.portal.desktop.gnome")
        self.assertIn(f"'{back_end}'", owner, "GNOME's own back end serves it")
        time.sleep(3)  # drawn
        for ch in "~/Pictures/":  # the dialog's location field, then its folder
            self.press(ord(ch))
        self.press(0xff0d)
        time.sleep(2)
        os.makedirs(ARTIFACTS, exist_ok=True)
        self.session.screen().save(os.path.join(ARTIFACTS, "wayland-portal-insert-gnome.png"))
        for ch in self.picture:  # the location field again, now with the whole path
            self.press(ord(ch))
        time.sleep(0.5)
        self.press(0xff0d)
        wait_until("the picture in the list", lambda: self.list_ini() == self.picture.encode() + b"\r\n", 10)
        self.assertEqual(self.expect_the_programs_request(), "", "a Wayland window cannot be named to the portal")
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
