"""Wake-ups counting in KDE Plasma's own tray on its Wayland session, no X server anywhere:
kwin_wayland's virtual output, kded and plasmashell on a private bus (as the e2e tests start
them). trevanic counts down a ten-minute interval after a quiet start, a bare Qt tray icon runs
a one-second timer; once both are registered with Plasma's StatusNotifierWatcher, their context
switches are counted over the same span and their ratio printed."""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

from harness import PrivateHome, wait_until  # noqa: E402
from test_countdown import write_program_files  # noqa: E402
import wayland_session  # noqa: E402
from wakeups import end_all, report, sample  # noqa: E402

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
home = PrivateHome()
session = wayland_session.Plasma(home)
processes = []
try:
    session.start()
    picture = os.path.join(home.root, "teal.png")
    subprocess.run(["convert-im6.q16", "-size", "64x48", "xc:teal", picture], check=True)
    write_program_files(home, [picture], Seconds=0, Minutes=10, Mode=0, TimerRunning=1)
    bare = subprocess.Popen([os.path.join(build, "bench/tray/bench_bare_tray"), "--tick"], env=home.env)
    program = subprocess.Popen([os.path.join(build, "src/app/trevanic"), "-c"], env=home.env)
    processes += [bare, program]
    for name, process in (("the bare icon", bare), ("trevanic", program)):
        wait_until(f"{name} in Plasma's tray", lambda: any(
            session.owner_pid(item) == process.pid for item in session.registered_items()), 40)
    counts = sample(program.pid, bare.pid, seconds)
finally:
    end_all(processes)
    session.end()
    home.remove()

print("KDE Plasma on Wayland: trevanic counting down in Plasma's tray; the bare icon with a one-second timer")
report(counts, seconds)
