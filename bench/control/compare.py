"""Times `trevanic-kit next` and a press of "Set Wallpaper" (Alt+W) in the running window, each
from its start to the new pixmap on the root window, in alternating rounds, and prints the
medians and the median of the per-round ratios."""

import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from harness import PrivateHome, wait_until  # noqa: E402
from test_countdown import write_program_files  # noqa: E402

build, one, two = sys.argv[1:4]
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7
home = PrivateHome()
env = home.env
env["TREVANIC_DESKTOP"] = "x11"
write_program_files(home, [one, two], ListPosition=0, Mode=2)
kit = f"{build}/tools/trevanic-kit"


def root_pixmap():
    return subprocess.run(["xprop", "-root", "_XROOTPMAP_ID"], capture_output=True, text=True).stdout


def wait_for(what, predicate):
    # Looked at often: the time to the new picture is what is measured.
    return wait_until(what, predicate, timeout=60, interval=0.005)


def timed(start):
    """Seconds from start() to a new pixmap on the root window."""
    before = root_pixmap()
    t0 = time.monotonic()
    start()
    wait_for("the new picture", lambda: root_pixmap() != before)
    return time.monotonic() - t0


def kit_next():
    result = subprocess.run([kit, "next"], env=env, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"trevanic-kit next failed: {result.stderr}")


program = subprocess.Popen([f"{build}/src/app/trevanic"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
try:
    window = wait_for("the window", lambda: next(iter(subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(program.pid), "--name", "^Trevanic$"],
        capture_output=True, text=True).stdout.split()), None))
    wait_for("the program on the bus",
             lambda: subprocess.run([kit, "status"], env=env, capture_output=True).returncode == 0)

    # Focused once, outside the timing: the keys then go to the window as a user's would.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)

    def press_set_wallpaper():
        subprocess.run(["xdotool", "key", "alt+w"], check=True)

    press_set_wallpaper()  # warm-up: the first change also opens what later ones reuse
    wait_for("the first picture", lambda: "# 0x" in root_pixmap())
    time.sleep(1)
    kit_times, button_times = [], []
    for _ in range(rounds):
        kit_times.append(timed(kit_next))
        time.sleep(0.3)
        button_times.append(timed(press_set_wallpaper))
        time.sleep(0.3)
finally:
    program.terminate()
    program.wait()
    home.remove()

ratios = [k / b for k, b in zip(kit_times, button_times)]
print(f"12-megapixel JPEG to the root window, median of {rounds} rounds")
print(f"  trevanic-kit next        {statistics.median(kit_times):.3f} s")
print(f"  Set Wallpaper (Alt+W)    {statistics.median(button_times):.3f} s")
print(f"  ratio kit / button       {statistics.median(ratios):.2f}")
