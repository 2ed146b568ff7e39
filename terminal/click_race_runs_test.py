#!/usr/bin/env python3
"""click-race run whole over mice on named pipes (terminal/piped_mice.py), its files read back:

  - a third mouse that presses during a run: its strokes are flagged "not mouse A or B" and
    counted "other device", A and B stay the devices the first fair stroke named, in the saved
    file and in the run's journal alike;
  - mouse B vanishing mid-stroke (after its press, before its release; and before its press in a
    stroke A opened): no crash, nothing counted lost, each row as the rules make it, the vanishing
    said, and B plugged again at the same node is mouse B still;
  - Ctrl+S through the terminal view's own loop on a pseudo-terminal (F1, strokes, Ctrl+S, F2,
    q): the CSV and its page land in the documents folder; into a missing (or read-only) folder
    the view says why and a later save keeps every stroke;
  - files kept safe: a link or file at an old temporary's name, a 251-character name, a save over
    the recording read (by any name, or by its page), a recording that is a folder, a device or
    of another version, nodes that cannot be read or are one node: each said, nothing written over;
  - too few file descriptors: what is short said, and SIGTERM ending the run at every stage.

  click_race_runs_test.py --click-race FILE"""
import argparse
import fcntl
import os
import pty
import shutil
import struct
import subprocess
import sys
import termios
import threading
import time

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from piped_mice import (BTN_LEFT, BTN_RIGHT, TIMEOUT_S, PipedMouse, Program, Strokes, journal_files,  # noqa: E402
                        press_pair, read_text, run_cases, saved_rows, test_environment)

NOBODY = 65534


class Checks:
    def __init__(self, name):
        self.name = name
        self.failures = []

    def expect(self, condition, what):
        if not condition:
            self.failures.append("%s: %s" % (self.name, what))
        return condition


def expect_rows(checks, rows, expected):
    """`expected`: per stroke, the columns it must have (a value, or a test on the value)."""
    if not checks.expect(len(rows) == len(expected), "%d rows, expected %d: %r" % (len(rows), len(expected), rows)):
        return
    for number, (row, columns) in enumerate(zip(rows, expected), 1):
        for column, want in columns.items():
            ok = want(row[column]) if callable(want) else row[column] == want
            checks.expect(ok, "stroke %d: %s is %r" % (number, column, row[column]))


def expect_saved(checks, documents, csv_path, expected):
    """The saved file, the run's journal and its page, each with the rows expected, nothing lost."""
    rows, lost = saved_rows(read_text(csv_path))
    expect_rows(checks, rows, expected)
    checks.expect(not lost, "events lost in the saved file: %r" % lost)
    journals = journal_files(documents, ".csv")
    if checks.expect(len(journals) == 1, "one journal, found %r" % journals):
        journal_rows, journal_lost = saved_rows(read_text(journals[0]))
        expect_rows(checks, journal_rows, expected)
        checks.expect(not journal_lost, "events lost in the journal: %r" % journal_lost)
    checks.expect(len(journal_files(documents, ".html")) == 1, "the journal's page beside it")
    checks.expect(os.path.isfile(os.path.splitext(csv_path)[0] + ".html"), "the saved file's page beside it")


def unattended(work, click_race, mice):
    """Starts click-race over the mice, saving to <work>/run.csv when the input ends."""
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, "Documents"))
    program = Program([click_race, "--input-folder", os.path.join(work, "input"), "--save",
                       os.path.join(work, "run.csv")], test_environment(home), stdout=open(os.path.join(work, "out"), "wb"))
    return program, os.path.join(home, "Documents")


def third_mouse(work, click_race):
    checks = Checks("a third mouse")
    folder = os.path.join(work, "input")
    os.makedirs(folder)
    a, b, c = (PipedMouse(folder, n) for n in range(3))
    program, documents = unattended(work, click_race, [a, b, c])
    if not checks.expect(program.wait_for("reading 3 mice"), "click-race did not start: %r" % program.errors):
        program.process.kill()
        return checks.failures
    strokes = Strokes()
    strokes.strike(press_pair(a, BTN_LEFT, b, BTN_RIGHT, 3))   # names A and B
    strokes.strike(press_pair(c, BTN_LEFT, b, BTN_RIGHT, 2))   # the third mouse's left against B
    strokes.strike(press_pair(a, BTN_LEFT, c, BTN_RIGHT, 4))   # A against the third mouse's right
    strokes.strike(press_pair(b, BTN_RIGHT, a, BTN_LEFT, 2))   # B first
    strokes.strike(press_pair(a, BTN_RIGHT, b, BTN_LEFT, 5))   # hands crossed: A is still A
    for mouse in (a, b, c):
        mouse.unplug()
    status = program.finish()
    checks.expect(status == 0, "exit status %r; standard error %r" % (status, program.errors))
    other = {"counted": "other device", "flags": lambda flags: "not mouse A or B" in flags, "faster mouse": ""}
    expect_saved(checks, documents, os.path.join(work, "run.csv"), [
        {"counted": "yes", "flags": "", "sides": "A=left", "faster mouse": "A"},
        other,
        other,
        {"counted": "yes", "flags": "", "sides": "A=left", "faster mouse": "B"},
        {"counted": "yes", "flags": "", "sides": "A=right", "faster mouse": "A"},
    ])
    checks.expect(read_text(os.path.join(work, "out")).startswith("waiting  3 of 6 valid strokes"),
                  "the verdict line: %r" % read_text(os.path.join(work, "out")))
    return checks.failures


