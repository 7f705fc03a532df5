"""The program installed under a prefix of its own, and the desktop finding what it needs there: the
log-on entry the installed program writes names an icon that GTK's own lookup, as gtk-launch and the
panels use it, finds in the installed icon theme; the metainfo and the manual pages carry the release
date of the changelog."""

import email.utils
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from harness import E2ETest, wait_until
from test_countdown import write_program_files

BUILD = os.environ.get("TREVANIC_BUILD_DIR", "")
CHANGELOG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "debian", "changelog")

# Debian's Python has the GObject bindings; GTK 3 looks the icon up as desktops do.
ICON_OF_ENTRY = """
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gio, Gtk
entry, icons = sys.argv[1], sys.argv[2:]
theme = Gtk.IconTheme.new()
theme.set_search_path(icons)
found = theme.lookup_by_gicon(Gio.DesktopAppInfo.new_from_filename(entry).get_icon(), 48, 0)
print(found.get_filename() if found else "")
"""


@unittest.skipUnless(BUILD, "TREVANIC_BUILD_DIR names no build to install")
class InstalledTest(E2ETest):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="trevanic-install-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_the_log_on_entry_names_an_icon_of_the_installed_theme(self):
        write_program_files(self.home, [], Mode=0)  # the interval mode registers at every start
        self.home.env["XDG_DATA_DIRS"] = os.path.join(self.prefix, "share") + ":/usr/share"
        program = self.start(binary=os.path.join(self.prefix, "bin", "trevanic"))
        program.wait_for_window("Trevanic")
        entry = os.path.join(self.home.env["XDG_CONFIG_HOME"], "autostart", "trevanic-wallpaper.desktop")
        wait_until("the log-on entry", lambda: os.path.exists(entry))
        icons = os.path.join(self.prefix, "share", "icons")
        found = subprocess.run(["/usr/bin/python3", "-c", ICON_OF_ENTRY, entry, icons, "/usr/share/icons"],
                               capture_output=True, text=True, env=self.home.env)
        self.assertEqual(found.returncode, 0, found.stderr)
        with open(entry) as f:
            self.assertTrue(found.stdout.startswith(icons + "/hicolor/"),
                            f"the icon is not the installed one: {found.stdout!r}\n{f.read()}")

    def test_the_metainfo_and_the_manual_pages_carry_the_changelogs_date(self):
        with open(CHANGELOG) as f:
            trailer = next(line for line in f if line.startswith(" -- "))
        date = email.utils.parsedate_to_datetime(trailer.split(">", 1)[1].strip()).strftime("%Y-%m-%d")
        share = os.path.join(self.prefix, "share")
        with open(os.path.join(share, "metainfo", "com.orvellan.Trevanic.metainfo.xml")) as f:
            self.assertRegex(f.read(), rf'<release version="[^"]+" date="{date}"')
        for page in ("trevanic", "trevanic-kit"):
            path = os.path.join(share, "man", "man1", page + ".1")
            opener = gzip.open if not os.path.exists(path) else open
            with opener(path if os.path.exists(path) else path + ".gz", "rt") as f:
                self.assertRegex(f.readline(), rf'^\.TH \S+ 1 "{re.escape(date)}"', page)


if __name__ == "__main__":
    unittest.main()
