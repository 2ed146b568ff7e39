#!/usr/bin/env python3
"""click-race against a real Linux kernel: a tiny guest under QEMU (TCG) with two emulated USB
tablets, whose left and right buttons this script presses through QEMU's monitor (QMP) at known
gaps while click-race runs in the guest, built static, with the tablets as mouse A and mouse B.
The kernel stamps every event as on real hardware; the CSV the guest prints is checked here:

  - every stroke struck is a row, in order, and nothing was lost;
  - A and B are told apart by device although the two tablets differ only in their USB port and
    serial: a stroke with both presses from one tablet is flagged, a stroke with the tablets'
    hands crossed reads "A=right", every other reads "A=left" and counts;
  - the mouse the host pressed first is the faster one, always (at 5, 10 and 20 ms);
  - at 10 and 20 ms the median of (margin - the host's gap) is within 1 ms of zero and at least
    7 in 10 strokes are within 1.5 ms (the emulator's timers add outliers of several ms); at 5 ms,
    where a loaded host squeezes gaps more, the median is within 1.5 ms;
  - the summary's A and B wins are those struck;
  - a second reader in the guest sees no press while click-race holds the mice, and sees presses
    on the same open file once the run is over.

The two presses of a pair are fired through two extra monitor sockets: each holds its command
but for the final "}" (staged ~30 ms before, so the monitor has taken in the rest), and sending that
byte fires it; the gap between the two is slept, not spun, so the emulator keeps its CPU.

  kernel_test.py --click-race FILE --event-watch FILE --work DIR

Exits 77 (a skip, with the reason) when qemu-system-x86_64 or the guest kernel (fetched by
terminal/guest/fetch-kernel, which scripts/install-deps runs) cannot be had here."""
import argparse
import csv
import json
import os
import queue
import random
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77
GAPS_MS = (5, 10, 20)
PAIRS_PER_GROUP = 30
STAGE_S = 0.030  # the monitor takes a staged command in byte by byte: fire only once it has all
HOLD_S = 0.040  # a press is released this long after the pair's second press
REST_S = 0.070  # after the releases: the 50 ms coincidence window is long over
AFTER_RUN_PRESSES = 4
A, B = 0, 1  # the heads the two tablets are bound to: A's serial ta-serial, B's tb-serial
LEFT, RIGHT = "left", "right"


def skip(why):
    print("SKIP: the real-kernel test cannot run here: " + why)
    sys.exit(SKIP)


