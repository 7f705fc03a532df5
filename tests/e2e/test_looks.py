"""The window, Options and About as people see them under dark themes and on scaled screens: the real
binary under Xvfb, each theme realised as a Qt 6 program on Debian 12 meets it. Breeze Dark through
Qt's own KDE theme, which reads the colours of ~/.config/kdeglobals in a KDE session; Adwaita-dark
through Qt's GTK 3 theme (qt6-gtk-platformtheme) and GTK's settings.ini. Screenshots of each go to the
artifacts folder, for a person to look at (docs/access-*.png are these)."""

import os
import shutil
import subprocess
import unittest

from harness import E2ETest, key, screenshot_when_drawn, wait_until, window_geometry
from test_countdown import write_program_files


def breeze_dark(home):
    shutil.copy("/usr/share/color-schemes/BreezeDark.colors", os.path.join(home.env["XDG_CONFIG_HOME"], "kdeglobals"))
    home.env.update(XDG_CURRENT_DESKTOP="KDE", KDE_FULL_SESSION="true", KDE_SESSION_VERSION="5")


def adwaita_dark(home):
    gtk = os.path.join(home.env["XDG_CONFIG_HOME"], "gtk-3.0")
    os.makedirs(gtk, exist_ok=True)
    with open(os.path.join(gtk, "settings.ini"), "w") as f:
        f.write("[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=true\n")
    home.env["QT_QPA_PLATFORMTHEME"] = "gtk3"


def scaled(factor):
    def apply(home):
        home.env["QT_SCALE_FACTOR"] = str(factor)
    return apply


# name, how the home is made to show it, whether the windows are dark, the scale.
LOOKS = [
    ("breeze-dark", breeze_dark, True, 1),
    ("adwaita-dark", adwaita_dark, True, 1),
    ("scale1.25", scaled(1.25), False, 1.25),
    ("scale1.5", scaled(1.5), False, 1.5),
]


def background_luminance(path):
    """WCAG's relative luminance of the colour most of the screenshot has."""
    out = subprocess.run(["convert", path, "-format", "%c", "histogram:info:-"], capture_output=True, text=True,
                         check=True).stdout
    count, rgb = max((int(line.split(":")[0]), line.split("(")[1].split(")")[0]) for line in out.splitlines() if line)
    linear = [(v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4)
              for v in (float(c) / 255 for c in rgb.split(",")[:3])]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


class LooksTest(E2ETest):
    def shots(self, name, make):
        """Screenshots of the window, Options and About under the look `make` gives; their paths and the
        window's size."""
        os.makedirs(self.home.env["XDG_CONFIG_HOME"], exist_ok=True)
        make(self.home)
        self.home.env["TREVANIC_DESKTOP"] = "x11"
        # The interval chosen: the fields and their arrows enabled.
        write_program_files(self.home, [], Mode=0)
        program = self.start()
        wid = program.wait_for_window("Trevanic")
        paths = {"main": screenshot_when_drawn(wid, f"access-main-{name}.png")}
        program.press(wid, "alt+t")
        key("Return")  # Tools > Options
        options = program.wait_for_window("Options")
        paths["options"] = screenshot_when_drawn(options, f"access-options-{name}.png")
        key("Escape")
        wait_until("Options closed", lambda: options not in program.windows())
        program.press(wid, "alt+h")
        key("Up")  # the last item, About...
        key("Return")
        about = program.wait_for_window("About...")
        paths["about"] = screenshot_when_drawn(about, f"access-about-{name}.png")
        key("Return")
        size = window_geometry(wid)[2:]
        program.kill()
        return paths, size

    def test_dark_themes_reach_every_window_and_scaled_screens_scale_it(self):
        plain = None
        for name, make, dark, scale in LOOKS:
            with self.subTest(name):
                self.home.remove()
                self.home.__init__()
                paths, size = self.shots(name, make)
                for window, path in paths.items():
                    # A theme that did not take leaves the light face.
                    self.assertEqual(background_luminance(path) < 0.18, dark, window)
                if scale == 1:
                    plain = plain or size
                else:
                    self.assertAlmostEqual(size[0] / plain[0], scale, delta=0.05)
                    self.assertAlmostEqual(size[1] / plain[1], scale, delta=0.05)


if __name__ == "__main__":
    unittest.main()
