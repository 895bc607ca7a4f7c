#!/usr/bin/env python3
"""Start-up to the whole first screen in a bare pty, and memory there.

Usage: pty_startup.py [--runs N] [--term TERM] [--table QRX1.DAT] BINARY [BINARY ...]

Each run spawns the program on a fresh 80 x 25 pseudo-terminal and times it
from the fork until every byte of its first screen has arrived on the
master side. The first screen is what the program writes before it goes
quiet, recorded once before the rounds; every run must bring the same number
of bytes. Against the game run a C program that writes the game's own title
bytes in one write (compiled here, so that its cost is only the start of a
small C program and the write), and, where bsdgames is installed, its curses
hangman and its line-mode quiz. Subjects take turns in rotating order; the
table gives medians and quartiles, and for each the median and quartiles of
its paired differences from the C program's run of the same round.

Memory is read from /proc/PID/smaps_rollup once the first screen is in:
resident set, proportional set and private dirty memory.

More builds of the game are named by their paths. Their first screens must
have the same size: a build that writes more or less by then does other work
than the rest, and is refused rather than timed against them.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

# The last text of a peer's first screen.
MARKERS = {"hangman (bsdgames)": "Guess: ", "quiz (bsdgames)": "?"}


def build_c(folder, name, source_text=None, source=None):
    binary = os.path.join(folder, name)
    if source_text is not None:
        source = os.path.join(folder, name + ".c")
        with open(source, "w") as f:
            f.write(source_text)
    subprocess.run(["cc", "-O2", "-o", binary, source], check=True)
    return binary


class Runner:
    """Runs pty_run, the C helper that forks, times and reads the memory."""

    def __init__(self, helper, cwd, env):
        self.helper, self.cwd, self.env = helper, cwd, env

    def first_screen(self, argv):
        done = subprocess.run([self.helper, "0", *argv], cwd=self.cwd, env=self.env,
                              capture_output=True)
        return done.stdout

    def run(self, argv, size):
        done = subprocess.run([self.helper, str(size), *argv], cwd=self.cwd, env=self.env,
                              capture_output=True, text=True)
        fields = done.stderr.split()
        if done.returncode != 0 or len(fields) != 5:
            raise RuntimeError("%s: %s" % (argv[0], done.stderr.strip()))
        us, rss, pss, dirty, _ = (int(x) for x in fields)
        return us / 1000.0, (rss, pss, dirty) if rss >= 0 else None


def c_writer(folder, data):
    """A C program that writes `data` in one write and waits to be killed."""
    body = ",".join(str(b) for b in data)
    return build_c(folder, "writer", source_text=(
        "#include <unistd.h>\nstatic const unsigned char frame[] = {%s};\n"
        "int main(void) { if (write(1, frame, sizeof frame) < 0) return 1;"
        " for (;;) pause(); }\n" % body))


def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("binary", nargs="+",
                        help="the game; more builds of it run in the same rounds, for comparison")
    parser.add_argument("--runs", type=int, default=300, help="rounds (default 300)")
    parser.add_argument("--term", default="tmux-256color")
    parser.add_argument("--table", help="QRX1.DAT to play with (default: next to the binary)")
    parser.add_argument("--warmup", type=int, default=10)
    args = parser.parse_args()

    binaries = [os.path.abspath(b) for b in args.binary]
    binary = binaries[0]
    table = args.table or os.path.join(os.path.dirname(binary), "QRX1.DAT")
    folder = tempfile.mkdtemp(prefix="quorix-pty-bench-")
    try:
        play = os.path.join(folder, "play")
        os.mkdir(play)
        shutil.copy(table, os.path.join(play, "QRX1.DAT"))
        env = {"TERM": args.term, "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin", "HOME": folder}
        if len(set(binaries)) != len(binaries):
            sys.exit("the same build is named twice")
        subjects = [(b, [b]) for b in binaries]
        for name, path in (("hangman (bsdgames)", "/usr/games/hangman"),
                           ("quiz (bsdgames)", "/usr/games/quiz")):
            if os.access(path, os.X_OK):
                subjects.append((name, [path] + (["Africa", "capital"] if "quiz" in path else [])))
        runner = Runner(build_c(folder, "pty_run", source=os.path.join(
            os.path.dirname(os.path.abspath(__file__)), "pty_run.c")), play, env)
        os.sync()  # dirty pages of files written just now would count as private dirty
        title = runner.first_screen([binary])
        if b"QUORIX Part 1" not in title:
            sys.exit("the game's first screen has no title: %r" % title[:200])
        sizes = {binary: len(title)}
        for other in binaries[1:]:
            sizes[other] = len(runner.first_screen([other]))
        if len(set(sizes.values())) > 1:
            sys.exit("the builds' first screens differ in size, so their times would not "
                     "compare:\n" + "".join("  %d bytes  %s\n" % (n, b) for b, n in sizes.items()))
        subjects.insert(0, ("C program, same bytes", [c_writer(folder, title)]))
        sizes[subjects[0][0]] = len(title)
        for name, argv in subjects:
            if name in MARKERS:
                sizes[name] = "@" + MARKERS[name]
            elif name not in sizes:
                sizes[name] = len(runner.first_screen(argv))
        times = {name: [] for name, _ in subjects}
        mems = {name: [] for name, _ in subjects}
        for round_ in range(-args.warmup, args.runs):
            shift = round_ % len(subjects)
            for name, argv in subjects[shift:] + subjects[:shift]:
                ms, mem = runner.run(argv, sizes[name])
                if round_ >= 0:
                    times[name].append(ms)
                    if mem:
                        mems[name].append(mem)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    base = times["C program, same bytes"]
    print("pty start-up to the whole first screen: %d rounds, TERM=%s, 80 x 25; "
          "ms, memory in KB there (medians)" % (args.runs, args.term))
    width = max(24, *(len(name) for name, _ in subjects))
    header = "%-*s %6s %7s %17s %9s %17s %6s %6s %8s" % (
        width, "program", "bytes", "median", "quartiles", "vs C", "diff quartiles", "RSS", "Pss",
        "PrivDrt")
    print(header)
    print("-" * len(header))
    for name, _ in subjects:
        t = times[name]
        lo, hi = quartiles(t)
        diffs = [a - b for a, b in zip(t, base)]
        dlo, dhi = quartiles(diffs)
        m = mems[name]
        mem_text = " %6d %6d %8d" % tuple(int(statistics.median(x[k] for x in m))
                                          for k in range(3)) if m else ""
        print("%-*s %6s %7.2f   [%6.2f, %6.2f] %+9.2f   [%+6.2f, %+6.2f]%s" % (
            width, name, sizes[name] if isinstance(sizes[name], int) else "prompt",
            statistics.median(t), lo, hi, statistics.median(diffs), dlo,
            dhi, mem_text))


if __name__ == "__main__":
    main()
