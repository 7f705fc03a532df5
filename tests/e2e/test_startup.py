"""Starting the program: one copy per session, its window, and how it ends."""

import os
import signal
import struct
import subprocess
import time
import unittest

from harness import BINARY, E2ETest, screenshot, wait_until

KIT = os.environ.get("TREVANIC_KIT", "trevanic-kit")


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

    def test_without_a_display_it_says_so_and_ends_with_status_one(self):
        cases = [
            ("no display at all", {"DISPLAY": None, "WAYLAND_DISPLAY": None},
             "Trevanic needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set"),
            ("a display nobody serves", {"DISPLAY": ":59999", "WAYLAND_DISPLAY": None},
             "Trevanic cannot open the display :59999"),
        ]
        for name, changes, message in cases:
            with self.subTest(name):
                env = dict(self.home.env)
                env.pop("QT_QPA_PLATFORM", None)
                for key, value in changes.items():
                    if value is None:
                        env.pop(key, None)
                    else:
                        env[key] = value
                result = subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.strip(), message)

    def test_a_wayland_display_nobody_serves_gives_way_to_the_x_display(self):
        self.home.env.pop("QT_QPA_PLATFORM", None)
        # A Wayland log-in's variables left behind, as in a terminal multiplexer that outlived it.
        self.home.env.update(XDG_SESSION_TYPE="wayland", WAYLAND_DISPLAY="wayland-nobody")
        program = self.start()
        program.wait_for_window("Trevanic")

    def test_one_copy_even_when_the_runtime_folder_is_someone_elses(self):
        # A runtime folder of another user (nobody) is not ours to lock in; the lock moves
        # to our own cache folder, and a second copy is still refused.
        runtime = self.home.env["XDG_RUNTIME_DIR"]
        os.chown(runtime, 65534, 65534)
        first = self.start()
        first.wait_for_window("Trevanic")
        second = self.start()
        box = second.wait_for_window("Trevanic")
        second.press(box, "Return")
        self.assertEqual(second.wait_exit(), 0)
        self.assertTrue(first.running())
        lock = os.path.join(self.home.env["XDG_CACHE_HOME"], "trevanic", "something_unique_to_the_system.lock")
        self.assertTrue(os.path.exists(lock), "the lock is in our own cache folder")

    def test_what_a_killed_conversion_left_is_removed_at_the_next_start(self):
        # A large bitmap keeps the converter busy long enough to be killed mid-write.
        os.makedirs(self.home.program_dir)
        big = os.path.join(self.home.root, "big.bmp")
        width, height = 6000, 4000
        with open(big, "wb") as f:
            f.write(b"BM" + struct.pack("<IHHI", 54 + width * height * 3, 0, 0, 54))
            f.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0))
            f.truncate(54 + width * height * 3)
        unrelated = os.path.join(self.home.program_dir, "notes.trevanic-draft.tmp")
        with open(unrelated, "w") as f:
            f.write("mine")

        def left_behind():
            return [n for n in os.listdir(self.home.program_dir) if ".trevanic-" in n and n.startswith(".")]

        for _ in range(5):  # the kill must land while the temporary exists
            kit = subprocess.Popen([KIT, "convert", big, os.path.join(self.home.program_dir, "wallpaper.bmp")])
            wait_until("the converter's temporary", lambda: left_behind() or kit.poll() is not None, interval=0.002)
            kit.kill()
            kit.wait()
            if left_behind():
                break
        self.assertTrue(left_behind(), "no kill landed mid-write")

        program = self.start()
        program.wait_for_window("Trevanic")
        wait_until("the leftover removed", lambda: not left_behind())
        with open(unrelated) as f:
            self.assertEqual(f.read(), "mine")

    def test_log_off_keeps_the_list_and_leaves_the_settings_as_saved(self):
        # Log-off and shutdown end the program with a signal; its window is never closed.
        for signal_number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(signal_number).name):
                os.makedirs(self.home.program_dir, exist_ok=True)
                list_ini = os.path.join(self.home.program_dir, "list.ini")
                ini = os.path.join(self.home.program_dir, "ini.ini")
                with open(list_ini, "wb") as f:
                    f.write(b"/p/a.jpg\r\n/p/b.jpg\r\n")
                settings = (b"Seconds=0\0     \r\nMinutes=10\0    \r\nHours=0\0     \r\nTimerRunning=1\0     \r\n"
                            b"ListPosition=0\0     \r\nElapsed=30\0    \r\nMode=0\0     \r\nCloseAfter=0\0     \r\n")
                with open(ini, "wb") as f:
                    f.write(settings)
                program = self.start()
                wid = program.wait_for_window("Trevanic")
                program.press(wid, "alt+d")  # deletes the selected first entry
                time.sleep(0.3)
                program.process.send_signal(signal_number)
                self.assertEqual(program.wait_exit(), -signal_number)
                with open(list_ini, "rb") as f:
                    self.assertEqual(f.read(), b"/p/b.jpg\r\n", "the change made during the run is kept")
                with open(ini, "rb") as f:
                    self.assertEqual(f.read(), settings, "the countdown resumes from its last save")

    def test_a_read_only_program_folder_keeps_its_files_and_the_program_still_closes(self):
        nobody = 65534
        os.makedirs(self.home.program_dir)
        files = {"ini.ini": b"Seconds=5\0     \r\nMinutes=10\0    \r\nHours=0\0     \r\nTimerRunning=0\0     \r\n"
                            b"ListPosition=0\0     \r\nElapsed=0\0     \r\nMode=1\0     \r\nCloseAfter=0\0     \r\n",
                 "list.ini": b"/p/a.jpg\r\n/p/b.jpg\r\n"}
        for name, content in files.items():
            with open(os.path.join(self.home.program_dir, name), "wb") as f:
                f.write(content)
        for folder, _, names in os.walk(self.home.root):
            for path in [folder, *(os.path.join(folder, n) for n in names)]:
                os.chown(path, nobody, nobody)
        os.chmod(self.home.program_dir, 0o555)

        program = self.start(uid=nobody)
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+d")  # a change to the list that cannot be kept
        program.press(wid, "Escape")
        box = wait_until("the message that says what was not saved",
                         lambda: next((w for w in program.windows() if w != wid), None))
        screenshot(box, "not-saved.png")
        program.press(box, "Return")
        self.assertEqual(program.wait_exit(), 0)
        for name, content in files.items():
            with open(os.path.join(self.home.program_dir, name), "rb") as f:
                self.assertEqual(f.read(), content, name)
        os.chmod(self.home.program_dir, 0o755)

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
