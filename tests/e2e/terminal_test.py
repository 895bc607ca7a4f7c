#!/usr/bin/env python3
"""End-to-end tests: the real binary in tmux at 80 x 25.

Usage: terminal_test.py PATH/TO/quorix
Golden screens live in golden/; QUORIX_REGOLD=1 writes them anew.
"""
import os
import shutil
import struct
import itertools
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None
HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "golden")
REGOLD = os.environ.get("QUORIX_REGOLD") == "1"
SERVERS = itertools.count()


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def small_table(path):
    """A one-record dBASE III table, enough for the game to start."""
    fields = [(b"CATEGORY", b"C", 5), (b"QUESTION", b"C", 10), (b"ANSWER", b"C", 5),
              (b"CHOICE1", b"C", 5), (b"CHOICE2", b"C", 5), (b"CHOICE3", b"C", 5),
              (b"TYPE", b"N", 1), (b"TAG", b"L", 1)]
    header_len = 32 + 32 * len(fields) + 1
    record_len = 1 + sum(f[2] for f in fields)
    out = struct.pack("<BBBBIHH20x", 3, 126, 12, 20, 1, header_len, record_len)
    for name, kind, width in fields:
        out += struct.pack("<11sc4xBB14x", name, kind, width, 0)
    record = b" " + b"01001" + b" " * 30 + b"4" + b"F"
    assert len(record) == record_len
    out += b"\r" + record + b"\x1a"
    with open(path, "wb") as f:
        f.write(out)


def cells(lines):
    """The cells of a `capture-pane -p -e` screen as a player sees them.

    Attributes run on from line to line, as tmux writes them. A blank that is
    not in reverse video shows neither its foreground nor bold, so those are
    left out: ncurses erases runs of blanks where it can, which leaves them
    in the default foreground, and a frame written cell by cell does not.
    """
    state = {}
    grid = []
    for line in lines:
        row = []
        i = 0
        while i < len(line):
            if line.startswith("\x1b[", i):
                end = i + 2
                while end < len(line) and not line[end].isalpha():
                    end += 1
                if line[end] == "m":
                    codes = [int(c) if c else 0 for c in line[i + 2:end].split(";")]
                    k = 0
                    while k < len(codes):
                        c = codes[k]
                        if c == 0:
                            state = {}
                        elif c in (38, 48):  # 38;5;n and 38;2;r;g;b
                            n = 3 if codes[k + 1] == 5 else 5
                            state["fg" if c == 38 else "bg"] = tuple(codes[k:k + n])
                            k += n - 1
                        elif 30 <= c <= 37 or 90 <= c <= 97:
                            state["fg"] = c
                        elif 40 <= c <= 47 or 100 <= c <= 107:
                            state["bg"] = c
                        elif c == 39:
                            state.pop("fg", None)
                        elif c == 49:
                            state.pop("bg", None)
                        elif 21 <= c <= 29:
                            state.pop(c - 20 if c != 22 else 1, None)
                            if c == 22:
                                state.pop(2, None)
                        else:
                            state[c] = True
                        k += 1
                i = end + 1
                continue
            cell = dict(state)
            if line[i] == " " and 7 not in cell:
                cell.pop("fg", None)
                cell.pop(1, None)
            row.append((line[i], tuple(sorted(cell.items(), key=str))))
            i += 1
        row += [(" ", ())] * (80 - len(row))
        grid.append(row)
    return grid


