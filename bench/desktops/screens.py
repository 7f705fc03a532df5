"""What the desktop benchmarks share: the user's settings, which colour a photograph shows at a place once
stretched over a monitor, how far two colours are apart, a small area of GNOME's screen, and the desktop
handed a picture made beforehand as other changers hand theirs."""

import os
import subprocess

from PIL import Image


def write_stretched_style(home, picture_per_monitor=False):
    """The user's settings: the picture stretched, and a different picture on each monitor if asked."""
    folder = os.path.join(home.env["XDG_CONFIG_HOME"], "trevanic")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user.reg"), "wb") as f:
        f.write(b"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\desktop]\r\n"
                b'"WallpaperStyle"="2"\r\n"TileWallpaper"="0"\r\n' +
                (b'"PicturePerMonitor"="1"\r\n' if picture_per_monitor else b""))


def expected_colour(photo, ratio_of_width, at=(0.5, 0.5)):
    """The mean colour of the photo's square around `at` (fractions of its width and height) that a
    watched square of `ratio_of_width` of the screen's width shows, stretched (near enough either way)."""
    with Image.open(photo) as image:
        image.draft("RGB", (image.width // 8, image.height // 8))
        image = image.convert("RGB")
        half = max(1, int(image.width * ratio_of_width / 2))
        x, y = int(image.width * at[0]), int(image.height * at[1])
        pixels = list(image.crop((x - half, y - half, x + half, y + half)).getdata())
    return tuple(sum(p[c] for p in pixels) / len(pixels) for c in range(3))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def gnome_area(session, folder, x, y, w, h):
    """The area of GNOME's screen, through its own screenshot service."""
    path = os.path.join(folder, "area.png")
    session.shell_bus.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                           "ScreenshotArea", "(iiiibs)", (x, y, w, h, False, path))
    with Image.open(path) as image:
        return image.convert("RGB")


def mean_colour(image, box):
    pixels = list(image.crop(box).getdata())
    return tuple(sum(p[c] for p in pixels) / len(pixels) for c in range(3))


def monitors_picture(photos, size, path):
    """The photographs side by side, each area-averaged to a monitor of `size`, as one bitmap at `path`,
    made once and kept for later sessions."""
    if not os.path.exists(path):
        layout = Image.new("RGB", (size[0] * len(photos), size[1]))
        for m, photo in enumerate(photos):
            with Image.open(photo) as image:
                layout.paste(image.convert("RGB").resize(size, Image.BOX), (m * size[0], 0))
        layout.save(path)
    return path


def handed_uri(home, picture, change):
    """`picture` under a name of this change (desktops remember pictures by name), as a file URI."""
    fresh = os.path.join(home.root, f"handed-{change}{os.path.splitext(picture)[1]}")
    os.link(picture, fresh)
    return "file://" + fresh


def set_gnome_background(home, uri, options):
    for key, value in (("picture-uri", uri), ("picture-uri-dark", uri), ("picture-options", options)):
        subprocess.run(["gsettings", "set", "org.gnome.desktop.background", key, value], env=home.env, check=True)