def vanishing_mouse(work, click_race):
    checks = Checks("a mouse that vanishes")
    folder = os.path.join(work, "input")
    os.makedirs(folder)
    a, b = PipedMouse(folder, 0), PipedMouse(folder, 1)
    program, documents = unattended(work, click_race, [a, b])
    if not checks.expect(program.wait_for("reading 2 mice"), "click-race did not start: %r" % program.errors):
        program.process.kill()
        return checks.failures
    strokes = Strokes()
    strokes.strike(press_pair(a, BTN_LEFT, b, BTN_RIGHT, 3))
    # B goes after its press, before its release.
    strokes.strike([(a, BTN_LEFT, True, 0), (b, BTN_RIGHT, True, 4), (a, BTN_LEFT, False, 40)])
    b.unplug()
    checks.expect(program.wait_for("is gone"), "B's going is not said: %r" % program.errors)
    # B comes back at its node: the same mouse, so the stroke counts as A against B.
    b.plug()
    checks.expect(program.wait_for("appeared"), "B's coming back is not said: %r" % program.errors)
    strokes.strike(press_pair(a, BTN_LEFT, b, BTN_RIGHT, 6))
    # A opens a stroke; B goes before its press.
    strokes.strike([(a, BTN_LEFT, True, 0)], settle_s=0)
    b.unplug()
    checks.expect(program.wait_for("is gone", 2), "B's second going is not said: %r" % program.errors)
    a.button(strokes.last_us + 40_000, BTN_LEFT, False)
    a.unplug()
    status = program.finish()
    checks.expect(status == 0, "exit status %r; standard error %r" % (status, program.errors))
    seen = lambda stamp: stamp != ""  # noqa: E731
    expect_saved(checks, documents, os.path.join(work, "run.csv"), [
        {"counted": "yes", "faster mouse": "A", "right up stamp (ticks)": seen},
        {"counted": "yes", "faster mouse": "A", "left up stamp (ticks)": seen, "right up stamp (ticks)": ""},
        {"counted": "yes", "faster mouse": "A", "flags": "", "right up stamp (ticks)": seen},
        {"counted": "failed", "margin shown": "", "left up stamp (ticks)": seen},
    ])
    return checks.failures


class Screen:
    """click-race's terminal on a pseudo-terminal: what it draws, kept as it comes."""

    def __init__(self, argv, env, columns=200, lines=30):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", lines, columns, 0, 0))
        self.output = ""
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while True:
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                chunk = b""
            with self.changed:
                if not chunk:
                    self.output += "\0"  # the end
                    self.changed.notify_all()
                    return
                self.output += chunk.decode("utf-8", "replace")
                self.changed.notify_all()

    def mark(self):
        with self.changed:
            return len(self.output)

    def wait_for(self, text, since=0):
        with self.changed:
            return self.changed.wait_for(lambda: text in self.output[since:], TIMEOUT_S)

    def keys(self, data):
        os.write(self.fd, data)

    def finish(self):
        deadline = time.monotonic() + TIMEOUT_S
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.thread.join(TIMEOUT_S)
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.05)
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        return None


