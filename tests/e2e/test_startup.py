"""Starting the program: one copy per session, its window, and how it ends."""

import os
import unittest

from harness import E2ETest, screenshot, wait_until


class StartupTest(E2ETest):
    def test_first_start_shows_the_window_and_an_empty_log(self):
        first = self.start()
        wid = first.wait_for_window("Trevanic")
        log = os.path.join(self.home.program_dir, "log.txt")
        wait_until("log.txt", lambda: os.path.exists(log))
        self.assertEqual(os.path.getsize(log), 0)
        for name in ("ini.ini", "list.ini"):
            self.assertTrue(os.path.exists(os.path.join(self.home.program_dir, name)), name)
        screenshot(wid, "main-window.png")

    def test_second_copy_says_so_and_ends_with_status_zero(self):
        first = self.start()
        first.wait_for_window("Trevanic")

        second = self.start()
        box = second.wait_for_window("Trevanic")
        self.assertTrue(second.running(), "the second copy waits for the box to be answered")
        second.press(box, "Return")
        self.assertEqual(second.wait_exit(), 0)
        self.assertTrue(first.running(), "the first copy goes on")

    def test_escape_ends_the_program(self):
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_log_is_emptied_at_every_start(self):
        program = self.start()
        program.wait_for_window("Trevanic")
        program.kill()
        log = os.path.join(self.home.program_dir, "log.txt")
        with open(log, "wb") as f:
            f.write(b"Wallpaper succesfuly : /old/run.jpg\n")
        again = self.start()
        again.wait_for_window("Trevanic")
        wait_until("log.txt emptied", lambda: os.path.getsize(log) == 0)


    def test_an_unusable_program_folder_is_said_and_nothing_else_touched(self):
        # The packager's machine settings name a program folder that cannot be made.
        blocker = os.path.join(self.home.root, "not a folder")
        with open(blocker, "w") as f:
            f.write("x")
        machine = os.path.join(self.home.env["XDG_CONFIG_DIRS"], "trevanic")
        os.makedirs(machine)
        with open(os.path.join(machine, "machine.reg"), "w") as f:
            f.write("Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Orvellan\\Trevanic\\Settings]\n"
                    f'"Path"="{blocker}/trevanic"\n')
        elsewhere = os.path.join(self.home.root, "somebody's work")
        os.makedirs(elsewhere)
        for name in ("log.txt", "list.ini"):
            with open(os.path.join(elsewhere, name), "w") as f:
                f.write("keep me\n")

        program = self.start(cwd=elsewhere)
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)
        for name in ("log.txt", "list.ini"):
            with open(os.path.join(elsewhere, name)) as f:
                self.assertEqual(f.read(), "keep me\n", name)


if __name__ == "__main__":
    unittest.main()
