#!/usr/bin/env python3
"""What the game costs while a player thinks: CPU time, wake-ups and bytes
written to the terminal during 10 s of countdown and 10 s at the control
centre, measured on the real binary in tmux; then the same waits in a window
of its own on a virtual X server (Xvfb), with the wait for the number of
players, where nothing blinks, and the name entry, where the cursor blinks.

Usage: idle_cost.py BUILD_DIR [SECONDS]
"""
import os
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
SERVER = "quorix-bench-%d" % os.getpid()


def tmux(*args):
    return subprocess.run(["tmux", "-L", SERVER, "-f", "/dev/null", *args], check=True,
                          capture_output=True, text=True).stdout


def wait_for(text, timeout=15.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if text in tmux("capture-pane", "-p"):
            return
        time.sleep(0.01)
    raise SystemExit("%r never appeared" % text)


def game_pid():
    shell = int(tmux("display", "-p", "#{pane_pid}").strip())
    for _ in range(200):
        with open("/proc/%d/comm" % shell) as f:
            if f.read().strip() == "quorix":
                return shell
        out = subprocess.run(["pgrep", "-P", str(shell), "-x", "quorix"], capture_output=True,
                             text=True).stdout.split()
        if out:
            return int(out[0])
        time.sleep(0.01)
    raise SystemExit("the game's process was not found")


def sample(pid):
    # schedstat counts nanoseconds on the CPU; stat's ticks are too coarse.
    cpu = 0.0
    switches = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            cpu += int(f.read().split()[0]) / 1e9
        with open("/proc/%d/task/%s/status" % (pid, task)) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
    return cpu, switches


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def measure(pid, log, seconds):
    cpu0, sw0 = sample(pid)
    bytes0 = os.path.getsize(log) if log else 0
    t0 = time.monotonic()
    time.sleep(seconds)
    cpu1, sw1 = sample(pid)
    bytes1 = os.path.getsize(log) if log else 0
    dt = time.monotonic() - t0
    return {"cpu %": 100.0 * (cpu1 - cpu0) / dt, "wake-ups/s": (sw1 - sw0) / dt,
            "bytes/s": (bytes1 - bytes0) / dt}


def window_rows(folder):
    """The waits of `quorix --window` on Xvfb: keys from xdotool, the screen
    read from the window's pixels (the end-to-end test's reader)."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                    "e2e"))
    import window_test
    window_test.BINARY = os.path.join(BUILD, "quorix")
    window_test.GLYPHS = window_test.font_glyphs()
    display = window_test.Display()
    game = None
    rows = []
    try:
        game = window_test.WindowGame(display, folder)
        pid = game.proc.pid
        game.wait_for("HOW MANY PLAYERS")
        time.sleep(0.5)
        rows.append(("window: no blink", measure(pid, None, SECONDS)))
        game.keys("1")
        game.wait_for("PLEASE SIGN IN")
        time.sleep(0.5)
        rows.append(("window: cursor", measure(pid, None, SECONDS)))  # it blinks
        game.keys("Return")
        game.wait_for("CHOOSE YOUR LEVEL")
        game.keys("1")
        game.wait_for("PICK YOUR TOPIC")
        time.sleep(0.5)
        rows.append(("window: centre", measure(pid, None, SECONDS)))
        game.keys("Return")
        game.wait_for("seconds to answer.")
        time.sleep(0.3)
        rows.append(("window: countdown", measure(pid, None, min(SECONDS, 25.0))))
        rss = rss_kb(pid)
    finally:
        if game:
            game.close()
        display.close()
    return rows, rss


def main():
    folder = tempfile.mkdtemp(prefix="quorix-bench-")
    source = os.path.join(folder, "known.txt")
    with open(source, "w") as f:
        for topic in range(1, 6):
            f.write("[%02d001] fill-in\nquestion: Type the word RIGHT.\nanswer: RIGHT\n\n" % topic)
    subprocess.run([os.path.join(BUILD, "qrxbuild"), "-o", os.path.join(folder, "QRX1.DAT"),
                    source], check=True, capture_output=True)
    log = os.path.join(folder, "terminal.bytes")
    open(log, "wb").close()
    tmux("new-session", "-d", "-x", "80", "-y", "25", "-e", "TERM=tmux-256color", "-e",
         "LANG=C.UTF-8", "-e", "SDL_AUDIODRIVER=dummy",
         "cd %s && exec %s" % (folder, os.path.join(BUILD, "quorix")))
    try:
        tmux("pipe-pane", "-o", "cat >> %s" % log)
        pid = game_pid()
        wait_for("HOW MANY PLAYERS")
        tmux("send-keys", "1")
        wait_for("PLEASE SIGN IN")
        tmux("send-keys", "Enter")
        wait_for("CHOOSE YOUR LEVEL")
        tmux("send-keys", "1")
        wait_for("PICK YOUR TOPIC")
        time.sleep(0.5)
        rss_centre = rss_kb(pid)  # no tune yet: the sound library is not loaded
        rows = [("control centre", measure(pid, log, SECONDS))]
        before = os.path.getsize(log)
        tmux("send-keys", "Enter")
        wait_for("seconds to answer.")
        time.sleep(0.3)
        screen_bytes = os.path.getsize(log) - before
        rows.append(("countdown", measure(pid, log, min(SECONDS, 25.0))))
        tmux("send-keys", "-l", "RIGHT")
        tmux("send-keys", "Enter")
        wait_for("CONGRATULATIONS!")
        time.sleep(1.5)  # the tune has played
        rss_tune = rss_kb(pid)
    finally:
        subprocess.run(["tmux", "-L", SERVER, "kill-server"], capture_output=True)
    window, rss_window = window_rows(folder)
    rows += window
    print("%-16s %8s %12s %10s" % ("wait", "cpu %", "wake-ups/s", "bytes/s"))
    for name, r in rows:
        print("%-16s %8.3f %12.2f %10.1f" % (name, r["cpu %"], r["wake-ups/s"], r["bytes/s"]))
    print("new question screen: %d bytes to the terminal" % screen_bytes)
    print("resident memory: %.1f MB at the control centre before any tune, %.1f MB after one"
          % (rss_centre / 1024.0, rss_tune / 1024.0))
    print("resident memory in a window: %.1f MB in the countdown (bytes/s: no terminal)"
          % (rss_window / 1024.0))


if __name__ == "__main__":
    main()
