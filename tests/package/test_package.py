"""The Debian package as a user meets it: lintian has nothing to say, every file a user needs is in it,
the manual pages render, the metainfo and desktop entry are valid and the versions agree; installed with
apt, /usr/bin/trevanic shows its window, opens its help page from /usr/share and names itself in the
log-on entry; a purge leaves none of its files behind."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from harness import Dialog, E2ETest, key, stand_in_handler, wait_until  # noqa: E402
from test_installed import ICON_OF_ENTRY  # noqa: E402

DEB = os.environ.get("TREVANIC_DEB", "")
VERSION = os.environ.get("TREVANIC_VERSION", "")
APP_ID = os.environ.get("TREVANIC_APP_ID", "")
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this test: no package was built


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, **kwargs)


class PackageContents(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="trevanic-deb-")
        subprocess.run(["dpkg-deb", "-x", DEB, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def path(self, relative):
        return os.path.join(self.root, relative.lstrip("/"))

    def test_lintian_reports_no_error_and_no_warning(self):
        result = run("lintian", "--display-level", ">=warning", DEB)
        tags = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(tags, [], result.stdout + result.stderr)

    def test_holds_what_a_user_needs(self):
        wanted = ["/usr/bin/trevanic", "/usr/bin/trevanic-kit", "/usr/share/trevanic/TrevanicHelp.html",
                  f"/usr/share/applications/{APP_ID}.desktop", f"/usr/share/metainfo/{APP_ID}.metainfo.xml",
                  f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                  "/usr/share/man/man1/trevanic.1.gz", "/usr/share/man/man1/trevanic-kit.1.gz",
                  f"/usr/share/dbus-1/interfaces/{APP_ID}.xml",
                  "/usr/share/doc/trevanic/copyright", "/usr/share/doc/trevanic/changelog.gz"]
        wanted += [f"/usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 22, 24, 32, 48, 64, 128, 256)]
        missing = [p for p in wanted if not os.path.isfile(self.path(p))]
        self.assertEqual(missing, [])
        for n in (16, 256):
            size = run("identify", "-format", "%wx%h", self.path(f"/usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png"))
            self.assertEqual(size.stdout, f"{n}x{n}")

    def test_depends_on_what_runs_the_window_and_its_viewers(self):
        depends = run("dpkg-deb", "-f", DEB, "Depends").stdout
        for package in ("qt6-wayland", "qt6-qpa-plugins", "libqt6svg6", "xdg-utils", "libqt6widgets6"):
            self.assertRegex(depends, rf"\b{re.escape(package)}\b")
        for test_only in ("xvfb", "libgtest", "python3", "imagemagick"):
            self.assertNotIn(test_only, depends)

    def test_depends_on_the_codec_libraries_it_opens_at_run_time(self):
        # They are named in the programs' read-only data, not in their dynamic section.
        depends = run("dpkg-deb", "-f", DEB, "Depends").stdout
        for program in ("trevanic", "trevanic-kit"):
            data = run("readelf", "--string-dump=.rodata", self.path(f"/usr/bin/{program}"), errors="replace").stdout
            sonames = sorted(set(re.findall(r"\b(lib[\w+-]+\.so\.[\d.]+)\b", data)))
            self.assertTrue(any(s.startswith("libheif.so.") for s in sonames), sonames)
            for soname in sonames:
                owner = run("dpkg-query", "--search", f"*/{soname}").stdout.split(":")[0]
                with self.subTest(program=program, soname=soname):
                    self.assertRegex(depends, rf"(^|, ){re.escape(owner)}\b")

    def test_manual_pages_render_without_warnings(self):
        for page, commands in (("trevanic", ["-c", "--help", "--version"]),
                               ("trevanic-kit", ["convert", "apply", "set", "blank", "which", "--version"])):
            with self.subTest(page):
                source = self.path(f"/usr/share/man/man1/{page}.1.gz")
                env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
                shown = run("man", "--warnings", "-l", source, env=env)
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertEqual(shown.stderr, "", "groff warned")
                text = re.sub(r".\x08", "", shown.stdout)
                for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "ENVIRONMENT", "EXIT STATUS",
                                "SEE ALSO", "TREVANIC_DESKTOP", "XDG_CONFIG_HOME", VERSION, *commands):
                    self.assertIn(section, text)
                self.assertEqual(run("lexgrog", source).returncode, 0)

    def test_metainfo_and_desktop_entry_are_valid(self):
        metainfo = self.path(f"/usr/share/metainfo/{APP_ID}.metainfo.xml")
        checked = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(metainfo) as f:
            text = f.read()
        self.assertIn(f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>", text)
        self.assertIn(f"<release version=\"{VERSION}\"", text)
        entry = self.path(f"/usr/share/applications/{APP_ID}.desktop")
        checked = run("desktop-file-validate", entry)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))

    def test_versions_agree(self):
        self.assertEqual(run("dpkg-deb", "-f", DEB, "Version").stdout.strip(), VERSION)
        for program in ("trevanic", "trevanic-kit"):
            shown = run(self.path(f"/usr/bin/{program}"), "--version", env={"PATH": "/usr/bin:/bin"})
            self.assertEqual((shown.returncode, shown.stdout), (0, f"{program} {VERSION}\n"))


class InstalledProgram(E2ETest):
    """apt installs the package on this machine, the program runs from /usr/bin, its log-on entry names an
    icon the package installed, and a purge removes it."""

    @classmethod
    def setUpClass(cls):
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        installed = run("apt-get", "install", "-y", "-q", "--no-install-recommends", os.path.abspath(DEB), env=env)
        if installed.returncode != 0:
            raise AssertionError("apt-get install failed:\n" + installed.stdout[-3000:] + installed.stderr)
        cls.files = [p for p in run("dpkg", "-L", "trevanic").stdout.splitlines()
                     if os.path.isfile(p) or os.path.islink(p)]

    @classmethod
    def tearDownClass(cls):
        purged = run("apt-get", "purge", "-y", "-q", "trevanic")
        left = [p for p in cls.files if os.path.lexists(p)]
        if purged.returncode != 0 or left or run("dpkg", "-s", "trevanic").returncode == 0:
            raise AssertionError(f"apt-get purge left {left}:\n{purged.stdout}{purged.stderr}")

    def test_shows_its_window_opens_help_from_usr_share_and_registers_itself(self):
        record = stand_in_handler(self.home, "text/html")
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        program.press(wid, "alt+h")  # Help, its first item "Help" highlighted
        key("Return")
        wait_until("the help page opened", lambda: os.path.exists(record) and os.path.getsize(record) > 0)
        with open(record) as f:
            self.assertEqual(os.path.realpath(f.read().strip()), "/usr/share/trevanic/TrevanicHelp.html")

        program.click(wid, *Dialog(wid).at(264, 133))  # "Change the" wallpaper at every log-on
        entry = os.path.join(self.home.env["XDG_CONFIG_HOME"], "autostart", "trevanic-wallpaper.desktop")
        wait_until("the log-on entry", lambda: os.path.exists(entry))
        with open(entry) as f:
            self.assertIn("Exec=/usr/bin/trevanic -c\n", f.read())
        icon = run("/usr/bin/python3", "-c", ICON_OF_ENTRY, entry, "/usr/share/icons", env=self.home.env)
        self.assertEqual(os.path.dirname(os.path.dirname(os.path.dirname(icon.stdout.strip()))),
                         "/usr/share/icons/hicolor", "the entry's icon is the one installed: " + icon.stdout + icon.stderr)
        program.press(wid, "Escape")
        self.assertEqual(program.wait_exit(), 0)

    def test_kit_reads_the_formats_whose_libraries_it_opens_when_needed(self):
        folder = tempfile.mkdtemp(prefix="trevanic-codecs-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        picture = os.path.join(folder, "p.png")
        subprocess.run(["convert", "-size", "24x16", "gradient:red-blue", picture], check=True)
        for name, encode in (("p.heic", ["heif-enc", picture, "-o"]), ("p.avif", ["avifenc", picture]),
                             ("p.jxl", ["cjxl", picture])):
            with self.subTest(name):
                made = os.path.join(folder, name)
                subprocess.run(encode + [made], check=True, capture_output=True)
                out = os.path.join(folder, name + ".bmp")
                converted = run("/usr/bin/trevanic-kit", "convert", made, out)
                self.assertEqual((converted.returncode, converted.stderr), (0, ""))
                self.assertEqual(run("identify", "-format", "%wx%h", out).stdout, "24x16")


if __name__ == "__main__":
    if not DEB:
        print("No package to check: scripts/package.sh builds one, and scripts/test.sh hands it over.")
        sys.exit(SKIPPED)
    unittest.main()
