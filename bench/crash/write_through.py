"""The real program killed with SIGKILL at random moments, TRIALS times: half of the trials while
list edits are being made (Clear, Delete, Undo from the keyboard), half while a one-second
countdown runs. After each kill list.ini and ini.ini must be whole, and list.ini must hold a list
the window showed within the last second before the kill. Run under an X server (run.sh does)."""

import os
import random
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from harness import PrivateHome, Program  # noqa: E402

ITEMS = [f"/pictures/p{i}.jpg" for i in range(6)]
LABELS = ["Seconds", "Minutes", "Hours", "TimerRunning", "ListPosition", "Elapsed", "Mode", "CloseAfter"]
UNDO_DEPTH = 20
MNEMONIC_CLICK_DELAY = 0.15  # Qt's animated click (100 ms) and some room


def ini_file(values):
    return "".join(f"{label}={(str(v) + chr(0)).ljust(7)}\r\n" for label, v in zip(LABELS, values)).encode()


def list_file(items):
    return "".join(item + "\r\n" for item in items).encode()


def ini_values(content):
    fields = [line.split(b"=")[-1].split(b"\0")[0].strip() for line in content.split(b"\r\n") if b"=" in line]
    return [int(v) for v in fields]


class ListModel:
    """The list as the window holds it: its items, the selection and the undo steps."""

    def __init__(self, items, selected):
        self.items, self.selected, self.steps = list(items), selected, []

    def push(self, step):
        self.steps = (self.steps + [step])[-UNDO_DEPTH:]

    def clear(self):
        if self.items:
            step = ("whole", list(self.items), -1, self.selected)
            last = self.steps[-1] if self.steps else None
            if not (last and last[0] == "whole" and last[1] == step[1] and last[3] == step[3]):
                self.push(step)
        self.items, self.selected = [], -1

    def delete(self):
        i = self.selected
        if i == -1:
            return
        self.push(("item", [self.items[i]], i, i))
        del self.items[i]
        self.selected = i - 1 if len(self.items) == i else i

    def undo(self):
        if not self.steps:
            return
        kind, items, index, selected = self.steps.pop()
        if kind == "whole":
            self.items = list(items)
        else:
            self.items.insert(index, items[0])
        self.selected = selected if 0 <= selected < len(self.items) else -1


EDITS = {"alt+f": ListModel.clear, "alt+d": ListModel.delete, "ctrl+z": ListModel.undo}


def edit_trial(home, rng):
    """Edits at random intervals, a kill at a random moment; the states shown and their times."""
    program = Program(home)
    wid = program.wait_for_window("Trevanic")
    model = ListModel(ITEMS, 0)  # ListPosition 0 selects the first entry
    shown = [(time.monotonic(), list_file(model.items))]
    kill_at = time.monotonic() + rng.uniform(0.0, 3.0)
    while time.monotonic() < kill_at:
        key = rng.choice(list(EDITS))
        program.press(wid, key)
        EDITS[key](model)
        shown.append((time.monotonic(), list_file(model.items)))
        # A button's mnemonic clicks it 100 ms later and is ignored while that click is pending, as a
        # mouse click on it is; a shortcut acts at once. Keys closer than that would be taken out of
        # order or dropped by the window, so the model here would no longer be what it shows.
        time.sleep(rng.uniform(MNEMONIC_CLICK_DELAY, 0.4))
    killed = time.monotonic()
    program.process.send_signal(signal.SIGKILL)
    program.process.wait()
    return killed, shown


def countdown_trial(home, rng):
    program = Program(home)
    wid = program.wait_for_window("Trevanic")
    program.press(wid, "alt+s")  # Start
    started = time.monotonic()
    time.sleep(rng.uniform(0.0, 3.0))
    killed = time.monotonic()
    program.process.send_signal(signal.SIGKILL)
    program.process.wait()
    return killed, [(started, list_file(ITEMS))]


def judge(home, killed, shown, counting):
    """The faults found after one kill, in words."""
    faults = []
    folder = home.program_dir
    with open(os.path.join(folder, "ini.ini"), "rb") as f:
        values = ini_values(f.read())
    if len(values) != len(LABELS):
        faults.append(f"ini.ini not whole: {values}")
    elif counting and killed - shown[0][0] > 1.2 and values[3] != 1:
        faults.append("ini.ini does not say the countdown runs, more than a second after Start")
    with open(os.path.join(folder, "list.ini"), "rb") as f:
        saved = f.read()
    # A state counts if the window showed it at any time during the last second.
    recent = [content for i, (at, content) in enumerate(shown)
              if i + 1 == len(shown) or shown[i + 1][0] >= killed - 1.0]
    if saved not in recent:
        whole = saved == b"" or all(line in ITEMS for line in saved.decode().split("\r\n")[:-1])
        held = [f"{killed - at:.2f} s" for at, content in shown if content == saved]
        faults.append("list.ini " + ("more than a second behind" if whole else "not whole") +
                      f" (the window began to show it {', '.join(held) or 'never'} before the kill, "
                      f"its last change {killed - shown[-1][0]:.2f} s before): {saved!r}")
    return faults


def main():
    trials = int(os.environ.get("TRIALS", "500"))
    rng = random.Random(int(os.environ.get("SEED", "1")))
    home = PrivateHome()
    home.env["TREVANIC_DESKTOP"] = "x11"
    os.makedirs(home.program_dir)
    damaged = behind = 0
    try:
        for trial in range(trials):
            counting = trial % 2 == 1
            with open(os.path.join(home.program_dir, "list.ini"), "wb") as f:
                f.write(list_file(ITEMS))
            with open(os.path.join(home.program_dir, "ini.ini"), "wb") as f:
                f.write(ini_file([1, 0, 0, 0, 0, 0, 0, 0]))
            killed, shown = (countdown_trial if counting else edit_trial)(home, rng)
            for fault in judge(home, killed, shown, counting):
                print(f"trial {trial + 1}: {fault}")
                damaged += "not whole" in fault
                behind += "not whole" not in fault
    finally:
        home.remove()
    print(f"trials: {trials}, with a file not whole: {damaged}, with a file behind: {behind} (goal 0 and 0)")
    return 1 if damaged or behind else 0


if __name__ == "__main__":
    sys.exit(main())
