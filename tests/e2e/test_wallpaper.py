"""Building a list and setting a wallpaper, as a user does it: the file dialog by
keyboard, a click in the list, the button's mnemonic, and the real bare-X11 desktop."""

import os
import subprocess
import unittest

from harness import Dialog, E2ETest, close_to, key, read_file, root_pixel, status_field, type_text, wait_until

COLOURS = {"red.png": (220, 30, 30), "green.png": (30, 200, 60), "blue.png": (40, 60, 220)}


def make_picture(path, rgb):
    subprocess.run(["convert", "-size", "64x48", f"xc:rgb{rgb}", path], check=True)


class WallpaperTest(E2ETest):
    def setUp(self):
        super().setUp()
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        # Qt's own dialog is the one driven here: a bus that is not there offers no file-chooser portal
        # (test_portal drives the portal's dialog).
        self.home.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.home.root, "no-bus")
        self.pics = os.path.join(self.home.root, "my pictures")
        os.makedirs(self.pics)
        for name, rgb in COLOURS.items():
            make_picture(os.path.join(self.pics, name), rgb)

    def test_insert_set_and_keep_the_list(self):
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        dialog = Dialog(wid)
        # One pick at a time, by full name: the order of several names typed at once is the
        # dialog's to decide (the ui tests hold the list to it).
        # The dialog's window is gone before its modality ends and the picture is listed; a key or a
        # click meanwhile is lost. The list's file, written within a second of each change, shows that end.
        list_ini = os.path.join(self.home.program_dir, "list.ini")
        names = ("red.png", "green.png", "blue.png")
        for count, name in enumerate(names, 1):
            program.press(wid, "alt+i")
            chooser = program.wait_for_window("Select Images")
            type_text(os.path.join(self.pics, name))
            key("Return")
            wait_until("the file dialog to close", lambda: chooser not in program.windows())
            listed = "".join(f"{self.pics}/{n}\r\n" for n in names[:count]).encode()
            wait_until(f"{count} pictures listed", lambda: read_file(list_ini) == listed)

        # Second entry: a click on the list, then Home and Down.
        program.click(wid, *dialog.at(100, 20))
        program.press(wid, "Home")  # press() gives the window the X focus first, which a closing
        program.press(wid, "Down")  # dialog may not have handed back yet
        program.press(wid, "alt+w")
        green = os.path.join(self.pics, "green.png")
        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("the log line", lambda: os.path.getsize(log) > 0)
        with open(log, "rb") as f:
            self.assertEqual(f.read(), f"Wallpaper succesfuly : {green}\n".encode())
        self.assertTrue(close_to(root_pixel(1000, 600), COLOURS["green.png"]), root_pixel(1000, 600))
        self.assertTrue(close_to(root_pixel(1275, 795), COLOURS["green.png"]), "stretched to the corner")
        self.assertEqual(status_field(program, dialog), f"Wallpaper succesfuly : {green}")

        # The file goes away: the next attempt says so and the desktop stays as it was.
        os.remove(green)
        program.press(wid, "alt+w")
        wait_until("the second log line", lambda: read_file(log).count(b"\n") == 2)
        with open(log, "rb") as f:
            self.assertEqual(f.read().splitlines()[1], f"File not found : {green}".encode())
        self.assertTrue(close_to(root_pixel(1000, 600), COLOURS["green.png"]))
        self.assertEqual(status_field(program, dialog), f"File not found : {green}")

        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)
        self.assertEqual(read_file(list_ini), listed)

        again = self.start()
        again.wait_for_window("Trevanic")
        wait_until("log.txt emptied", lambda: os.path.getsize(log) == 0)
        self.assertEqual(read_file(list_ini), listed)

    def test_a_hand_written_list_and_a_fifo_in_it(self):
        # list.ini as an editor or `echo >>` leaves it: LF endings, none after the last line.
        red, blue = (os.path.join(self.pics, n) for n in ("red.png", "blue.png"))
        fifo = os.path.join(self.pics, "pipe.jpg")
        os.mkfifo(fifo)
        os.makedirs(self.home.program_dir)
        list_ini = os.path.join(self.home.program_dir, "list.ini")
        with open(list_ini, "wb") as f:
            f.write(f"{red}\n{fifo}\n{blue}".encode())

        program = self.start()
        wid = program.wait_for_window("Trevanic")
        dialog = Dialog(wid)
        program.click(wid, *dialog.at(100, 20))
        program.press(wid, "Home")
        program.press(wid, "Down")
        program.press(wid, "alt+w")
        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("the FIFO's status line", lambda: os.path.getsize(log) > 0, timeout=1.0)
        with open(log, "rb") as f:
            line = f.read().decode()
        self.assertTrue(line.startswith(f"Wallpaper not changed, image not converted : {fifo} ("), line)
        self.assertIn("not a regular file", line)
        # Still answering: the next item is set at once.
        program.press(wid, "Down")
        program.press(wid, "alt+w")
        wait_until("the second line", lambda: read_file(log).count(b"\n") == 2)
        self.assertTrue(close_to(root_pixel(1000, 600), COLOURS["blue.png"]), root_pixel(1000, 600))

        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)
        with open(list_ini, "rb") as f:
            self.assertEqual(f.read(), f"{red}\r\n{fifo}\r\n{blue}\r\n".encode(), "every item kept")

    def test_settings_come_back_after_a_restart(self):
        os.makedirs(self.home.program_dir)
        with open(os.path.join(self.home.program_dir, "list.ini"), "wb") as f:
            f.write("".join(f"{self.pics}/{n}\r\n" for n in COLOURS).encode())
        ini = os.path.join(self.home.program_dir, "ini.ini")
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        with open(ini, "rb") as f:
            length = len(f.read())
        dialog = Dialog(wid)
        program.click(wid, *dialog.at(264, 131))  # "Change the" / "Wallpaper Every Time You Log In"
        program.click(wid, *dialog.at(366, 131))  # "Close Program After"
        program.click(wid, *dialog.at(100, 20))
        program.press(wid, "Home")
        program.press(wid, "Down")
        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)

        def saved():
            with open(ini, "rb") as f:
                content = f.read()
            fields = [line.split(b"=")[-1].split(b"\0")[0].strip() for line in content.split(b"\r\n") if b"=" in line]
            return content, [int(v) for v in fields]

        content, values = saved()
        self.assertEqual(len(content), length, "ini.ini keeps its length")
        self.assertEqual([line.split(b"=")[0] for line in content.split(b"\r\n") if b"=" in line],
                         [b"Seconds", b"Minutes", b"Hours", b"TimerRunning", b"ListPosition", b"Elapsed", b"Mode",
                          b"CloseAfter"], "and its labels")
        self.assertEqual(values, [0, 10, 0, 0, 1, 0, 1, 1], "every-start mode, close after, second entry")

        again = self.start()
        wid = again.wait_for_window("Trevanic")
        again.press(wid, "Escape")
        self.assertEqual(again.wait_exit(), 0)
        self.assertEqual(saved(), (content, values), "read at start, written back the same at the end")


if __name__ == "__main__":
    unittest.main()
