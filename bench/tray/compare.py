"""Counts the context switches of trevanic sitting in the tray and of a bare Qt tray
icon over the same 60 s, side by side in one tray (trayer), and prints their ratio.
With "counting", trevanic counts down a ten-minute interval and the bare icon runs a
one-second timer."""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from harness import PrivateHome, wait_until  # noqa: E402
from test_countdown import write_program_files  # noqa: E402
from wakeups import end_all, report, sample  # noqa: E402

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
counting = len(sys.argv) > 3 and sys.argv[3] == "counting"
home = PrivateHome()
env = home.env
if counting:
    picture = os.path.join(home.root, "teal.png")
    subprocess.run(["convert-im6.q16", "-size", "64x48", "xc:teal", picture], check=True)
    write_program_files(home, [picture], Seconds=0, Minutes=10, Mode=0)
    env["TREVANIC_DESKTOP"] = "x11"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, env=env).stdout.split()


processes = []
try:
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request"], env=env)
    processes.append(tray)
    wait_until("trayer", lambda: xdotool("search", "--onlyvisible", "--pid", str(tray.pid)))

    bare = subprocess.Popen([os.path.join(build, "bench/tray/bench_bare_tray")] + (["--tick"] if counting else []),
                            env=env)
    processes.append(bare)
    wait_until("the bare icon", lambda: xdotool("search", "--onlyvisible", "--pid", str(bare.pid)))

    program = subprocess.Popen([os.path.join(build, "src/app/trevanic")], env=env)
    processes.append(program)
    wid = wait_until("trevanic's window", lambda: xdotool("search", "--onlyvisible", "--pid", str(program.pid)))[0]
    time.sleep(1)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, check=True)
    # "Start" counts in the tray; "OK" just goes there.
    subprocess.run(["xdotool", "key", "alt+s" if counting else "alt+k"], env=env, check=True)
    wait_until("trevanic in the tray", lambda: xdotool("search", "--onlyvisible", "--pid", str(program.pid)) not in
               ([], [wid]))
    counts = sample(program.pid, bare.pid, seconds)
finally:
    end_all(processes)
    home.remove()

if counting:
    print("trevanic counting down in the tray; the bare icon with a one-second timer")
report(counts, seconds)
