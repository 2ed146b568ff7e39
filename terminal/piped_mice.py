"""Mice on named pipes, for running click-race whole: each mouse is a FIFO named event<N> in an
input folder, which click-race reads as an event node (input_event records, stamped on
CLOCK_MONOTONIC as the kernel stamps them). A mouse is unplugged by closing its pipe and removing
the node, and plugged again by making the node anew at the same path: the same identity.

Also the program's run as a child with its standard error followed line by line, the saved CSV
read back as rows, and a test's cases each run in a folder of its own."""
import csv
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time

EV_SYN, EV_KEY = 0, 1
SYN_REPORT = 0
BTN_LEFT, BTN_RIGHT = 0x110, 0x111
# Strokes are stamped this far ahead of the clock: no coincidence window ends on the clock while a
# loaded machine keeps this script from writing a stroke's second press.
LEAD_S = 2.0
TIMEOUT_S = 20.0


def now_us():
    return int(time.monotonic() * 1_000_000)


def record(stamp_us, kind, code, value):
    sec, usec = divmod(stamp_us, 1_000_000)
    return struct.pack("=qqHHi", sec, usec, kind, code, value)


class PipedMouse:
    def __init__(self, folder, number):
        self.path = os.path.join(folder, "event%d" % number)
        self.fd = -1
        self.plug()

    def plug(self):
        os.mkfifo(self.path, 0o600)
        # Read and write: the pipe stays open for click-race while this end lives, whenever it opens.
        self.fd = os.open(self.path, os.O_RDWR | os.O_CLOEXEC)

    def unplug(self):
        os.close(self.fd)
        self.fd = -1
        os.unlink(self.path)

    def button(self, stamp_us, code, down):
        os.write(self.fd, record(stamp_us, EV_KEY, code, 1 if down else 0) + record(stamp_us, EV_SYN, SYN_REPORT, 0))


class Strokes:
    """Writes strokes: each step (mouse, button, down, ms after the stroke's start), the stroke
    started LEAD_S ahead of the clock and after the previous one's last stamp."""

    def __init__(self):
        self.last_us = 0

    def strike(self, steps, settle_s=0.15):
        start = max(now_us() + int(LEAD_S * 1_000_000), self.last_us + 200_000)
        for mouse, code, down, at_ms in steps:
            stamp = start + int(at_ms * 1000)
            mouse.button(stamp, code, down)
            self.last_us = max(self.last_us, stamp)
        time.sleep(settle_s)


def press_pair(first, first_code, second, second_code, gap_ms, hold_ms=40):
    """`first` presses, `second` presses `gap_ms` later, each lets go `hold_ms` after its press."""
    return [(first, first_code, True, 0), (second, second_code, True, gap_ms),
            (first, first_code, False, hold_ms), (second, second_code, False, gap_ms + hold_ms)]


class Program:
    """click-race as a child; its standard error kept line by line as it comes."""

    def __init__(self, argv, env, **popen):
        self.process = subprocess.Popen(argv, env=env, stderr=subprocess.PIPE, **popen)
        self.errors = []
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for raw in iter(self.process.stderr.readline, b""):
            with self.changed:
                self.errors.append(raw.decode("utf-8", "replace").rstrip("\n"))
                self.changed.notify_all()

    def wait_for(self, text, count=1):
        """Waits until `count` lines of standard error hold `text`; False after TIMEOUT_S."""
        with self.changed:
            return self.changed.wait_for(lambda: sum(text in line for line in self.errors) >= count, TIMEOUT_S)

    def finish(self):
        try:
            status = self.process.wait(TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait()
        self.thread.join(TIMEOUT_S)
        return status


def test_environment(home):
    """A private home whose documents folder is <home>/Documents, in English."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("LC_") and key != "LANG"}
    env.update(HOME=home, XDG_DOCUMENTS_DIR=os.path.join(home, "Documents"), LANG="C.UTF-8")
    return env


def saved_rows(text):
    """The stroke rows of a saved session or journal (dicts by column name) and its "events lost"
    lines."""
    rows = list(csv.reader(text.lstrip("\ufeff").splitlines()))
    header = next(i for i, row in enumerate(rows) if row and row[0] == "stroke")
    strokes, lost = [], []
    for row in rows[header + 1:]:
        if row and row[0].isdigit():
            strokes.append(dict(zip(rows[header], row)))
        elif row and row[0] == "events lost":
            lost.append(row)
    return strokes, lost


def journal_files(documents, suffix):
    folder = os.path.join(documents, "Click race sessions")
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.endswith(suffix))


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def run_cases(cases, prefix):
    """Runs each (name, case) in a fresh folder of its own, removed after; a case returns its
    failures. Says each case's outcome and every failure; the exit status."""
    failures = []
    for name, case in cases:
        work = tempfile.mkdtemp(prefix=prefix)
        try:
            found = case(work)
        finally:
            shutil.rmtree(work, ignore_errors=True)
        print("%s: %s" % (name, "ok" if not found else "FAILED"))
        failures += found
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0
