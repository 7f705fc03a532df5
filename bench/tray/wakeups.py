"""Wake-ups of a process, read from its threads' context-switch counts in /proc."""

import os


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
