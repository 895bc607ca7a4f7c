#!/usr/bin/env python3
"""Start-up time and memory of the game at its title, against a bare printf.

Usage: startup.py [--runs N] [--term TERM] [--table QRX1.DAT] BINARY [BINARY ...]

Each run starts a fresh 80 x 25 tmux session and times it from the
new-session command until `capture-pane -p` shows "QUORIX Part 1". The
baseline is the shell's own `printf 'QUORIX Part 1'` in the same kind of
session. Baseline and binaries take turns, the order rotating every round, so
that drift in the machine's speed falls on all of them alike; the table gives
medians and, per binary, the median of its paired differences from the
baseline run of the same round, with the quartiles of those differences.

Memory is read from /proc/PID/smaps_rollup as soon as the title is seen:
resident set, proportional set and private dirty memory, with the minor page
faults so far (from /proc/PID/stat). Files are synced first: the pages of a
binary or table written moments ago would count as private dirty memory.

Commands go to tmux through one control-mode client, so a poll of the screen
costs a fraction of a millisecond rather than the start of a tmux client.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TITLE = "QUORIX Part 1"


class Control:
    """One tmux server and a control-mode client that sends it commands."""

    def __init__(self):
        self.server = "quorix-bench-%d" % os.getpid()
        self.proc = subprocess.Popen(
            ["tmux", "-L", self.server, "-f", "/dev/null", "-C", "new-session", "-s", "ctl",
             "-x", "80", "-y", "25", "sleep 86400"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.out = self.proc.stdout
        self.buffer = b""
        self.read_block()  # the reply to new-session itself
        self.command("set -g default-size 80x25")

    def line(self):
        while b"\n" not in self.buffer:
            chunk = os.read(self.out.fileno(), 65536)
            if not chunk:
                raise RuntimeError("tmux control client ended")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line

    def read_block(self):
        # Notifications (%output, %sessions-changed ...) come between blocks.
        while not self.line().startswith(b"%begin"):
            pass
        body = []
        while True:
            line = self.line()
            if line.startswith(b"%end") or line.startswith(b"%error"):
                if line.startswith(b"%error"):
                    raise RuntimeError("tmux: " + b"\n".join(body).decode(errors="replace"))
                return body
            body.append(line)

    def command(self, text):
        self.proc.stdin.write(text.encode() + b"\n")
        return self.read_block()

    def close(self):
        subprocess.run(["tmux", "-L", self.server, "kill-server"], capture_output=True)
        self.proc.wait(timeout=5)


def quoted(s):
    return "'" + s.replace("'", "'\\''") + "'"


def memory(pid):
    """RSS, Pss and private dirty memory in KB, and minor faults."""
    fields = {}
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2 and parts[0].endswith(":"):
                    fields[parts[0][:-1]] = int(parts[1])
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read().rsplit(")", 1)[1].split()
        faults = int(stat[7])
    except (OSError, ValueError, IndexError):
        return None
    return (fields.get("Rss", 0), fields.get("Pss", 0),
            fields.get("Private_Dirty", 0), faults)


def one_run(ctl, name, command, term, poll, timeout=5.0):
    """Milliseconds until the title shows, and the memory of the pane's process."""
    start = time.perf_counter()
    ctl.command("new-session -d -s %s -x 80 -y 25 -e TERM=%s -e LANG=C.UTF-8 %s"
                % (name, term, quoted(command)))
    while True:
        screen = ctl.command("capture-pane -p -t %s" % name)
        now = time.perf_counter()
        if any(TITLE.encode() in line for line in screen):
            break
        if poll:
            time.sleep(poll)
        if now - start > timeout:
            ctl.command("kill-session -t %s" % name)
            raise RuntimeError("%r never showed the title:\n%s" % (
                command, b"\n".join(screen).decode(errors="replace")))
    elapsed = (now - start) * 1000.0
    pid = int(ctl.command("display -p -t %s '#{pane_pid}'" % name)[0])
    mem = memory(pid)
    ctl.command("kill-session -t %s" % name)
    return elapsed, mem


def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--runs", type=int, default=200, help="rounds (default 200)")
    parser.add_argument("--term", default="tmux-256color")
    parser.add_argument("--table", help="QRX1.DAT to play with (default: next to the binary)")
    parser.add_argument("--warmup", type=int, default=5)
    parser.add_argument("--poll", type=float, default=0.0,
                        help="ms to sleep between two looks at the screen (default 0)")
    args = parser.parse_args()

    if shutil.which("tmux") is None:
        sys.exit("startup.py needs tmux")
    folder = tempfile.mkdtemp(prefix="quorix-bench-")
    subjects = [("printf", "printf %s; exec sleep 86400" % quoted(TITLE))]
    for i, binary in enumerate(args.binaries):
        binary = os.path.abspath(binary)
        table = args.table or os.path.join(os.path.dirname(binary), "QRX1.DAT")
        play = os.path.join(folder, "play%d" % i)
        os.mkdir(play)
        shutil.copy(table, os.path.join(play, "QRX1.DAT"))
        # The game is killed at the title: it writes nothing into play/.
        subjects.append((binary, "cd %s && exec %s" % (quoted(play), quoted(binary))))

    # A file written moments ago has dirty pages in the page cache, which
    # smaps counts as the private dirty memory of whoever maps them alone.
    os.sync()
    ctl = Control()
    times = {s[0]: [] for s in subjects}
    mems = {s[0]: [] for s in subjects}
    try:
        run = 0
        for round_ in range(-args.warmup, args.runs):
            shift = round_ % len(subjects)
            order = subjects[shift:] + subjects[:shift]
            got = {}
            for label, command in order:
                run += 1
                got[label] = one_run(ctl, "r%d" % run, command, args.term, args.poll / 1000.0)
            if round_ < 0:
                continue
            for label, (ms, mem) in got.items():
                times[label].append(ms)
                if mem and label != "printf":
                    mems[label].append(mem)
    finally:
        ctl.close()
        shutil.rmtree(folder, ignore_errors=True)

    base = times["printf"]
    print("%d rounds, TERM=%s; times in ms, memory in KB at the title (medians)" % (
        args.runs, args.term))
    header = "%-28s %8s %9s %17s %7s %7s %8s %7s" % (
        "program", "median", "vs printf", "diff quartiles", "RSS", "Pss", "PrivDrt", "minflt")
    print(header)
    print("-" * len(header))
    print("%-28s %8.2f %9s %17s" % ("printf (baseline)", statistics.median(base), "", ""))
    for label, _ in subjects[1:]:
        diffs = [t - b for t, b in zip(times[label], base)]
        lo, hi = quartiles(diffs)
        m = mems[label]
        mem_text = ""
        if m:
            mem_text = " %7d %7d %8d %7d" % tuple(
                int(statistics.median(x[k] for x in m)) for k in range(4))
        shown = label if len(label) <= 28 else "..." + label[-25:]
        print("%-28s %8.2f %+9.2f   [%+6.2f, %+6.2f]%s" % (
            shown, statistics.median(times[label]), statistics.median(diffs), lo, hi, mem_text))


if __name__ == "__main__":
    main()