class Console:
    """The guest's serial console, line by line, kept and written to a log as it comes."""

    def __init__(self, stream, log_path):
        self.lines = []
        self.changed = threading.Condition()
        self.log = open(log_path, "w", encoding="utf-8", errors="replace")
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            line = raw.decode("utf-8", errors="replace").rstrip("\r\n")
            self.log.write("%8.3f %s\n" % (time.monotonic(), line))
            self.log.flush()
            with self.changed:
                self.lines.append(line)
                self.changed.notify_all()
        with self.changed:
            self.lines.append(None)  # the end
            self.changed.notify_all()

    def wait_for(self, text, timeout):
        """The index of the first line containing `text`; None when the console ends or time is up."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for index, line in enumerate(self.lines):
                    if line is None:
                        return None
                    if text in line:
                        return index
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def text(self):
        with self.changed:
            return [line for line in self.lines if line is not None]


class Monitor:
    """One QMP socket. Replies are taken, and the time each arrived noted, on a thread of its own,
    so that the reply to a fired press is timed while the gap to the next one is slept."""

    def __init__(self, path, timeout):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(path)
                break
            except OSError:
                self.sock.close()
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.replies = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.reply()  # the greeting
        self.command({"execute": "qmp_capabilities"})

    def _read(self):
        for line in self.sock.makefile("rb"):
            arrived = time.perf_counter()
            message = json.loads(line)
            if "event" not in message:
                self.replies.put((arrived, message))
        self.replies.put((time.perf_counter(), None))

    def reply(self):
        """The next reply and when it arrived (time.perf_counter)."""
        arrived, message = self.replies.get(timeout=30)
        if message is None:
            raise RuntimeError("the monitor closed its socket")
        if "error" in message:
            raise RuntimeError("the monitor refused a command: %s" % message["error"])
        return arrived

    def command(self, message):
        self.sock.sendall(json.dumps(message).encode())
        return self.reply()

    def stage(self, message):
        text = json.dumps(message)
        self.sock.sendall(text[:-1].encode())

    def fire(self):
        self.sock.sendall(b"}")


def button(head, which, down):
    return {"execute": "input-send-event",
            "arguments": {"device": "gpu", "head": head,
                          "events": [{"type": "btn", "data": {"down": down, "button": which}}]}}


class Strike:
    """One thing struck: two presses `gap_ms` apart (first, second: (head, button)), or one press."""

    def __init__(self, kind, first, second=None, gap_ms=None):
        self.kind, self.first, self.second, self.gap_ms = kind, first, second, gap_ms
        self.host_gap_ms = None
        self.replies_ms = None  # how long after each press was fired its reply came


def plan():
    """The strikes of the one boot: 30 pairs for each gap and order, A's left against B's right,
    shuffled; among them lone presses, strokes of one tablet's two buttons and strokes with the
    tablets' hands crossed."""
    pairs = []
    for gap in GAPS_MS:
        for _ in range(PAIRS_PER_GROUP):
            pairs.append(Strike("pair", (A, LEFT), (B, RIGHT), gap))
            pairs.append(Strike("pair", (B, RIGHT), (A, LEFT), gap))
    random.Random(20261213).shuffle(pairs)
    extras = [
        Strike("lone", (A, LEFT)), Strike("lone", (B, RIGHT)),
        Strike("same", (A, LEFT), (A, RIGHT), 10), Strike("same", (B, RIGHT), (B, LEFT), 10),
        Strike("crossed", (B, LEFT), (A, RIGHT), 10), Strike("crossed", (A, RIGHT), (B, LEFT), 10),
        Strike("lone", (B, RIGHT)), Strike("lone", (A, LEFT)),
        Strike("crossed", (B, LEFT), (A, RIGHT), 20), Strike("crossed", (A, RIGHT), (B, LEFT), 20),
    ]
    # The first stroke names mouse A (the tablet that pressed left), and the run ends with the
    # last valid stroke: the extras go in between.
    return pairs[:40] + extras + pairs[40:]


def strike_all(strikes, first, second):
    for item in strikes:
        if item.kind == "lone":
            first.command(button(*item.first, True))
            time.sleep(HOLD_S)
            first.command(button(*item.first, False))
        else:
            first.stage(button(*item.first, True))
            second.stage(button(*item.second, True))
            time.sleep(STAGE_S)
            fired = time.perf_counter()
            first.fire()
            time.sleep(max(0.0, item.gap_ms / 1000 - (time.perf_counter() - fired)))
            fired_second = time.perf_counter()
            second.fire()
            item.host_gap_ms = (fired_second - fired) * 1000
            item.replies_ms = ((first.reply() - fired) * 1000, (second.reply() - fired_second) * 1000)
            time.sleep(HOLD_S)
            first.command(button(*item.first, False))
            second.command(button(*item.second, False))
        time.sleep(REST_S)


def csv_rows(lines):
    """The stroke rows and the session's summary row of the CSV between the markers."""
    start = lines.index("==== csv") + 1
    end = lines.index("==== end of csv")
    rows = list(csv.reader([line.lstrip("\ufeff") for line in lines[start:end]]))
    header = next(i for i, row in enumerate(rows) if row and row[0] == "stroke")
    strokes, lost, session = [], [], None
    for row in rows[header + 1:]:
        if row and row[0].isdigit():
            strokes.append(dict(zip(rows[header], row)))
        elif row and row[0] == "events lost":
            lost.append(row)
        elif row and row[0] == "session":
            session = row
    return strokes, lost, session


