"""Counts the context switches of trevanic sitting in the tray and of a bare Qt tray
icon over the same 60 s, side by side in one tray (trayer), and prints their ratio.
With "counting", trevanic counts down a ten-minute interval and the bare icon runs a
one-second timer."""

import os
import subprocess
import sys
import tempfile
import time

from wakeups import report, sample

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
counting = len(sys.argv) > 3 and sys.argv[3] == "counting"
home = tempfile.mkdtemp(prefix="trevanic-bench-")
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_RUNTIME_DIR=f"{home}/run")
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
if counting:
    program_dir = f"{home}/data/trevanic"
    os.makedirs(program_dir)
    subprocess.run(["convert-im6.q16", "-size", "64x48", "xc:teal", f"{home}/teal.png"], check=True)
    with open(f"{program_dir}/list.ini", "wb") as f:
        f.write(f"{home}/teal.png\r\n".encode())
    labels = ["Seconds", "Minutes", "Hours", "TimerRunning", "ListPosition", "Elapsed", "Mode", "CloseAfter"]
    with open(f"{program_dir}/ini.ini", "wb") as f:
        f.write("".join(f"{label}={(str(v) + chr(0)).ljust(7)}\r\n"
                        for label, v in zip(labels, [0, 10, 0, 0, -1, 0, 0, 0])).encode())
    env["TREVANIC_DESKTOP"] = "x11"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, env=env).stdout.split()


def wait_for(what, predicate, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    sys.exit(f"timed out waiting for {what}")


processes = []
try:
    tray = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request"], env=env)
    processes.append(tray)
    wait_for("trayer", lambda: xdotool("search", "--onlyvisible", "--pid", str(tray.pid)))

    bare = subprocess.Popen([os.path.join(build, "bench/tray/bench_bare_tray")] + (["--tick"] if counting else []),
                            env=env)
    processes.append(bare)
    wait_for("the bare icon", lambda: xdotool("search", "--onlyvisible", "--pid", str(bare.pid)))

    program = subprocess.Popen([os.path.join(build, "src/app/trevanic")], env=env)
    processes.append(program)
    wid = wait_for("trevanic's window", lambda: xdotool("search", "--onlyvisible", "--pid", str(program.pid)))[0]
    time.sleep(1)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, check=True)
    # "Start" counts in the tray; "OK" just goes there.
    subprocess.run(["xdotool", "key", "alt+s" if counting else "alt+k"], env=env, check=True)
    wait_for("trevanic in the tray", lambda: xdotool("search", "--onlyvisible", "--pid", str(program.pid)) not in
             ([], [wid]))
    counts = sample(program.pid, bare.pid, seconds)
finally:
    for process in reversed(processes):
        process.terminate()
        process.wait()

if counting:
    print("trevanic counting down in the tray; the bare icon with a one-second timer")
report(counts, seconds)
