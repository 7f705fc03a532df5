"""Compares the time to the first window of trevanic and of a bare Qt dialog, and of the installed
program where TREVANIC_INSTALLED names it."""

import os
import statistics
import subprocess
import sys
import tempfile

build = sys.argv[1]
mapwait = os.path.join(build, "bench/startup/bench_mapwait")
home = tempfile.mkdtemp(prefix="trevanic-bench-")
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
           XDG_CACHE_HOME=f"{home}/cache", XDG_RUNTIME_DIR=f"{home}/run")
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
commands = {
    "trevanic": [os.path.join(build, "src/app/trevanic")],
    "bare Qt dialog": [os.path.join(build, "bench/startup/bench_bare_dialog")],
}
# The packaged program (TREVANIC_INSTALLED=/usr/bin/trevanic) beside the build's, in the same pairs.
installed = os.environ.get("TREVANIC_INSTALLED")
if installed:
    commands["installed"] = [installed]


def measure(name):
    out = subprocess.run([mapwait, *commands[name]], env=env, capture_output=True, text=True, check=True)
    return float(out.stdout)


for name in commands:  # warm-up; also makes the program folder once
    measure(name)
times = {name: [] for name in commands}
for _ in range(5):
    for name in commands:
        times[name].append(measure(name))

medians = {name: statistics.median(values) for name, values in times.items()}
for name, values in times.items():
    print(f"{name:15s} median {medians[name] * 1000:7.1f} ms   runs: " + " ".join(f"{v * 1000:.1f}" for v in values))
print(f"ratio trevanic / bare Qt dialog: {medians['trevanic'] / medians['bare Qt dialog']:.2f}  (goal: at most 1.3)")
if installed:
    print(f"ratio installed / build: {medians['installed'] / medians['trevanic']:.2f}  (goal: at most 1.0 within noise)")
