#!/usr/bin/env python3
"""click-race's terminal view in a real terminal: tmux, on a private server, with mice on named
pipes (terminal/piped_mice.py). From the screen tmux keeps:

  - at 80 columns the devices, mouse A and B, the gauge's line in the window's words, the switch
    chatter warning, the table's column heads and under them the latest rows, in English, or in
    Chinese when LANG says zh_CN.UTF-8; a mouse that vanishes is shown gone;
  - at 10 columns every line is the first 10 columns of the 80-column screen's line: nothing
    wraps, nothing is left beyond the width, wide characters stay whole, and the program runs on;
  - the terminal's mode (stty -g), its main screen and its cursor come back when the program ends
    by q, SIGTERM or SIGHUP; when its terminal closes (the pane killed) it ends too and finishes
    its run's journal.

Exits 77 (a skip, saying why) where tmux is not installed (scripts/install-deps installs it).

  terminal_screen_test.py --click-race FILE"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unicodedata

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from piped_mice import (BTN_LEFT, BTN_RIGHT, TIMEOUT_S, PipedMouse, Strokes, journal_files,  # noqa: E402
                        press_pair, run_cases, test_environment)

SKIP = 77
COLUMNS, LINES = 80, 24
ENGLISH = {
    "keys": "F1 start  F2 stop  F3 hands swapped  Ctrl+S save  Esc/q quit",
    "mice": "Mouse A: 0000:0000   Mouse B: 0000:0000",
    "gauge": "waiting  2 of 6 valid strokes",
    "gone": "(gone)",
    "heads": r"Stroke +Verdict +Margin +Faster +Flags$",
    "chatter": "Switch chatter: A 1, B 0",
}
CHINESE = {
    "keys": "F1 開始  F2 停止  F3 換手  Ctrl+S 儲存  Esc/q 離開",
    "mice": "滑鼠A：0000:0000　滑鼠B：0000:0000",
    "gauge": "等待中  有效撞擊 2／6 次",
    "gone": "(已移除)",
    "heads": r"撞擊 +結果 +差距 +較快 +標記$",
    "chatter": "按鍵連擊：滑鼠A 1 次、滑鼠B 0 次",
}


def columns_of(text):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def first_columns(text, columns):
    out, used = "", 0
    for c in text:
        width = columns_of(c)
        if used + width > columns:
            break
        out, used = out + c, used + width
    return out.rstrip()


class Terminal:
    """One tmux server of our own with one session running click-race under a small shell that
    keeps the terminal's mode before and after and the program's exit status."""

    def __init__(self, work, click_race, folder, env):
        self.work = work
        self.socket = os.path.join(work, "tmux")  # the server's socket goes with the folder
        self.env = env
        script = os.path.join(work, "pane.sh")
        with open(script, "w") as file:
            # The program's status last, once the terminal's mode after it is kept.
            file.write('#!/bin/sh\ncd "%s"\necho $$ > shell.pid\nstty -g > before\n"%s" --input-folder "%s"\n'
                       'status=$?\nstty -g > after\necho $status > status.tmp && mv status.tmp status\n'
                       'exec sleep 600\n'
                       % (work, click_race, folder))
        os.chmod(script, 0o755)
        self.tmux("new-session", "-d", "-s", "race", "-x", str(COLUMNS), "-y", str(LINES), script)

    def tmux(self, *arguments, check=True):
        return subprocess.run(["tmux", "-u", "-S", self.socket, "-f", "/dev/null"] + list(arguments), env=self.env,
                              check=check, capture_output=True, text=True).stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "race").rstrip("\n").split("\n")

    def wait(self, test):
        """Waits until `test(lines)` holds; the last screen, and whether it held."""
        deadline = time.monotonic() + TIMEOUT_S
        while True:
            lines = self.screen()
            if test(lines) or time.monotonic() > deadline:
                return lines, test(lines)
            time.sleep(0.1)

    def settled(self):
        """The screen once it stayed the same for half a second (at most TIMEOUT_S)."""
        deadline = time.monotonic() + TIMEOUT_S
        lines = self.screen()
        while time.monotonic() < deadline:
            time.sleep(0.5)
            again = self.screen()
            if again == lines:
                break
            lines = again
        return lines

    def flags(self):
        return self.tmux("display-message", "-p", "-t", "race", "#{alternate_on} #{cursor_flag}").strip()

    def program_pid(self):
        shell = self.read("shell.pid")
        try:
            with open("/proc/%s/task/%s/children" % (shell, shell)) as file:
                children = file.read().split()
        except OSError:
            return None
        return int(children[0]) if children else None

    def read(self, name):
        try:
            with open(os.path.join(self.work, name)) as file:
                return file.read().strip()
        except OSError:
            return None

    def wait_file(self, name):
        deadline = time.monotonic() + TIMEOUT_S
        while self.read(name) is None and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.read(name)

    def close(self):
        self.tmux("kill-server", check=False)


def has(lines, text):
    return any(text in line for line in lines)


def run_case(work, click_race, words, lang, ending):
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append("%s, ended by %s: %s" % (lang, ending, what))
        return condition

    folder = os.path.join(work, "input")
    home = os.path.join(work, "home")
    os.makedirs(folder)
    os.makedirs(os.path.join(home, "Documents"))
    a, b = PipedMouse(folder, 0), PipedMouse(folder, 1)
    env = test_environment(home)
    env["LANG"] = lang
    env.pop("TMUX", None)
    terminal = Terminal(work, click_race, folder, env)
    try:
        lines, ok = terminal.wait(lambda lines: has(lines, words["keys"]))
        if not expect(ok, "no view: %r" % lines):
            return failures
        pid = terminal.program_pid()
        expect(terminal.flags() == "1 0", "not on the alternate screen with the cursor hidden: %r" % terminal.flags())
        terminal.tmux("send-keys", "-t", "race", "F1")
        strokes = Strokes()
        lines, ok = terminal.wait(lambda lines: "[" in lines[0])
        expect(ok, "F1 started no run: %r" % lines)
        strokes.strike(press_pair(a, BTN_LEFT, b, BTN_RIGHT, 3))
        strokes.strike(press_pair(b, BTN_RIGHT, a, BTN_LEFT, 7))
        lines, ok = terminal.wait(lambda lines: has(lines, words["gauge"]) and has(lines, words["mice"]))
        expect(ok, "no gauge %r or mice %r: %r" % (words["gauge"], words["mice"], lines))
        expect(has(lines, a.path) and has(lines, b.path), "the devices are not shown: %r" % lines)
        expect(re.match(words["heads"], lines[-3]) and lines[-2].startswith("1  ") and lines[-1].startswith("2  "),
               "the rows are not last under their column heads: %r" % lines)
        # A's left bounces 3 ms after its release: a lone press of its own, and the window's warning.
        strokes.strike(press_pair(a, BTN_LEFT, b, BTN_RIGHT, 4, hold_ms=30) +
                       [(a, BTN_LEFT, True, 33), (a, BTN_LEFT, False, 45)])
        # How the bounce pairs depends on when the reader wakes (a loaded machine delays it), so the
        # screen is read once the warning and the third row are there, however the rows fell.
        lines, ok = terminal.wait(lambda lines: has(lines, words["chatter"]) and
                                  any(line.startswith("3  ") for line in lines))
        expect(ok, "no chatter warning %r: %r" % (words["chatter"], lines))
        lines = terminal.settled()
        first = next((n for n, line in enumerate(lines) if line.startswith("1  ")), 0)
        expect(first > 0 and re.match(words["heads"], lines[first - 1]),
               "the column heads are not over the rows: %r" % lines)
        # At 10 columns: each line the wide one's first 10 columns.
        terminal.tmux("resize-window", "-t", "race", "-x", "10", "-y", str(LINES))
        narrowed = [first_columns(line, 10) for line in lines]
        narrow, ok = terminal.wait(lambda got: got == narrowed + [""] * (len(got) - len(narrowed)))
        expect(ok, "at 10 columns %r, from %r" % (narrow, lines))
        expect(all(columns_of(line) <= 10 for line in narrow), "beyond 10 columns: %r" % narrow)
        terminal.tmux("resize-window", "-t", "race", "-x", str(COLUMNS), "-y", str(LINES))
        b.unplug()
        lines, ok = terminal.wait(lambda lines: has(lines, b.path + "  " + words["gone"]) and has(lines, "is gone"))
        expect(ok, "B's going is not shown: %r" % lines)
        expect(pid is not None and os.path.exists("/proc/%d" % pid), "the program ended before %s" % ending)
        if ending == "q":
            terminal.tmux("send-keys", "-t", "race", "q")
        elif ending == "the terminal closing":
            terminal.tmux("kill-pane", "-t", "race")
        else:
            os.kill(pid, signal.SIGTERM if ending == "SIGTERM" else signal.SIGHUP)
        if ending == "the terminal closing":
            deadline = time.monotonic() + TIMEOUT_S
            while os.path.exists("/proc/%d" % pid) and time.monotonic() < deadline:
                time.sleep(0.05)
            expect(not os.path.exists("/proc/%d" % pid), "the program runs on without its terminal")
        else:
            expect(terminal.wait_file("status") == "0", "exit status %r" % terminal.read("status"))
            expect(terminal.read("after") == terminal.read("before"),
                   "the terminal's mode was %r and is %r" % (terminal.read("before"), terminal.read("after")))
            expect(terminal.flags() == "0 1", "the main screen and the cursor are not back: %r" % terminal.flags())
        # The run ended as a run ends: its journal's page is written.
        deadline = time.monotonic() + TIMEOUT_S
        while not journal_files(os.path.join(home, "Documents"), ".html") and time.monotonic() < deadline:
            time.sleep(0.05)
        expect(journal_files(os.path.join(home, "Documents"), ".html"), "the run's journal has no page")
    finally:
        terminal.close()
        a.unplug()
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--click-race", required=True)
    click_race = os.path.abspath(parser.parse_args().click_race)
    if not shutil.which("tmux"):
        print("SKIP: no tmux here (scripts/install-deps installs it)")
        return SKIP
    cases = ((ENGLISH, "C.UTF-8", "q"), (CHINESE, "zh_CN.UTF-8", "SIGTERM"), (ENGLISH, "en_US.UTF-8", "SIGHUP"),
             (CHINESE, "zh_CN.UTF-8", "the terminal closing"))
    return run_cases([("%s, ended by %s" % (lang, ending),
                       lambda work, case=(words, lang, ending): run_case(work, click_race, *case))
                      for words, lang, ending in cases], "click-race-screen-")

if __name__ == "__main__":
    sys.exit(main())