def check(strikes, lines, failures, details):
    """Checks the saved CSV against what was struck; writes every timed stroke to `details`."""
    strokes, lost, session = csv_rows(lines)
    details.write("stroke,kind,gap (ms),host gap (ms),margin (ms),first reply (ms),second reply (ms)\n")
    if lost:
        failures.append("events were lost: %s" % lost)
    if len(strokes) != len(strikes):
        failures.append("%d strokes struck, %d rows saved" % (len(strikes), len(strokes)))
    groups = {}
    a_wins = b_wins = 0
    for number, (item, row) in enumerate(zip(strikes, strokes), 1):
        where = "stroke %d (%s)" % (number, item.kind)
        if item.kind == "lone":
            if row["counted"] != "failed":
                failures.append("%s: a lone press reads counted=%r" % (where, row["counted"]))
            continue
        if item.kind == "same":
            if row["counted"] != "same mouse":
                failures.append("%s: both presses from one tablet read counted=%r" % (where, row["counted"]))
            continue
        (first_head, first_button), (second_head, _) = item.first, item.second
        expected_sides = "A=left" if item.kind == "pair" else "A=right"
        expected_faster = "A" if first_head == A else "B"
        if row["counted"] != "yes" or row["flags"] or row["sides"] != expected_sides:
            failures.append("%s: counted=%r flags=%r sides=%r, expected a counted stroke with %s" %
                            (where, row["counted"], row["flags"], row["sides"], expected_sides))
        left, right = int(row["left stamp (ticks)"]), int(row["right stamp (ticks)"])
        frequency = int(row["counter frequency (ticks/s)"])
        first_stamp, second_stamp = (left, right) if first_button == LEFT else (right, left)
        margin_ms = (second_stamp - first_stamp) * 1000 / frequency
        if row["faster mouse"] != expected_faster or margin_ms <= 0:
            failures.append("%s: the host pressed %s first by %.2f ms; the row says %r faster, margin %.3f ms" %
                            (where, expected_faster, item.host_gap_ms, row["faster mouse"], margin_ms))
        details.write("%d,%s,%d,%.3f,%.3f,%.3f,%.3f\n" % ((number, item.kind, item.gap_ms, item.host_gap_ms, margin_ms) +
                                                        item.replies_ms))
        a_wins += expected_faster == "A"
        b_wins += expected_faster == "B"
        if item.kind == "pair":
            order = "A first" if first_head == A else "B first"
            groups.setdefault((item.gap_ms, order), []).append((margin_ms, item.host_gap_ms))
    if session is None:
        failures.append("the CSV has no session summary")
    elif (session[2], session[3]) != (str(a_wins), str(b_wins)):
        failures.append("the summary says A %s, B %s wins; struck: A %d, B %d" % (session[2], session[3], a_wins, b_wins))

    print("gap  order     pairs  host gap  median margin  median error  within 1.5 ms  worst error")
    for (gap, order), pairs in sorted(groups.items()):
        errors = [margin - host for margin, host in pairs]
        median_error = statistics.median(errors)
        within = sum(abs(error) <= 1.5 for error in errors) / len(errors)
        worst = max(errors, key=abs)
        print("%3d  %-8s  %5d  %8.3f  %13.3f  %12.3f  %12.0f%%  %11.3f" %
              (gap, order, len(pairs), statistics.median(host for _, host in pairs),
               statistics.median(margin for margin, _ in pairs), median_error, within * 100, worst))
        if len(pairs) != PAIRS_PER_GROUP:
            continue  # said above
        if gap >= 10 and (abs(median_error) > 1.0 or within < 0.7):
            failures.append("%d ms, %s: median error %.3f ms (at most 1), %.0f%% within 1.5 ms (at least 70%%)" %
                            (gap, order, median_error, within * 100))
        if gap < 10 and abs(median_error) > 1.5:
            failures.append("%d ms, %s: median error %.3f ms (at most 1.5)" % (gap, order, median_error))


RAISED_NICE = -10