class Tmux:
    def __init__(self, folder, args=(), size=(80, 25), env=None):
        # A fresh name each time: id() comes back once an object is freed,
        # and a server just killed may still be on its way out.
        self.server = "quorix-e2e-%d-%d" % (os.getpid(), next(SERVERS))
        self.folder = folder
        self.rc = os.path.join(folder, "rc")
        # tmux sets TERM from its default-terminal whatever -e says: the
        # game's own environment is set in its command line.
        settings = {"TERM": "tmux-256color", "LANG": "C.UTF-8", **(env or {})}
        command = "cd %s && env %s %s %s; echo $? > %s; exec sleep 86400" % (
            folder, " ".join("%s=%s" % kv for kv in settings.items()), BINARY, " ".join(args),
            self.rc)
        self.run("new-session", "-d", "-x", str(size[0]), "-y", str(size[1]), command)

    def run(self, *args):
        return subprocess.run(["tmux", "-L", self.server, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

    def screen(self):
        return self.run("capture-pane", "-p").split("\n")[:25]

    def wait_for(self, text, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            lines = self.screen()
            if any(text in line for line in lines):
                return lines
            time.sleep(0.005)
        raise AssertionError("%r never appeared; the screen was:\n%s" % (text, "\n".join(self.screen())))

    def wait_exit(self, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(self.rc) and read(self.rc).strip():
                return int(read(self.rc))
            time.sleep(0.005)
        raise AssertionError("the game did not end")

    def coloured(self):
        return self.run("capture-pane", "-p", "-e").split("\n")[:25]

    def cursor(self):
        x, y, alt = self.run("display", "-p", "#{cursor_x} #{cursor_y} #{alternate_on}").split()
        return int(x), int(y), alt == "1"

    def keys(self, *keys):
        self.run("send-keys", *keys)

    def close(self):
        subprocess.run(["tmux", "-L", self.server, "kill-server"], capture_output=True)


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-e2e-")
        self.sessions = []

    def tearDown(self):
        for s in self.sessions:
            s.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, folder=None, **kw):
        s = Tmux(folder or self.folder, **kw)
        self.sessions.append(s)
        return s

    def golden(self, name, lines):
        path = os.path.join(GOLDEN, name + ".txt")
        text = "\n".join(lines) + "\n"
        if REGOLD or not os.path.exists(path):
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        self.assertEqual(text, read(path), "screen differs from golden/%s.txt" % name)

    def golden_screen(self, name, capture, timeout=5.0):
        """Waits until capture() shows the golden screen's cells, then compares."""
        path = os.path.join(GOLDEN, name + ".txt")
        want = None if REGOLD or not os.path.exists(path) else cells(read(path).split("\n")[:25])
        end = time.monotonic() + timeout
        last = None
        while time.monotonic() < end:
            lines = capture()
            if want is None:
                if lines == last:  # the same twice: the frame is complete
                    break
                time.sleep(0.05)
            elif cells(lines) == want:
                break
            last = lines
        if want is None:
            self.golden(name, lines)
        for r, (got_row, want_row) in enumerate(zip(cells(lines), want or [])):
            for c, (got, wanted) in enumerate(zip(got_row, want_row)):
                self.assertEqual(got, wanted, "%s: cell %d,%d" % (name, r, c))

    def test_colours_and_attributes_as_each_terminal_shows_them(self):
        # Every kind of display the game knows: 16 colours, 8 colours with
        # bold for the bright ones, and the two monochrome ones.
        cases = [("16", {}), ("8", {"TERM": "xterm"}), ("nocolor", {"NO_COLOR": "1"}),
                 ("vt100", {"TERM": "vt100"})]
        for name, env in cases:
            with self.subTest(name):
                folder = os.path.join(self.folder, name)
                os.mkdir(folder)
                small_table(os.path.join(folder, "QRX1.DAT"))
                t = self.start(env=env, folder=folder)
                t.wait_for("QUORIX Part 1")
                self.golden_screen("title-%s" % name, t.coloured)
                self.assertEqual(t.wait_exit(), 0)
                self.golden_screen("exit-%s" % name, t.coloured)
                self.assertEqual(t.cursor()[:2], (0, 23))
                os.mkdir(os.path.join(folder, "none"))
                whoops = self.start(env=env, folder=os.path.join(folder, "none"))
                whoops.wait_for("WHOOPS!")
                self.golden_screen("whoops-%s" % name, whoops.coloured)

    def test_title_then_exit_screen_left_on_the_terminal(self):
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        t = self.start()
        lines = t.wait_for("QUORIX Part 1")
        self.assertEqual(lines[9][20:38], "│  QUORIX Part 1  ")
        self.assertEqual(lines[8][20], "┌")
        self.assertEqual(lines[12][58], "┘")
        self.assertEqual(lines[13][19:21], "░░", "the shadow keeps the characters")
        self.assertEqual(t.wait_exit(), 0)
        x, y, alternate = t.cursor()
        self.assertEqual((x, y, alternate), (0, 23, False))
        self.golden("exit", t.screen())
        self.assertEqual(os.path.getsize(os.path.join(self.folder, "QRX1.MEM")), 483)

    def test_size_notice_then_the_screen_comes_back(self):
        t = self.start(size=(80, 24))
        lines = t.wait_for("needs a terminal of 80 x 25")
        self.assertIn("This one is 80 x 24", "\n".join(lines))
        t.run("resize-window", "-x", "80", "-y", "25")
        self.golden("whoops", t.wait_for("WHOOPS!"))
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0)
        log = read(os.path.join(self.folder, "ERROR.LOG"), "rb")
        self.assertIn(b": Couldn't find QRX1.DAT\r\n\r\n", log)

    def test_interrupt_restores_the_terminal_and_writes_nothing(self):
        t = self.start()
        t.wait_for("WHOOPS!")
        t.keys("C-c")
        self.assertEqual(t.wait_exit(), 130)
        self.assertFalse(t.cursor()[2], "back on the normal screen")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "ERROR.LOG")))

    def test_control_bytes_are_keys_not_flow_control(self):
        t = self.start()
        t.wait_for("WHOOPS!")
        t.keys("C-s")  # would be XOFF, freezing the terminal, with flow control on
        self.assertEqual(t.wait_exit(), 0)

    def test_monochrome_without_colours(self):
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        t = self.start(env={"NO_COLOR": "1"})
        t.wait_for("QUORIX Part 1")
        plain = t.run("capture-pane", "-p", "-e")
        self.assertNotRegex(plain, r"\x1b\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]",
                            "no colour codes (39 and 49 are the defaults)")
        self.assertRegex(plain, r"\x1b\[([0-9;]*;)?7[;m]", "the title box in reverse video")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