def saves_through_the_view(work, click_race):
    checks = Checks("Ctrl+S in the terminal view")
    folder = os.path.join(work, "input")
    # No XDG_DOCUMENTS_DIR: the documents folder is <home>/Documents, else <home>; neither is there yet.
    home = os.path.join(work, "home")
    documents = os.path.join(home, "Documents")
    env = test_environment(home)
    del env["XDG_DOCUMENTS_DIR"]
    os.makedirs(folder)
    a, b = PipedMouse(folder, 0), PipedMouse(folder, 1)
    argv = [click_race, "--input-folder", folder]
    # A folder it may not write is only read-only to a user other than root: run as nobody.
    as_nobody = os.geteuid() == 0 and shutil.which("setpriv")
    if as_nobody:
        argv = [shutil.which("setpriv"), "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups"] + argv
        for path in (work, folder):
            os.chmod(path, 0o755)
        for mouse in (a, b):
            os.chown(mouse.path, NOBODY, NOBODY)
    screen = Screen(argv, env)
    if not checks.expect(screen.wait_for("F1 start"), "no view: %r" % screen.output[-500:]):
        screen.finish()
        return checks.failures
    screen.keys(b"\x1bOP")  # F1
    checks.expect(screen.wait_for("[run]"), "F1 started no run: %r" % screen.output[-300:])
    strokes = Strokes()
    strokes.strike(press_pair(a, BTN_LEFT, b, BTN_RIGHT, 3))
    strokes.strike(press_pair(b, BTN_RIGHT, a, BTN_LEFT, 7), settle_s=0.5)

    def save(expect_text):
        mark = screen.mark()
        screen.keys(b"\x13")  # Ctrl+S
        return checks.expect(screen.wait_for(expect_text, mark),
                             "Ctrl+S: no %r on the screen: %r" % (expect_text, screen.output[-400:]))

    # The documents folder missing: the view says why, nothing is written.
    save("The session could not be saved: No such file or directory")
    os.makedirs(documents)
    if as_nobody:
        for path in (home, documents):
            os.chown(path, NOBODY, NOBODY)
    if as_nobody or os.geteuid() != 0:
        os.chmod(documents, 0o555)
        save("The session could not be saved: Permission denied")
        os.chmod(documents, 0o755)
    checks.expect(not [name for name in os.listdir(documents) if name.startswith("Click race ")],
                  "a failed save left a file: %r" % os.listdir(documents))
    # Saved during the run, then after it (F2): both hold every stroke.
    save("Saved: ")
    screen.keys(b"\x1bOQ")  # F2
    time.sleep(0.3)
    save("Saved: ")
    screen.keys(b"q")
    status = screen.finish()
    checks.expect(status == 0, "exit status %r" % status)
    saved = sorted(name for name in os.listdir(documents) if name.startswith("Click race ") and name.endswith(".csv"))
    if checks.expect(len(saved) == 2, "two saved files, found %r" % os.listdir(documents)):
        for name in saved:
            rows, lost = saved_rows(read_text(os.path.join(documents, name)))
            expect_rows(checks, rows, [{"counted": "yes", "faster mouse": "A"}, {"counted": "yes", "faster mouse": "B"}])
            checks.expect(not lost, "%s: events lost %r" % (name, lost))
            checks.expect(os.path.isfile(os.path.join(documents, name[:-4] + ".html")), "%s: no page beside it" % name)
    for mouse in (a, b):
        mouse.unplug()
    return checks.failures


RECORDING = """# click-race events 1
D 1 bus=0003 vendor=0001 product=0002 version=0001 path=/dev/input/event0 phys=a uniq= name=A
D 2 bus=0003 vendor=0001 product=0003 version=0001 path=/dev/input/event1 phys=b uniq= name=B
E 1 1.000000 0001 0110 1
E 1 1.000000 0000 0000 0
E 2 1.002000 0001 0111 1
E 2 1.002000 0000 0000 0
T 1.100000
E 1 1.200000 0001 0110 0
E 1 1.200000 0000 0000 0
E 2 1.200000 0001 0111 0
E 2 1.200000 0000 0000 0
T 1.300000
"""


def run_once(click_race, work, *arguments):
    """click-race run to its end in `work`: its exit status and standard error."""
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, "Documents"), exist_ok=True)
    done = subprocess.run([click_race] + list(arguments), cwd=work, env=test_environment(home), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=TIMEOUT_S)
    return done.returncode, done.stderr.decode("utf-8", "replace")


