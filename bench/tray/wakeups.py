"""Wake-ups of a process, read from its threads' context-switch counts in /proc, and two
processes' wake-ups over the same span side by side."""

import os
import time


def switches(pid):
    """Voluntary and involuntary context switches of each thread of the process, by thread id."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                counts[task] = sum(int(line.split()[1]) for line in f
                                   if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except FileNotFoundError:  # the thread ended meanwhile
            pass
    return counts


def woken(before, after):
    """Switches between two snapshots; a thread that ended in between counts no more."""
    return sum(count - before.get(task, 0) for task, count in after.items())


OURS, BARE = "trevanic", "bare Qt tray icon"


def sample(program_pid, bare_pid, seconds):
    """The wake-ups of trevanic and of the bare icon over the same `seconds`, once both have had two
    to settle: (switches, threads) by name."""
    time.sleep(2)
    pids = {OURS: program_pid, BARE: bare_pid}
    before = {name: switches(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    after = {name: switches(pid) for name, pid in pids.items()}
    return {name: (woken(before[name], after[name]), len(after[name])) for name in pids}


def report(counts, seconds):
    """Prints the wake-ups of each and the ratio of trevanic's to the bare icon's."""
    for name, (count, threads) in counts.items():
        print(f"{name:18s} {count:6d} context switches in {seconds:.0f} s ({threads} threads)")
    ours, bare = counts[OURS][0], counts[BARE][0]
    # Both may sleep the whole time: then neither woke more than the other.
    ratio = ours / bare if bare else (1.0 if ours == 0 else float("inf"))
    print(f"ratio {OURS} / {BARE}: {ratio:.2f}  (goal: at most 1.2)")


def end_all(processes):
    """Ends what a bench started, the last started first."""
    for process in reversed(processes):
        process.terminate()
        process.wait()
