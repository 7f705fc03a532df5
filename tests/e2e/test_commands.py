"""The menus and the commands that belong to no list or countdown, as a user meets them:
Tools > Options by keyboard with the real bare-X11 desktop, the About box, and the help page and
View Log File opening in the desktop's programs for HTML and plain text."""

import os
import struct
import subprocess
import unittest

from harness import (BINARY, Dialog, E2ETest, close_to, key, root_pixel, screenshot_when_drawn, stand_in_handler,
                     status_field, wait_until)

RED, BLUE = (220, 30, 30), (40, 60, 220)


def write_halves_bmp(path, width=64, height=48):
    """A 24-bit BMP: the left half red, the right half blue."""
    row = b"".join(bytes((c[2], c[1], c[0])) for c in [RED] * (width // 2) + [BLUE] * (width // 2))
    row += b"\0" * (-len(row) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


class CommandsTest(E2ETest):
    def setUp(self):
        super().setUp()
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        os.makedirs(self.home.program_dir)

    def test_options_tile_shows_the_picture_tiled(self):
        picture = os.path.join(self.home.root, "halves.bmp")
        write_halves_bmp(picture)
        with open(os.path.join(self.home.program_dir, "list.ini"), "wb") as f:
            f.write(f"{picture}\r\n".encode())
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        dialog = Dialog(wid)
        program.click(wid, *dialog.at(100, 20))
        program.press(wid, "Home")

        program.press(wid, "alt+t")  # Tools, its first item highlighted
        key("Return")
        options = program.wait_for_window("Options")
        program.press(options, "Tab")  # from OK past Cancel to the style
        key("Tab")
        key("Up")  # from the stored "Strech" to "Tile"
        screenshot_when_drawn(options, "options.png")
        key("Return")
        wait_until("the Options dialog to close", lambda: options not in program.windows())

        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("the log line", lambda: os.path.getsize(log) > 0)
        with open(log, "rb") as f:
            self.assertEqual(f.read(), f"Wallpaper succesfuly : {picture}\n".encode())
        with open(os.path.join(self.home.env["XDG_CONFIG_HOME"], "trevanic", "user.reg")) as f:
            hive = f.read()
        self.assertIn('"WallpaperStyle"="0"', hive)
        self.assertIn('"TileWallpaper"="1"', hive)
        # Tiled from the top-left corner: each tile seam has blue on its left and red on its right.
        for x in (64, 128, 1216):
            self.assertTrue(close_to(root_pixel(x - 1, 780), BLUE), (x - 1, root_pixel(x - 1, 780)))
            self.assertTrue(close_to(root_pixel(x, 780), RED), (x, root_pixel(x, 780)))

        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_about_opens_and_closes_with_return(self):
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+h")  # Help, its first item highlighted
        key("Down")
        key("Return")
        about = program.wait_for_window("About...")
        screenshot_when_drawn(about, "about.png")
        program.press(about, "Return")
        wait_until("the About box to close", lambda: about not in program.windows())
        self.assertTrue(program.running())
        self.assertIn(wid, program.windows(), "the main window stays")

        program.press(wid, "F10")  # the menu bar, then File > Exit from the keyboard
        key("Down", "Down", "Down", "Return")
        self.assertEqual(program.wait_exit(), 0)

    def stand_in_handler(self, mime_type):
        return stand_in_handler(self.home, mime_type)

    def wait_for_record(self, record):
        wait_until("the handler's record", lambda: os.path.exists(record) and os.path.getsize(record) > 0)
        with open(record) as f:
            return f.read()

    def test_view_log_starts_the_handler_with_the_logs_path(self):
        record = self.stand_in_handler("text/plain")
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("log.txt", lambda: os.path.exists(log))
        with open(log, "ab") as f:
            f.write(b"Wallpaper succesfuly : /pics/sea.jpg\n")
        dialog = Dialog(wid)
        program.click(wid, *dialog.at(193, 151))  # "View Log File"
        self.assertEqual(self.wait_for_record(record), log + "\n")

        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_help_opens_the_page_beside_the_program(self):
        record = self.stand_in_handler("text/html")
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+h")  # Help, its first item "Help" highlighted
        key("Return")
        page = os.path.join(os.path.dirname(os.path.realpath(BINARY)), "TrevanicHelp.html")
        self.assertEqual(self.wait_for_record(record), page + "\n")
        with open(page) as f:
            self.assertIn("trevanic-kit which", f.read())

        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_help_without_a_browser_says_why_on_the_status_line(self):
        # xdg-open as it answers where no program for web pages exists (status 3): a stand-in,
        # since whether the real one finds a browser depends on what the machine has installed.
        tools = os.path.join(self.home.root, "tools")
        os.makedirs(tools)
        opener = os.path.join(tools, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
        os.chmod(opener, 0o755)
        self.home.env["PATH"] = tools + os.pathsep + self.home.env["PATH"]
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+h")
        key("Return")
        dialog = Dialog(wid)
        want = "Help cannot be shown: no program for web pages was found (xdg-open ended with status 3)"
        wait_until("the reason on the status line", lambda: status_field(program, dialog) == want)
        self.assertTrue(program.running())

        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)



if __name__ == "__main__":
    unittest.main()
