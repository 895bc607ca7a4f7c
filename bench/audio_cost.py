#!/usr/bin/env python3
"""What sound costs: the real game at its title (in tmux at 80 x 25) must not
have SDL2 loaded; the game's wake-ups in the seconds after a tune (a
wrong answer's, through SDL's disk driver); then the speaker's own figures
from quorix_speaker_cost.

Usage: bench/audio_cost.py [BUILD_DIR]   (default: build)
The build directory needs quorix, QRX1.DAT and quorix_speaker_cost
(cmake --build build --target quorix_speaker_cost).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")


# Each tmux server on a socket in this folder, removed at the end: nothing is
# left in the system's tmux folder.
SOCKETS = tempfile.mkdtemp(prefix="quorix-audio-bench-tmux-")


def tmux(server, *args):
    return subprocess.run(["tmux", "-S", os.path.join(SOCKETS, server), "-f", "/dev/null", *args],
                          check=True, capture_output=True, text=True).stdout


def status(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key):
                return line.split()[1]
    return "?"


def game_at_title():
    folder = tempfile.mkdtemp(prefix="quorix-audio-bench-")
    shutil.copy(os.path.join(BUILD, "QRX1.DAT"), folder)
    server = "quorix-audio-bench-%d" % os.getpid()
    start = time.monotonic()
    tmux(server, "new-session", "-d", "-x", "80", "-y", "25", "-e", "TERM=tmux-256color",
         "-e", "LANG=C.UTF-8", "cd %s && exec %s" % (folder, os.path.join(BUILD, "quorix")))
    try:
        while "QUORIX Part 1" not in tmux(server, "capture-pane", "-p"):
            if time.monotonic() - start > 10:
                raise SystemExit("the title never appeared")
            time.sleep(0.002)
        shown = time.monotonic() - start
        pid = int(tmux(server, "display", "-p", "#{pane_pid}").strip())
        with open("/proc/%d/maps" % pid) as f:
            maps = f.read()
        libs = {line.split()[-1] for line in maps.splitlines() if ".so" in line}
        print("game at its title after %.0f ms: RSS %s kB, %s threads, %d shared libraries, "
              "libSDL2 %s" % (shown * 1000, status(pid, "VmRSS:"), status(pid, "Threads:"),
                              len(libs), "MAPPED" if "libSDL2" in maps else "not mapped"))
    finally:
        subprocess.run(["tmux", "-S", os.path.join(SOCKETS, server), "kill-server"],
                       capture_output=True)
        shutil.rmtree(folder, ignore_errors=True)


def switches(pid):
    """Context switches of each thread alive now."""
    counts = {}
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                counts[task] = sum(int(line.split()[1]) for line in f if line.startswith(
                    ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except (FileNotFoundError, ProcessLookupError):
            pass
    return counts


def game_after_tune():
    folder = tempfile.mkdtemp(prefix="quorix-audio-bench-")
    shutil.copy(os.path.join(BUILD, "QRX1.DAT"), folder)
    server = "quorix-audio-bench-%d" % os.getpid()
    env = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=%s" % os.path.join(folder, "out.raw")
    tmux(server, "new-session", "-d", "-x", "80", "-y", "25", "-e", "TERM=tmux-256color",
         "-e", "LANG=C.UTF-8",
         "cd %s && exec env %s %s" % (folder, env, os.path.join(BUILD, "quorix")))

    def wait_for(text):
        end = time.monotonic() + 15
        while text not in tmux(server, "capture-pane", "-p"):
            if time.monotonic() > end:
                raise SystemExit("%r never appeared" % text)
            time.sleep(0.002)

    try:
        wait_for("HOW MANY PLAYERS")
        tmux(server, "send-keys", "1")
        wait_for("PLEASE SIGN IN")
        tmux(server, "send-keys", "-l", "ann")
        tmux(server, "send-keys", "Enter")
        wait_for("CHOOSE YOUR LEVEL")
        tmux(server, "send-keys", "1")
        wait_for("PICK YOUR TOPIC")
        tmux(server, "send-keys", "Enter")
        wait_for("seconds to answer.")
        tmux(server, "send-keys", "-l", "zzzzqqq")
        tmux(server, "send-keys", "Enter")
        wait_for("SORRY!")  # shown once the tune has ended
        pid = int(tmux(server, "display", "-p", "#{pane_pid}").strip())
        # From a fifth of a second after the tune, the threads alive at both
        # ends of the span: a thread that ends within it would take its count
        # with it.
        time.sleep(0.2)
        before = switches(pid)
        time.sleep(1.5)
        after = switches(pid)
        both = before.keys() & after.keys()
        print("game 0.2-1.7 s after a tune: %.1f wake-ups a second (threads %d, then %d)"
              % (sum(after[t] - before[t] for t in both) / 1.5, len(before), len(after)))
    finally:
        subprocess.run(["tmux", "-S", os.path.join(SOCKETS, server), "kill-server"],
                       capture_output=True)
        shutil.rmtree(folder, ignore_errors=True)


def speaker():
    program = os.path.join(BUILD, "quorix_speaker_cost")
    with tempfile.TemporaryDirectory() as d:
        env = dict(os.environ, SDL_AUDIODRIVER="disk",
                   SDL_DISKAUDIOFILE=os.path.join(d, "out.raw"))
        env.pop("SDL_DISKAUDIODELAY", None)
        print("\nspeaker through SDL's disk driver (paced like a sound card):")
        sys.stdout.flush()
        subprocess.run([program], env=env, check=True)
    print("\nspeaker with SDL's own choice of driver:")
    sys.stdout.flush()
    subprocess.run([program], check=True)


try:
    game_at_title()
    game_after_tune()
    speaker()
finally:
    shutil.rmtree(SOCKETS, ignore_errors=True)