def raise_nice():
    """In the emulator's process before it starts: its nice value, and so its threads', raised as
    far as allowed."""
    for nice in range(RAISED_NICE, 0):
        try:
            os.setpriority(os.PRIO_PROCESS, 0, nice)
            return
        except OSError:
            pass


CLIENT_PRIORITY = 10


def raise_client():
    """This script fires the presses and sleeps the gaps between them: a wake-up that waits in a
    busy host's run queue stretches a gap (measured: 134 ms for a 10 ms pair, which split it into two
    strokes). It runs at real-time priority where allowed, which it can take for it never spins, and
    so do the threads it starts after; the emulator, started before, does not. Says which."""
    try:
        os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(CLIENT_PRIORITY))
        return "real-time (SCHED_FIFO %d)" % CLIENT_PRIORITY
    except (OSError, AttributeError) as error:
        return "as started (real-time not allowed: %s)" % getattr(error, "strerror", error)


def raise_group(pid):
    """Where the kernel groups tasks by session for the scheduler (autogroup), a task's nice value
    counts only within its group: the emulator's session gets the raised nice value as a group.
    Says how the emulator is scheduled."""
    said = ["nice %d" % os.getpriority(os.PRIO_PROCESS, pid)]
    try:
        with open("/proc/sys/kernel/sched_autogroup_enabled") as enabled:
            grouped = enabled.read().strip() == "1"
    except OSError:
        grouped = False
    if grouped:
        try:
            with open("/proc/%d/autogroup" % pid, "w") as group:
                group.write(str(RAISED_NICE))
        except OSError as error:
            said.append("its session's group not raised (%s)" % error.strerror)
        with open("/proc/%d/autogroup" % pid) as group:
            said.append("its session's group at " + group.read().split(" ", 1)[1].strip())
    return ", ".join(said)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--click-race", required=True)
    parser.add_argument("--event-watch", required=True)
    parser.add_argument("--work", required=True, help="a folder for the initramfs and the console's log")
    arguments = parser.parse_args()
    started = time.monotonic()

    qemu = shutil.which("qemu-system-x86_64")
    if not qemu:
        skip("no qemu-system-x86_64 (Debian's qemu-system-x86; scripts/install-deps installs it)")
    busybox = "/bin/busybox"  # Debian's busybox-static, which scripts/install-deps installs with QEMU
    if not os.path.exists(busybox):
        print("FAILED: no /bin/busybox for the guest: run scripts/install-deps")
        return 1
    kernel = subprocess.run([os.path.join(HERE, "fetch-kernel"), "--dir"], capture_output=True, text=True)
    if kernel.returncode != 0:
        skip(kernel.stderr.strip())
    kernel = kernel.stdout.strip()

    os.makedirs(arguments.work, exist_ok=True)
    initrd = os.path.join(arguments.work, "initrd.gz")
    subprocess.run([os.path.join(HERE, "make-initramfs"), initrd, "--init", os.path.join(HERE, "init"),
                    "--busybox", busybox, "--kernel", kernel, arguments.click_race, arguments.event_watch],
                   check=True)

    strikes = plan()
    valid = sum(item.kind in ("pair", "crossed") for item in strikes)
    sockets = tempfile.mkdtemp(prefix="kernel-test-")  # short: a socket's path has at most 107 bytes
    qmp = [os.path.join(sockets, "qmp%d.sock" % i) for i in (1, 2)]
    command = [qemu, "-nodefaults", "-no-user-config", "-machine", "pc", "-accel", "tcg", "-smp", "1",
               "-m", "256M", "-display", "none", "-no-reboot", "-serial", "stdio",
               "-kernel", os.path.join(kernel, "vmlinuz"), "-initrd", initrd,
               "-append", "console=ttyS0 quiet loglevel=3 race_a=ta-serial race_b=tb-serial "
                          "race_strokes=%d race_after=%d" % (valid, AFTER_RUN_PRESSES),
               "-device", "virtio-gpu-pci,id=gpu,max_outputs=2", "-device", "qemu-xhci,id=xhci",
               "-device", "usb-tablet,id=ta,serial=ta-serial,bus=xhci.0,display=gpu,head=0",
               "-device", "usb-tablet,id=tb,serial=tb-serial,bus=xhci.0,display=gpu,head=1"]
    for path in qmp:
        command += ["-qmp", "unix:%s,server=on,wait=off" % path]
    log = os.path.join(arguments.work, "console.log")
    # The guest's stamps are only as punctual as the emulator's threads are scheduled: on a loaded
    # host they wait in the run queue, and a press waits with them (measured with two busy loops
    # beside other work: 60-67% of strokes within 1.5 ms as any other task, 90-93% raised). So
    # the emulator runs raised as far as allowed, in a session of its own, which where the kernel
    # groups tasks by session also gives it a group's share of the CPU, not one among this one's.
    guest = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             start_new_session=True, preexec_fn=raise_nice)
    print("the emulator: " + raise_group(guest.pid))
    print("the striker: " + raise_client())
    raised = os.getpriority(os.PRIO_PROCESS, guest.pid) == RAISED_NICE
    failures = []
    booted = struck = 0.0
    console = Console(guest.stdout, log)
    try:
        first, second = Monitor(qmp[0], 30), Monitor(qmp[1], 30)
        if console.wait_for("click-race: reading", 150) is None:
            raise RuntimeError("click-race did not start reading in the guest")
        booted = time.monotonic() - started
        strike_all(strikes, first, second)
        struck = time.monotonic() - started
        if console.wait_for("guest: click-race exit status", 10) is None:
            failures.append("click-race did not end its run after the last stroke: ended from the console")
            guest.stdin.write(b"stop\n")
            guest.stdin.flush()
        if console.wait_for("guest: after the run", 60) is None:
            raise RuntimeError("click-race did not end its run")
        for press in range(AFTER_RUN_PRESSES):
            head, which = (A, LEFT) if press % 2 == 0 else (B, RIGHT)
            first.command(button(head, which, True))
            time.sleep(HOLD_S)
            first.command(button(head, which, False))
            time.sleep(REST_S)
        if console.wait_for("guest: done", 60) is None:
            raise RuntimeError("the guest did not finish")
        guest.wait(30)
        console.thread.join(5)
    except (RuntimeError, OSError, subprocess.TimeoutExpired) as error:
        failures.append(str(error))
    finally:
        if guest.poll() is None:
            guest.kill()
            guest.wait()
        shutil.rmtree(sockets, ignore_errors=True)

    lines = console.text()
    for line in lines:
        if line.startswith(("guest:", "click-race:", "event_watch:")):
            print(line)
    if "==== end of csv" not in lines:
        failures.append("the guest printed no CSV")
    else:
        if "guest: click-race exit status 0" not in lines:
            failures.append("click-race did not exit 0")
        if not any(line.startswith("guest: page ") and not line.endswith(" 0 bytes") for line in lines):
            failures.append("no page was saved beside the CSV")
        with open(os.path.join(arguments.work, "strokes.csv"), "w") as details:
            check(strikes, lines, failures, details)
        if "event_watch: presses seen during the run: 0" not in lines:
            failures.append("the second reader saw presses while click-race held the mice")
        if "event_watch: presses seen after the run: %d" % AFTER_RUN_PRESSES not in lines:
            failures.append("the second reader did not see the %d presses after the run" % AFTER_RUN_PRESSES)
        print("boot to reading %.1f s, strokes struck by %.1f s, whole test %.1f s" %
              (booted, struck, time.monotonic() - started))
    if failures:
        print("the guest's console: " + log)
        if not raised:
            # Measured with two busy loops beside other work: 57-80% of the 10 ms strokes within
            # 1.5 ms not raised, 70-97% raised; the thresholds stay, the reason is said.
            print("NOTE: the emulator and the striker were not raised (that takes root or CAP_SYS_NICE): on a "
                  "busy host their threads wait in the run queue and the timing checks fail; run as root or on "
                  "an idle host")
        for failure in failures:
            print("FAILED: " + failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
