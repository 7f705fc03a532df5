"""trevanic-kit as a user runs it: inputs and outputs that are not plain files are refused
with a reason before anything is read or replaced, and nothing waits for ever."""

import os
import stat
import struct
import subprocess
import tempfile
import unittest

KIT = os.environ.get("TREVANIC_KIT", "trevanic-kit")


def tiny_bmp(path):
    """A 2 x 2 24-bit bitmap: blue, green / red, white (bottom-up rows, padded to 4 bytes)."""
    rows = b"\x00\x00\xff\xff\xff\xff\x00\x00" + b"\xff\x00\x00\x00\xff\x00\x00\x00"
    header = b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


def kit(*args, env=None):
    return subprocess.run([KIT, *args], capture_output=True, text=True, timeout=20, env=env)


class KitTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="trevanic-kit-")
        self.root = self.dir.name
        self.photo = os.path.join(self.root, "photo.bmp")
        tiny_bmp(self.photo)
        self.fifo = os.path.join(self.root, "pipe")
        os.mkfifo(self.fifo)

    def tearDown(self):
        self.dir.cleanup()

    def test_outputs_that_are_not_a_bitmap_file_of_ours_are_refused(self):
        folder = os.path.join(self.root, "folder.bmp")
        os.mkdir(folder)
        link = os.path.join(self.root, "null.bmp")
        os.symlink("/dev/null", link)
        device = os.path.join(self.root, "full.bmp")
        os.mknod(device, stat.S_IFCHR | 0o666, os.makedev(1, 7))  # as /dev/full; the tests run as root
        cases = [
            ("a device", "/dev/full", 'must end in ".bmp"'),
            ("a device under a bitmap's name", device, "is not a regular file"),
            ("a FIFO", self.fifo + ".bmp", "is not a regular file"),
            ("a folder", folder, "is not a regular file"),
            ("a link to a device", link, "is not a regular file"),
            ("the input itself", self.photo, "is the image being converted"),
            ("a name that is not a bitmap's", os.path.join(self.root, "out.png"), 'must end in ".bmp"'),
        ]
        os.mkfifo(self.fifo + ".bmp")
        before = {path: os.lstat(path) for _, path, _ in cases if os.path.lexists(path)}
        with open(self.photo, "rb") as f:
            photo_bytes = f.read()
        for name, output, reason in cases:
            with self.subTest(name):
                result = kit("convert", self.photo, output)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(reason, result.stderr)
                if output in before:
                    now = os.lstat(output)
                    self.assertEqual((now.st_ino, stat.S_IFMT(now.st_mode)),
                                     (before[output].st_ino, stat.S_IFMT(before[output].st_mode)), "replaced")
                else:
                    self.assertFalse(os.path.lexists(output))
        with open(self.photo, "rb") as f:
            self.assertEqual(f.read(), photo_bytes)
        self.assertEqual(sorted(os.listdir(self.root)),
                         ["folder.bmp", "full.bmp", "null.bmp", "photo.bmp", "pipe", "pipe.bmp"], "no temporary left")

    def test_a_fifo_as_input_is_refused_at_once(self):
        cases = [
            ("convert", ["convert", self.fifo + ".jpg", os.path.join(self.root, "out.bmp")]),
            ("set", ["set", self.fifo]),
        ]
        os.mkfifo(self.fifo + ".jpg")
        env = dict(os.environ, TREVANIC_DESKTOP="x11")
        for name, args in cases:
            with self.subTest(name):
                result = kit(*args, env=env)  # a hang would time out
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("not a regular file", result.stderr)

    def test_help_prints_the_usage(self):
        for flag in ("--help", "-h"):
            with self.subTest(flag):
                result = kit(flag)
                self.assertEqual(result.returncode, 0)
                self.assertIn("trevanic-kit convert IMAGE OUT.bmp", result.stdout)
                self.assertIn("trevanic-kit apply IMAGE", result.stdout)


if __name__ == "__main__":
    unittest.main()