def files_kept_safe(work, click_race):
    """Saved files go through temporaries of their own; nothing the run reads is written over;
    what cannot be read or run is said, naming it."""
    checks = Checks("files kept safe")
    write = lambda name, text: open(os.path.join(work, name), "w").write(text)  # noqa: E731
    write("rec", RECORDING)
    # A journal folder that cannot be: the run goes on, and says so on standard error and in the file.
    os.makedirs(os.path.join(work, "home", "Documents"))
    open(os.path.join(work, "home", "Documents", "Click race sessions"), "w").close()
    status, errors = run_once(click_race, work, "--replay", "rec", "--save", "unkept.csv")
    said = "Strokes not kept in a file: Not a directory"
    checks.expect(status == 0 and said in errors, "a journal folder that is a file: exit %r %r" % (status, errors))
    checks.expect(said in read_text(os.path.join(work, "unkept.csv")), "the saved file does not say the journal stopped")
    os.remove(os.path.join(work, "home", "Documents", "Click race sessions"))
    # Whatever has the name a temporary once had stays, and is not written through.
    write("precious.txt", "mine")
    os.symlink("precious.txt", os.path.join(work, "out.csv.partial"))
    write("out.html.partial", "mine too")
    status, errors = run_once(click_race, work, "--replay", "rec", "--save", "out.csv")
    checks.expect(status == 0, "saving beside a link: exit %r %r" % (status, errors))
    checks.expect(read_text(os.path.join(work, "precious.txt")) == "mine", "the link's target was written")
    checks.expect(read_text(os.path.join(work, "out.html.partial")) == "mine too", "a file of the old temporary's name was written")
    checks.expect(saved_rows(read_text(os.path.join(work, "out.csv")))[0], "no rows saved")
    # The longest name a file may have, and its page's.
    long_name = "n" * 247 + ".csv"
    status, errors = run_once(click_race, work, "--replay", "rec", "--save", long_name)
    checks.expect(status == 0 and os.path.isfile(os.path.join(work, long_name)), "a 251-character name: %r %r" % (status, errors))
    # What the run reads is never written over, however it is named.
    write("run.html", RECORDING)
    os.symlink("rec", os.path.join(work, "rec-link"))
    for arguments in (["--replay", "rec", "--save", "rec"], ["--replay", "rec", "--save", "./sub/../rec"],
                      ["--replay", "rec", "--save", "rec-link"], ["--replay", "run.html", "--save", "run.csv"],
                      ["--record", "x", "--save", "x"]):
        os.makedirs(os.path.join(work, "sub"), exist_ok=True)
        status, errors = run_once(click_race, work, *arguments)
        checks.expect(status == 2 and "choose another" in errors, "%r: exit %r %r" % (arguments, status, errors))
    checks.expect(read_text(os.path.join(work, "rec")) == RECORDING, "the recording was written over")
    checks.expect(read_text(os.path.join(work, "run.html")) == RECORDING, "the recording named .html was written over")
    # Not a recording, a version unknown, options that do not apply, nodes that cannot be read.
    write("rec7", RECORDING.replace("events 1", "events 7", 1))
    os.makedirs(os.path.join(work, "input"))
    os.mkfifo(os.path.join(work, "input", "event0"))
    for arguments, want_status, want in (
            (["--replay", "."], 6, "it is a folder, not a recording"),
            (["--replay", "/dev/zero"], 6, "it is a device, not a recording"),
            (["--replay", "rec7"], 6, "version 7"),
            (["--replay", "rec", "--strokes", "3"], 2, "do not apply"),
            (["--mouse-a", "/nonexistent", "--mouse-b", "/x"], 3, "cannot read /nonexistent and 1 other nodes (No such file"),
            (["--mouse-a", "input/event0", "--mouse-b", "input/./event0"], 2, "are one node")):
        status, errors = run_once(click_race, work, *arguments)
        checks.expect(status == want_status and want in errors, "%r: exit %r %r" % (arguments, status, errors))
    return checks.failures


def few_descriptors(work, click_race):
    """With too few file descriptors click-race says what is short and exits, or runs; either way
    SIGTERM ends it at any stage, never a hang."""
    import resource
    import signal
    checks = Checks("too few file descriptors")
    folder = os.path.join(work, "input")
    os.makedirs(folder)
    mice = [PipedMouse(folder, n) for n in range(2)]
    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, "Documents"))
    for limit in range(4, 14):
        for delay in (0.0, 0.2):
            limited = lambda limit=limit: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))  # noqa: E731
            program = subprocess.Popen([click_race, "--input-folder", folder, "--save", os.path.join(work, "run.csv")],
                                       env=test_environment(home), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, preexec_fn=limited)
            time.sleep(delay)
            if program.poll() is None:
                program.send_signal(signal.SIGTERM)
            try:
                status = program.wait(TIMEOUT_S)
            except subprocess.TimeoutExpired:
                program.kill()
                program.wait()
                checks.expect(False, "%d descriptors, SIGTERM after %.1f s: still running" % (limit, delay))
                continue
            errors = program.stderr.read().decode("utf-8", "replace")
            if status not in (0, -signal.SIGTERM):
                checks.expect(errors.strip() != "", "%d descriptors: exit %r and nothing said" % (limit, status))
    for mouse in mice:
        mouse.unplug()
    return checks.failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--click-race", required=True)
    click_race = os.path.abspath(parser.parse_args().click_race)
    cases = (third_mouse, vanishing_mouse, saves_through_the_view, files_kept_safe, few_descriptors)
    return run_cases([(case.__name__, lambda work, case=case: case(work, click_race)) for case in cases],
                     "click-race-runs-")

if __name__ == "__main__":
    sys.exit(main())
