"""Nothing the user did is lost when the program cannot save at its end: a change of the list or
of a setting is in its file within a second, whether the program is then killed or its X server
goes away."""

import os
import signal
import subprocess
import time
import unittest

from harness import Dialog, E2ETest

LIST = b"/p/a.jpg\r\n/p/b.jpg\r\n/p/c.jpg\r\n"


def ini_values(content):
    """The eight numbers of an ini.ini, in order."""
    fields = [line.split(b"=")[-1].split(b"\0")[0].strip() for line in content.split(b"\r\n") if b"=" in line]
    return [int(v) for v in fields]


class OwnXServer:
    """An X server of the test's own, to be ended under the program; the shared one stays."""

    def __init__(self):
        readable, writable = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-screen", "0", "1280x800x24",
                                         "-nolisten", "tcp"], pass_fds=(writable,), stderr=subprocess.DEVNULL)
        os.close(writable)
        with os.fdopen(readable) as numbers:
            self.display = ":" + numbers.readline().strip()

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class WriteThroughTest(E2ETest):
    def setUp(self):
        super().setUp()
        os.makedirs(self.home.program_dir)
        self.list_ini = os.path.join(self.home.program_dir, "list.ini")
        self.ini = os.path.join(self.home.program_dir, "ini.ini")
        with open(self.list_ini, "wb") as f:
            f.write(LIST)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_clear_then_sigkill_leaves_the_list_empty(self):
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+f")  # Clear File List
        time.sleep(2)
        program.process.send_signal(signal.SIGKILL)
        self.assertEqual(program.wait_exit(), -signal.SIGKILL)
        self.assertEqual(self.read(self.list_ini), b"")

    def test_clear_then_the_x_server_ends_leaves_the_list_empty(self):
        server = OwnXServer()
        shared = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = self.home.env["DISPLAY"] = server.display
        try:
            program = self.start()
            wid = program.wait_for_window("Trevanic")
            program.press(wid, "alt+f")
            time.sleep(2)
            server.end()
            program.wait_exit()
        finally:
            server.end()
            if shared is None:
                os.environ.pop("DISPLAY", None)
            else:
                os.environ["DISPLAY"] = shared
        self.assertFalse(program.running())
        self.assertEqual(self.read(self.list_ini), b"")

    def test_a_mode_clicked_then_sigkill_keeps_the_mode(self):
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        self.assertEqual(ini_values(self.read(self.ini))[6], 2, "the default mode, No Delay, at first")
        program.click(wid, *Dialog(wid).at(264, 131))  # "Change the" / "Wallpaper Every Time You Log In"
        time.sleep(2)
        program.process.send_signal(signal.SIGKILL)
        self.assertEqual(program.wait_exit(), -signal.SIGKILL)
        self.assertEqual(ini_values(self.read(self.ini))[6], 1)
        self.assertEqual(self.read(self.list_ini), LIST, "the list as it was")


if __name__ == "__main__":
    unittest.main()
