#!/usr/bin/env python3
"""End-to-end tests: the real binary in tmux at 80 x 25.

Usage: terminal_test.py PATH/TO/quorix
Golden screens live in golden/; QUORIX_REGOLD=1 writes them anew. A golden
screen that is missing fails its test.
"""
import os
import re
import shutil
import struct
import itertools
import subprocess
import sys
import tempfile
import threading
import time
import unittest

BINARY = None
QRXBUILD = None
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


def known_table(folder):
    """A table of one fill-in question a topic, whose answer is RIGHT."""
    source = os.path.join(folder, "known.txt")
    with open(source, "w") as f:
        for topic in range(1, 6):
            f.write("[%02d001] fill-in\nquestion: Type the word RIGHT.\nanswer: RIGHT\n\n" % topic)
    subprocess.run([QRXBUILD, "-o", os.path.join(folder, "QRX1.DAT"), source], check=True,
                   capture_output=True)


def on_a_terminal_of_its_own(folder, args=(), user=None, env=None):
    """The game started in `folder` on a pty of its own, for one that is
    expected to end at once: one that did start would wait there, and the
    timeout tells."""
    import pty
    leader, follower = pty.openpty()
    try:
        return subprocess.run([BINARY, *args], cwd=folder, stdin=follower, stdout=follower,
                              stderr=subprocess.PIPE, timeout=10, text=True, user=user,
                              env={**os.environ, "TERM": "tmux-256color", **(env or {})})
    finally:
        os.close(follower)
        os.close(leader)


def folder_contents(folder):
    """Every file under `folder` with its size, time and bytes; the test's
    own files (written at a game's end) left out."""
    found = {}
    for d, _, names in os.walk(folder):
        for name in names:
            if name in ("rc", "stty"):
                continue
            path = os.path.join(d, name)
            st = os.lstat(path)
            found[os.path.relpath(path, folder)] = (
                st.st_size, st.st_mtime_ns,
                os.readlink(path) if os.path.islink(path) else read(path, "rb"))
    return found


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


def charset_cells(lines):
    """The cells of a `capture-pane -p -e` screen as (character, in the
    alternate character set): tmux marks that set with SO and SI, and, as
    with the colours, a row goes on in the set the last one ended in."""
    grid, acs = [], False
    for line in lines:
        row, i = [], 0
        while i < len(line):
            if line.startswith("\x1b[", i):
                while not line[i].isalpha():
                    i += 1
            elif line[i] in "\x0e\x0f":
                acs = line[i] == "\x0e"
            else:
                row.append((line[i], acs))
            i += 1
        grid.append(row + [(" ", acs)] * (80 - len(row)))
    return grid


class Tmux:
    def __init__(self, folder, args=(), size=(80, 25), env=None, before="", interactive=False,
                 record=False, shell=""):
        # A server of its own, on a socket in a folder of its own that goes
        # with it: nothing is left in the system's tmux folder.
        self.socket_dir = tempfile.mkdtemp(prefix="quorix-tmux-")
        self.server = os.path.join(self.socket_dir, "s%d" % next(SERVERS))
        self.folder = folder
        self.rc = os.path.join(folder, "rc")
        self.stty = os.path.join(folder, "stty")
        # tmux sets TERM from its default-terminal whatever -e says: the
        # game's own environment is set in its command line. The locale is
        # LANG's alone, and the colours TERM's, unless a test sets the others.
        settings = {"TERM": "tmux-256color", "LANG": "C.UTF-8", **(env or {})}
        unset = "".join("-u %s " % v for v in ("LC_ALL", "LC_CTYPE", "COLORTERM", "XTERM_VERSION")
                        if v not in settings)
        game = "env %s%s %s %s" % (unset, " ".join("%s=%s" % kv for kv in settings.items()),
                                   BINARY, " ".join(args))
        self.output = os.path.join(folder, "output")
        go = os.path.join(folder, "go")
        if record:
            # The game starts only once every byte it writes is recorded.
            before = "until [ -e %s ]; do sleep 0.01; done; %s" % (go, before)
        if before:
            game = "(%s exec %s)" % (before, game)
        # Ctrl-C reaches the pane's shell as well as the game: the trap keeps
        # the shell alive to write the game's status (the game itself starts
        # with SIGINT at its default, as a trapped signal is reset on exec).
        command = "trap : INT; cd %s && %s%s; echo $? > %s; stty -a > %s; exec sleep 86400" % (
            folder, shell, game, self.rc, self.stty)
        if interactive:
            # A shell with job control, at which the game is typed.
            command = "cd %s && exec env PS1='ready> ' bash --norc --noprofile -i" % folder
            self.typed = game
        self.run("new-session", "-d", "-x", str(size[0]), "-y", str(size[1]), command)
        if record:
            self.run("pipe-pane", "-O", "cat > %s" % self.output)
            open(go, "w").close()

    def recorded(self):
        """The bytes the game wrote, once the pane has passed them all on."""
        end = time.monotonic() + 5
        last = None
        while time.monotonic() < end:
            data = read(self.output, "rb") if os.path.exists(self.output) else b""
            if data == last and data:
                return data
            last = data
            time.sleep(0.05)
        return last or b""

    def paste(self, data):
        """Bytes arriving in one burst, as a paste or a flood does."""
        path = os.path.join(self.folder, "paste")
        with open(path, "wb") as f:
            f.write(data)
        self.run("load-buffer", "-b", "burst", path)
        self.run("paste-buffer", "-r", "-b", "burst")

    def run(self, *args):
        # The pane's commands run in the same shell whoever runs the tests
        # (tmux takes its default-shell from SHELL): a build chroot's sh, not
        # the developer's bash.
        done = subprocess.run(["tmux", "-S", self.server, "-f", "/dev/null", *args],
                              capture_output=True, text=True,
                              env={**os.environ, "SHELL": "/bin/sh"})
        if done.returncode != 0:
            raise AssertionError("tmux %s: %s" % (args[0], done.stderr.strip()))
        return done.stdout

    def screen(self):
        return self.run("capture-pane", "-p").split("\n")[:25]

    def wait_for(self, text, *more, timeout=10.0):
        """The screen once every one of the texts shows on it: a text that
        the screen before also held cannot end the wait on its own."""
        texts = (text,) + more
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            lines = self.screen()
            if all(any(t in line for line in lines) for t in texts):
                return lines
            time.sleep(0.005)
        raise AssertionError("%r never appeared; the screen was:\n%s" %
                             (texts if more else text, "\n".join(self.screen())))

    def wait_exit(self, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if os.path.exists(self.rc) and read(self.rc).strip():
                return int(read(self.rc))
            time.sleep(0.005)
        raise AssertionError("the game did not end")

    def pid(self):
        """The game's process: the pane's shell runs it as its child."""
        shell = self.run("display", "-p", "#{pane_pid}").strip()
        end = time.monotonic() + 5
        while time.monotonic() < end:
            out = subprocess.run(["pgrep", "-P", shell, "-x", "quorix"], capture_output=True,
                                 text=True).stdout.split()
            if out:
                return int(out[0])
            time.sleep(0.005)
        raise AssertionError("no game process")

    def terminal_restored(self, test):
        """After the game: normal screen, cursor shown, echo and line editing on."""
        _, _, alternate = self.cursor()
        test.assertFalse(alternate, "left on the alternate screen")
        test.assertEqual(self.run("display", "-p", "#{cursor_flag}").strip(), "1", "cursor hidden")
        end = time.monotonic() + 5
        while not (os.path.exists(self.stty) and read(self.stty).strip()):
            test.assertLess(time.monotonic(), end, "stty never ran")
            time.sleep(0.005)
        modes = read(self.stty).split()
        test.assertIn("echo", modes)
        test.assertIn("icanon", modes)

    def coloured(self):
        return self.run("capture-pane", "-p", "-e").split("\n")[:25]

    def cursor(self):
        x, y, alt = self.run("display", "-p", "#{cursor_x} #{cursor_y} #{alternate_on}").split()
        return int(x), int(y), alt == "1"

    def keys(self, *keys):
        self.run("send-keys", *keys)

    def press_until(self, key, text, timeout=10.0):
        """Presses `key` until `text` shows. The game clears what was typed
        ahead on its way back to a prompt, so a key sent before it got there
        is dropped, as it should be: press again until one gets through."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.keys(key)
            try:
                return self.wait_for(text, timeout=min(1.0, max(0.0, end - time.monotonic())))
            except AssertionError:
                pass
        return self.wait_for(text, timeout=0)

    def text(self, text):
        """Typed as it stands: "right" is five letters, not the arrow key."""
        self.run("send-keys", "-l", text)

    def close(self):
        subprocess.run(["tmux", "-S", self.server, "kill-server"], capture_output=True)
        shutil.rmtree(self.socket_dir, ignore_errors=True)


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
        if REGOLD:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        self.assertTrue(os.path.exists(path),
                        "golden/%s.txt is missing (QUORIX_REGOLD=1 writes it)" % name)
        self.assertEqual(text, read(path), "screen differs from golden/%s.txt" % name)

    def golden_screen(self, name, capture, timeout=5.0):
        """Waits until capture() shows the golden screen's cells, then compares."""
        path = os.path.join(GOLDEN, name + ".txt")
        if not REGOLD:
            self.assertTrue(os.path.exists(path),
                            "golden/%s.txt is missing (QUORIX_REGOLD=1 writes it)" % name)
        want = None if REGOLD else cells(read(path).split("\n")[:25])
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
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                t.keys("Escape")
                self.assertEqual(t.wait_exit(), 0)
                self.golden_screen("exit-%s" % name, t.coloured)
                self.assertEqual(t.cursor()[:2], (0, 23))
                os.mkdir(os.path.join(folder, "none"))
                whoops = self.start(env=env, folder=os.path.join(folder, "none"))
                whoops.wait_for("WHOOPS!")
                self.golden_screen("whoops-%s" % name, whoops.coloured)

    def test_sixteen_colours_where_an_eight_colour_xterm_entry_undersells(self):
        # Debian's xterm runs under TERM=xterm (8 colours) and has 16: bright
        # colours in bold are overstruck there, striping the shades. xterm
        # says what it is in XTERM_VERSION, direct-colour terminals in
        # COLORTERM; the screens are then the 16-colour ones, cell for cell.
        for name, env in (("XTERM_VERSION", {"XTERM_VERSION": "'XTerm(379)'"}),
                          ("COLORTERM", {"COLORTERM": "truecolor"})):
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-xterm-", dir=self.folder)
                small_table(os.path.join(folder, "QRX1.DAT"))
                t = self.start(folder=folder, env={"TERM": "xterm", **env})
                t.wait_for("QUORIX Part 1")
                self.golden_screen("title-16", t.coloured)
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                t.keys("Escape")
                self.assertEqual(t.wait_exit(), 0)
                self.golden_screen("exit-16", t.coloured)
        # Outside the xterm family the variables may come from a terminal
        # around a multiplexer: 8 colours, bright ones in bold.
        t = self.start(env={"TERM": "screen", "COLORTERM": "truecolor"})
        t.wait_for("WHOOPS!")
        shown = t.run("capture-pane", "-p", "-e")
        self.assertNotRegex(shown, r"\x1b\[([0-9;]*;)?9[0-7][;m]")
        self.assertRegex(shown, r"\x1b\[([0-9;]*;)?1[;m]")

    def test_title_then_exit_screen_left_on_the_terminal(self):
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        t = self.start()
        lines = t.wait_for("QUORIX Part 1")
        self.assertEqual(lines[9][20:38], "│  QUORIX Part 1  ")
        self.assertEqual(lines[8][20], "┌")
        self.assertEqual(lines[12][58], "┘")
        self.assertEqual(lines[13][19:21], "░░", "the shadow keeps the characters")
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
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
        self.assertEqual(t.wait_exit(), 3, "no question table: a failed run")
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
        self.assertEqual(t.wait_exit(), 3)

    def test_ctrl_backslash_is_a_key_not_a_quit(self):
        t = self.start()
        t.wait_for("WHOOPS!")
        t.keys("C-\\")  # 28, which the game reads as F1; the missing-file screen takes any key
        self.assertEqual(t.wait_exit(), 3)
        self.assertTrue(os.path.exists(os.path.join(self.folder, "QRX1.MEM")), "ended through XIT")

    def test_every_signal_that_ends_the_game_restores_the_terminal_and_writes_nothing(self):
        import signal
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM,
                    signal.SIGVTALRM, signal.SIGPROF, signal.SIGPIPE, signal.SIGXCPU, signal.SIGIO,
                    signal.SIGPWR, signal.SIGRTMIN + 3):
            with self.subTest(signal=sig):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-sig-", dir=self.folder)
                t = Tmux(folder)
                self.sessions.append(t)
                t.wait_for("WHOOPS!")
                os.kill(t.pid(), sig)
                self.assertEqual(t.wait_exit(), 128 + sig)
                t.terminal_restored(self)
                self.assertEqual(sorted(os.listdir(folder)), ["rc", "stty"], "no file written")
                t.close()

    def test_alt_sends_esc_is_put_back_as_it_was_on_every_way_out(self):
        # xterm's mode is saved and set on the way in and restored, never
        # switched off, whichever way the game ends.
        import signal

        def exit_screen(t):
            t.wait_for("HOW MANY PLAYERS (1-4)?")
            t.keys("Escape")

        def error_screen(t):
            t.wait_for("WHOOPS!")
            t.keys("Enter")

        def signalled(sig):
            def end(t):
                t.wait_for("WHOOPS!")
                os.kill(t.pid(), sig)
            return end

        def stopped_then_exit(t):
            t.wait_for("HOW MANY PLAYERS (1-4)?")
            t.keys("C-z")  # no job control here: the game gives the terminal back and takes it again
            end = time.monotonic() + 10
            while t.recorded().count(b"\x1b[?1036s") < 2:
                self.assertLess(time.monotonic(), end, "the terminal was never taken again")
            exit_screen(t)

        cases = [("exit screen", True, "", exit_screen, 0),
                 ("error screen", False, "ulimit -f 0;", error_screen, 1),
                 ("SIGTERM", False, "", signalled(signal.SIGTERM), 128 + signal.SIGTERM),
                 ("crash", False, "", signalled(signal.SIGSEGV), 128 + signal.SIGSEGV),
                 ("Ctrl-Z", True, "", stopped_then_exit, 0)]
        for name, table, before, end, status in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-alt-", dir=self.folder)
                if table:
                    small_table(os.path.join(folder, "QRX1.DAT"))
                t = self.start(folder=folder, before=before, record=True)
                end(t)
                self.assertEqual(t.wait_exit(), status)
                t.terminal_restored(self)
                out = t.recorded()
                self.assertTrue(out.startswith(b"\x1b[?1036s\x1b[?1036h"), out[:40])
                self.assertNotIn(b"\x1b[?1036l", out, "switched off instead of put back")
                self.assertEqual(out.count(b"\x1b[?1036s"), out.count(b"\x1b[?1036r"))
                self.assertGreater(out.rindex(b"\x1b[?1036r"), out.rindex(b"\x1b[?1036h"))

    def test_no_terminal_or_an_unknown_one_ends_at_once_touching_nothing(self):
        cases = [("output to a file", (">", "out.txt"), {}, 4, "standard output is not a terminal"),
                 ("input from nothing", ("<", "/dev/null"), {}, 4,
                  "standard input is not a terminal"),
                 ("unknown TERM", (), {"TERM": "no-such-terminal"}, 5, "TERM=no-such-terminal"),
                 ("no cursor addressing", (), {"TERM": "dumb"}, 5, "TERM=dumb cannot move")]
        for name, args, env, status, said in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-tty-", dir=self.folder)
                t = self.start(folder=folder, args=args, env=env, record=True)
                self.assertEqual(t.wait_exit(), status)
                out = t.recorded()
                self.assertTrue(out.startswith(b"quorix: "), out)
                self.assertIn(said.encode(), out)
                self.assertEqual(out.count(b"\n"), 1, "one line, and nothing else: %r" % out)
                self.assertNotIn(b"\x1b", out)
                left = set(os.listdir(folder)) - {"rc", "stty", "output", "go"}
                self.assertEqual(left, {"out.txt"} if ">" in args else set(), "no file of the game")
                if ">" in args:
                    self.assertEqual(read(os.path.join(folder, "out.txt")), "")
                t.terminal_restored(self)

    def test_damaged_private_entry_gives_way_to_the_systems(self):
        # curses and infocmp go on to the next place after an entry they
        # cannot read, and so does the game.
        system = [os.path.join(d, "x", "xterm-256color")
                  for d in ("/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo")]
        whole = read(next(p for p in system if os.path.exists(p)), "rb")
        private = os.path.join(self.folder, "terminfo", "x")
        os.makedirs(private)
        with open(os.path.join(private, "xterm-256color"), "wb") as f:
            f.write(whole[:len(whole) // 2])
        t = self.start(env={"TERM": "xterm-256color",
                            "TERMINFO": os.path.join(self.folder, "terminfo")})
        t.wait_for("WHOOPS!")
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 3)

    def trickle_through_the_countdown(self, length):
        # Only a machine types so fast: a byte every 8 ms, each within the Esc
        # delay of the last, keeps a control string coming. Every second of
        # the count must still show, to the last, both for strings of
        # `length` bytes that end now and then and for one that never does
        # (None: past the bound it is dropped, byte by byte, to its end);
        # then the question ends.
        folder = tempfile.mkdtemp(prefix="quorix-e2e-trickle-", dir=self.folder)
        known_table(folder)
        t = self.start(folder=folder, env={"SDL_AUDIODRIVER": "dummy"})
        self.sign_in(t, ["ann"], level="3")
        t.wait_for("PICK YOUR TOPIC")
        t.keys("Enter")
        t.wait_for("You have 15 seconds")
        stop = threading.Event()

        def trickle():
            while not stop.is_set():
                t.run("send-keys", "-H", "1b", "5d", "30", "3b")  # ESC ] 0 ;
                sent = 0
                while length is None or sent < length:
                    if stop.wait(0.008):  # the trickle's own pace
                        return
                    t.run("send-keys", "-H", "78")
                    sent += 1
                t.run("send-keys", "-H", "07")

        sender = threading.Thread(target=trickle)
        sender.start()
        try:
            for left in (14, 13, 12, 11, 10):
                t.wait_for("You have %d seconds" % left, timeout=3)
            t.wait_for("You have  1 seconds", timeout=12)
        finally:
            # Typed bytes would take the screen after the question.
            stop.set()
            sender.join()
        t.wait_for("THE CORRECT ANSWER WAS:", timeout=5)

    # Two cases, not one, so that their two countdowns run side by side.
    def test_a_trickle_of_control_strings_never_holds_the_countdown(self):
        self.trickle_through_the_countdown(200)

    def test_a_trickle_of_one_endless_control_string_never_holds_the_countdown(self):
        self.trickle_through_the_countdown(None)

    def test_ctrl_z_in_a_burst_of_keys_never_freezes_a_wait(self):
        # Without job control the stop is dropped; the bytes after it in the
        # same burst must not leave a read waiting past the wait's deadline.
        for where in ("title", "countdown"):
            with self.subTest(where):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-burst-", dir=self.folder)
                known_table(folder)
                t = self.start(folder=folder, env={"SDL_AUDIODRIVER": "dummy"})
                if where == "title":
                    t.wait_for("QUORIX Part 1")
                    t.paste(b"\x1ay")  # the key the title takes
                    t.wait_for("HOW MANY PLAYERS (1-4)?", timeout=5)
                else:
                    self.sign_in(t, ["ann"], level="3")
                    t.wait_for("PICK YOUR TOPIC")
                    t.keys("Enter")
                    t.wait_for("You have 15 seconds")
                    t.paste(b"\x1ayy")
                    t.wait_for("You have 12 seconds", timeout=6)  # the countdown goes on
                    t.wait_for("THE CORRECT ANSWER WAS:", timeout=20)  # and ends on time

    def test_flood_of_stops_and_quits_then_sigterm_restores_the_terminal(self):
        import random
        import signal
        rng = random.Random(15)
        for round_ in range(10):
            with self.subTest(round=round_):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-flood-", dir=self.folder)
                small_table(os.path.join(folder, "QRX1.DAT"))
                # The rest of the flood reaches the pane's shell once the game
                # has ended, where Ctrl-\ is a quit again (not for the shell)
                # and a Ctrl-Z would throw away the game's last output that
                # tmux has not read yet (not with noflsh).
                t = self.start(folder=folder, shell="stty noflsh; trap '' QUIT; ")
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                pid = t.pid()
                # The signal lands while the flood is still being handled.
                t.paste(bytes(rng.choice(b"\x1a\x1c") for _ in range(6000)))
                os.kill(pid, signal.SIGTERM)
                self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM, "Ctrl-\\ is never a quit")
                t.terminal_restored(self)
                modes = read(t.stty)
                self.assertIn("quit = ^\\;", modes, "the quit character is back")
                self.assertIn(" ixon", modes)
                self.assertIn(" noflsh", modes, "the modes found, not the game's or the defaults")
                self.assertFalse(os.path.exists(os.path.join(folder, "QRX1.MEM")))
                t.close()

    def test_file_size_limit_is_a_failed_write_not_a_crash(self):
        # With the limit at 0 every write to a file fails: QRX1.MEM cannot be
        # saved (EFBIG, 27), which is an open error on the error screen.
        t = self.start(before="ulimit -f 0;")
        t.wait_for("WHOOPS!")
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 1)
        lines = t.screen()
        self.assertIn("Terminated at XIT", "\n".join(lines))
        self.assertIn("Open error: open error, SAVE TO QRX1.MEM (27)", "\n".join(lines))
        t.terminal_restored(self)

    def test_suspended_game_comes_back_whole(self):
        t = self.start(interactive=True)
        t.wait_for("ready>")
        t.keys(t.typed, "Enter")
        t.wait_for("WHOOPS!")
        t.keys("C-z")
        t.wait_for("Stopped")
        t.keys("fg", "Enter")
        lines = t.wait_for("WHOOPS!")
        self.assertIn("I can't find the file named:", "\n".join(lines))
        self.assertIn("Press <ENTER> now.", "\n".join(lines))
        t.keys("C-\\")  # still a key after the terminal modes came back
        t.wait_for("Thank you for using this software!")
        t.keys("echo $? > %s" % t.rc, "Enter")  # fg gives the status of the job
        self.assertEqual(t.wait_exit(), 3)

    def test_ctrl_z_without_job_control_keeps_the_screen_whole(self):
        # Started straight from a window or a session command, the game is in
        # an orphaned process group: the stop is dropped by the kernel, no
        # SIGCONT follows, and the game goes on at once.
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        t = self.start()
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("C-z")
        # Keys typed in the same burst as the stop are flushed by the terminal:
        # press until one gets through.
        end = time.monotonic() + 10
        while not any("PLEASE SIGN IN:" in line for line in t.screen()):
            self.assertLess(time.monotonic(), end, "the game never went on")
            t.keys("2")
            time.sleep(0.05)
        lines = t.wait_for("Player 2:")
        for row in range(6):
            self.assertEqual(lines[row], "░" * 80, "row %d painted again" % row)
        self.assertEqual(lines[6][10], "┌")

    def test_size_notice_wraps_in_a_tiny_terminal(self):
        t = self.start(size=(20, 5))
        lines = t.wait_for("80 x 25")
        self.assertIn("20 x 5", "\n".join(lines))

    def end_in(self, size, status):
        """Signs in as far as the player count, shrinks the terminal, and ends with Esc."""
        t = self.start()
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.run("resize-window", "-x", str(size[0]), "-y", str(size[1]))
        t.wait_for("80 x 25")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), status)
        self.assertFalse(t.cursor()[2], "back on the normal screen")
        return t

    def test_exit_screen_stays_on_a_terminal_one_row_short(self):
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        t = self.end_in((80, 24), 0)
        lines = t.screen()
        self.assertEqual(lines[6].strip(" ░│"), "Thank you for using this software!")
        self.assertEqual(lines[4][7], "┌", "painted as it was, frames and all")
        self.assertEqual(t.cursor(), (0, 23, False))

    def test_exit_and_error_screens_leave_their_text_on_a_small_terminal(self):
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        t = self.end_in((60, 20), 0)
        text = "\n".join(t.screen())
        self.assertIn("Quorix needs a terminal of 80 x 25", text)
        self.assertIn("Thank you for using this software!", text)
        t.close()
        # A settings file that cannot be replaced: the error screen at exit.
        os.remove(t.rc)
        os.chmod(os.path.join(self.folder, "QRX1.MEM"), 0o444)
        t = self.end_in((40, 12), 1)
        text = " ".join(line.strip() for line in t.screen())
        self.assertIn("Terminated at XIT", text)
        self.assertIn("SAVE TO QRX1.MEM", text)

    def test_no_rep_even_where_the_entry_claims_it(self):
        # xterm-256color's entry has rep, but mosh and GNU screen set that TERM
        # and drop CSI n b: boxes would lose their insides there.
        for term in ("xterm-256color", "tmux-256color"):
            with self.subTest(term):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-rep-", dir=self.folder)
                small_table(os.path.join(folder, "QRX1.DAT"))
                t = self.start(folder=folder, env={"TERM": term}, record=True)
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                t.keys("Escape")
                self.assertEqual(t.wait_exit(), 0)
                out = t.recorded()
                self.assertIn("QUORIX Part 1".encode(), out)
                rep = re.search(rb"\x1b\[[0-9]*b", out)
                self.assertIsNone(rep, rep and "REP sent: %r" % out[rep.start() - 20:rep.end()])

    def test_an_eight_bit_locale_gets_the_alternate_set_and_its_own_letters(self):
        # Under ISO-8859-1 an 8-bit terminal takes 0x90, inside the UTF-8 of
        # a double line, for DCS and swallows what follows; under C it shows
        # every UTF-8 glyph as two or three wrong ones. The frames come from
        # the terminal's alternate set (tmux's entry switches it with SO and
        # SI), a name's letters in the locale's own code or as plain ASCII,
        # and no byte is a C1 control.
        cases = [("en_US.ISO-8859-1", ("7a", "6f", "e9"), b"ZO\xc9"),  # é, typed in Latin-1
                 ("C", ("7a", "6f", "c3", "a9"), b"ZOE")]  # é, typed in UTF-8
        for locale, typed, shown in cases:
            with self.subTest(locale):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-locale-", dir=self.folder)
                small_table(os.path.join(folder, "QRX1.DAT"))
                t = self.start(folder=folder, env={"LC_ALL": locale}, record=True)
                t.wait_for("QUORIX Part 1")
                end = time.monotonic() + 5
                while True:  # until the whole frame is there
                    title = charset_cells(t.coloured())
                    if title[13][58][0] != " " or time.monotonic() > end:
                        break
                    time.sleep(0.005)
                self.assertEqual([title[8][20], title[9][20], title[12][58]],
                                 [("l", True), ("x", True), ("j", True)], "box corners and sides")
                self.assertEqual(title[8][21], ("q", True), "a double line as the set's single one")
                self.assertEqual(title[13][19], ("a", True), "the shadow's shade")
                self.assertEqual("".join(c for c, _ in title[9][21:37]), "  QUORIX Part 1 ")
                self.assertFalse(any(acs for _, acs in title[9][21:57]), "text in the normal set")
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                t.keys("1")
                t.wait_for("PLEASE SIGN IN:")
                t.run("send-keys", "-H", *typed)
                t.keys("Enter")
                t.wait_for("CHOOSE YOUR LEVEL")
                t.keys("1")
                t.wait_for("PICK YOUR TOPIC")
                t.keys("Escape")
                t.wait_for("DROP OUT NOW (Y/N)?")
                t.keys("y")
                self.assertEqual(t.wait_exit(), 0)
                left = charset_cells(t.coloured())
                self.assertEqual(left[4][7], ("l", True), "the exit screen kept, frames and all")
                out = t.recorded()
                self.assertIn(shown, out)
                c1 = [b for b in out if 0x80 <= b < 0xA0]
                self.assertEqual(c1, [], "C1 bytes sent")
                if locale == "C":
                    self.assertEqual([b for b in out if b >= 0x80], [], "only ASCII")

    def test_monochrome_without_colours(self):
        # NO_COLOR counts when it is not empty, as no-color.org has it.
        colour = r"\x1b\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]"
        for value, mono in (("1", True), ("", False)):
            with self.subTest(NO_COLOR=value):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-mono-", dir=self.folder)
                small_table(os.path.join(folder, "QRX1.DAT"))
                t = self.start(folder=folder, env={"NO_COLOR": value})
                t.wait_for("QUORIX Part 1")
                shown = t.run("capture-pane", "-p", "-e")
                if mono:
                    self.assertNotRegex(shown, colour, "no colour codes (39 and 49 are the defaults)")
                    self.assertRegex(shown, r"\x1b\[([0-9;]*;)?7[;m]", "the title box in reverse video")
                else:
                    self.assertRegex(shown, colour)
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                t.keys("Escape")
                self.assertEqual(t.wait_exit(), 0)

    def sign_in(self, t, names, level="1"):
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys(str(len(names)))
        t.wait_for("PLEASE SIGN IN:")
        for name in names:
            t.text(name)
            t.keys("Enter")
        t.wait_for("CHOOSE YOUR LEVEL")
        t.keys(level)

    def answer(self, t, text, result):
        """Types an answer at the countdown and waits for its result screen."""
        t.wait_for("seconds to answer.")
        t.text(text)
        t.keys("Enter")
        return t.wait_for(result)

    def test_colours_are_right_after_the_cursor_is_first_shown(self):
        # The first name entry shows the cursor for the first time; the
        # screen after it must have the same cells as on a terminal that
        # started too small, where the size notice had been drawn first.
        def screen_after(key, text, small):
            folder = tempfile.mkdtemp(prefix="quorix-e2e-cursor-", dir=self.folder)
            known_table(folder)
            t = self.start(folder=folder, size=(80, 24) if small else (80, 25),
                           env={"SDL_AUDIODRIVER": "dummy"})
            if small:
                t.wait_for("needs a terminal of 80 x 25")
                t.run("resize-window", "-x", "80", "-y", "25")
            t.wait_for("HOW MANY PLAYERS (1-4)?")
            t.keys("1")
            t.wait_for("PLEASE SIGN IN:")
            t.keys(key)
            t.wait_for(text)
            return t

        cases = [("Enter", "CHOOSE YOUR LEVEL"), ("Escape", "CHOOSE YOUR LEVEL"),
                 ("F1", "PRESS <ENTER> TO CONTINUE"), ("M-o", "Select Printer Type")]
        for key, text in cases:
            with self.subTest(key):
                ref = screen_after(key, text, True)
                want, last = None, None
                end = time.monotonic() + 5
                while want is None or want != last:  # the same twice: the frame is complete
                    self.assertLess(time.monotonic(), end)
                    want, last = cells(ref.coloured()), want
                t = screen_after(key, text, False)
                end = time.monotonic() + 5
                while cells(t.coloured()) != want and time.monotonic() < end:
                    time.sleep(0.01)
                got = cells(t.coloured())
                for r in range(25):
                    for c in range(80):
                        self.assertEqual(got[r][c], want[r][c], "%s: cell %d,%d" % (key, r, c))
                if key == "Enter":
                    self.assertIn(("bg", 47), got[7][30][1], "row 7 inside the level box")
                    self.assertIn(("bg", 47), got[10][40][1], "a level line")
                ref.close()
                t.close()

    def test_signals_leave_the_terminal_usable(self):
        import signal
        for where in ("title", "countdown", "pull-down"):
            for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                with self.subTest(where=where, signal=sig.name):
                    folder = tempfile.mkdtemp(prefix="quorix-e2e-sig-", dir=self.folder)
                    known_table(folder)
                    t = Tmux(folder, env={"SDL_AUDIODRIVER": "dummy"})
                    self.sessions.append(t)
                    if where == "title":
                        t.wait_for("QUORIX Part 1")
                    elif where == "pull-down":
                        self.sign_in(t, ["ann"])
                        t.wait_for("PICK YOUR TOPIC")
                        t.keys("M-o")
                        t.wait_for("Select Printer Type")
                    else:
                        self.sign_in(t, ["ann"])
                        t.wait_for("PICK YOUR TOPIC")
                        t.keys("Enter")
                        t.wait_for("seconds to answer.")
                    os.kill(t.pid(), sig)
                    self.assertEqual(t.wait_exit(), 128 + sig)
                    t.terminal_restored(self)
                    self.assertFalse(os.path.exists(os.path.join(folder, "QRX1.MEM")))
                    t.close()

    def test_resizing_in_a_question_keeps_the_game_and_the_countdown(self):
        known_table(self.folder)
        t = self.start(env={"SDL_AUDIODRIVER": "dummy"})
        self.sign_in(t, ["ann"])
        t.wait_for("PICK YOUR TOPIC")
        t.keys("Enter")
        t.wait_for("You have 30 seconds")
        t.text("RIG")
        t.run("resize-window", "-x", "60", "-y", "20")
        t.wait_for("needs a terminal of 80 x 25")
        t.text("HT")
        t.run("resize-window", "-x", "80", "-y", "25")
        lines = t.wait_for("seconds to answer.")
        self.assertIn("RIGHT_", lines[19])
        t.wait_for("You have 28 seconds")  # still counting
        t.keys("Enter")
        t.wait_for("CONGRATULATIONS!")

    def test_two_players_take_turns(self):
        known_table(self.folder)
        t = self.start(env={"SDL_AUDIODRIVER": "dummy"})
        self.sign_in(t, ["ann", "bob"])
        lines = t.wait_for("PICK YOUR TOPIC")
        self.assertIn("ANN", lines[6])
        t.keys("Enter")
        lines = t.wait_for("seconds to answer.")
        self.assertIn("You have 30 seconds to answer.", lines[17])
        t.wait_for("You have 29 seconds")  # the count moves while nothing is typed
        self.answer(t, "right", "CONGRATULATIONS!")
        t.keys("Enter")
        lines = t.wait_for("PICK YOUR TOPIC")
        self.assertIn("BOB", lines[6])
        # The picker empties the buffer after every key that picks nothing, so
        # a move and Enter typed together would lose the Enter: stay on topic 1.
        t.keys("Enter")
        lines = self.answer(t, "wrong", "THE CORRECT ANSWER WAS:")
        self.assertIn("RIGHT", lines[19])
        t.keys("Enter")
        lines = t.wait_for("PICK YOUR TOPIC")
        self.assertIn("ANN", lines[6])
        t.keys("Escape")
        t.wait_for("DROP OUT NOW (Y/N)?")
        t.keys("y")
        t.wait_for("SEE SCORES (Y/N)?")
        t.keys("n")
        self.assertEqual(t.wait_exit(), 0)

    def test_f1_as_the_terminal_sends_it(self):
        # With a modifier (tmux sends xterm's forms), and SCO's Esc [ M under
        # an entry that names it, which is otherwise an old mouse report.
        cases = [("Ctrl-F1", {}, ("C-F1",)), ("Shift-F1", {}, ("S-F1",)),
                 ("SCO F1", {"TERM": "cons25"}, ("-H", "1b", "5b", "4d"))]
        for name, env, keys in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="quorix-e2e-f1-", dir=self.folder)
                known_table(folder)
                t = self.start(folder=folder, env={"SDL_AUDIODRIVER": "dummy", **env})
                t.wait_for("HOW MANY PLAYERS (1-4)?")
                t.keys("1")
                t.wait_for("PLEASE SIGN IN:")
                t.keys(*keys)
                lines = t.wait_for("PRESS <ENTER> TO CONTINUE")
                # Where the terminal keeps F1 for itself, Ctrl-\ is the way.
                self.assertIn("Keys: F1 or Ctrl-\\ shows this screen.", "\n".join(lines))
                t.close()

    def test_terminal_reports_type_nothing_into_a_name(self):
        known_table(self.folder)
        t = self.start(env={"SDL_AUDIODRIVER": "dummy"})
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("1")
        t.wait_for("PLEASE SIGN IN:")
        # A click in a terminal left in mouse mode (old and SGR forms), device
        # attribute replies, a cursor-style sequence and a window title.
        talk = (b"\x1b[M !!\x1b[<0;10;5M\x1b[<0;10;5m\x1b[?1;2c\x1b[>0;276;0c"
                b"\x1b[ q\x1b]0;t\x07\x1bP1$r0m\x1b\\")
        t.run("send-keys", "-H", *("%02x" % b for b in talk))
        t.text("ann")
        t.keys("Enter")
        t.wait_for("CHOOSE YOUR LEVEL")
        t.keys("1")
        lines = t.wait_for("PICK YOUR TOPIC")
        self.assertRegex(lines[6], r"\bANN\b")
        self.assertNotRegex(lines[6], r"[!#;<>?\[\]$]|276|0c")

    def test_ten_questions_of_a_topic_then_completed(self):
        known_table(self.folder)
        t = self.start(env={"SDL_AUDIODRIVER": "dummy"})
        self.sign_in(t, ["solo"])
        t.wait_for("PICK YOUR TOPIC")
        t.keys("Enter")
        for n in range(10):
            t.wait_for("seconds to answer.")
            t.text("RIGHT")
            t.keys("Enter")
            lines = t.wait_for("CONGRATULATIONS!")
            if n < 9:
                self.assertIn("PRESS <ENTER> TO CONTINUE WITH THIS TOPIC", lines[18])
            else:
                self.assertNotIn("WITH THIS TOPIC", "\n".join(lines))
            t.keys("Enter")
        t.wait_for("PICK YOUR TOPIC")
        t.keys("Enter")
        lines = t.wait_for(" COMPLETED! ")
        self.assertEqual(lines[17][2:14], " COMPLETED! ")
        t.keys("Escape")
        t.wait_for("DROP OUT NOW (Y/N)?")
        t.keys("y")
        t.wait_for("FINAL SCORE")
        t.keys("Enter")
        t.wait_for("ALL-TIME TOP SCORES:")
        t.keys("Enter")
        t.wait_for("Press <P> to Print, <ENTER> to Continue")
        t.keys("Enter")
        t.wait_for("PLAY AGAIN (Y/N)?")
        t.keys("n")
        self.assertEqual(t.wait_exit(), 0)

    def test_second_game_in_a_folder_says_so_and_touches_nothing(self):
        import signal
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        first = self.start()
        first.wait_for("HOW MANY PLAYERS (1-4)?")
        before = folder_contents(self.folder)
        screen = first.screen()
        done = on_a_terminal_of_its_own(self.folder)
        self.assertEqual(done.returncode, 6)
        self.assertEqual(done.stderr, "quorix: a game is already running in this folder\n")
        self.assertEqual(folder_contents(self.folder), before, "the second game touched the folder")
        self.assertEqual(first.screen(), screen)

        # A game killed outright leaves the folder free for the next one.
        os.kill(first.pid(), signal.SIGKILL)
        self.assertEqual(first.wait_exit(), 128 + signal.SIGKILL)
        os.remove(first.rc)
        after = self.start()
        after.wait_for("HOW MANY PLAYERS (1-4)?")
        after.keys("Escape")
        self.assertEqual(after.wait_exit(), 0)

    def test_a_game_on_a_table_another_plays_is_refused_and_touches_nothing(self):
        # Games in two folders clear each other's marks when they share a
        # table: through a location word, a link, or a second name.
        played = os.path.join(self.folder, "played")
        os.mkdir(played)
        small_table(os.path.join(played, "QRX1.DAT"))
        first = self.start(folder=played)
        first.wait_for("HOW MANY PLAYERS (1-4)?")
        cases = [("location word", ["../played/"], None, "../played/QRX1.DAT"),
                 ("symbolic link", [], os.symlink, "QRX1.DAT"),
                 ("second name", [], os.link, "QRX1.DAT")]
        for name, args, make, shown in cases:
            with self.subTest(name):
                folder = os.path.join(self.folder, name.replace(" ", "-"))
                os.mkdir(folder)
                if make:
                    make(os.path.join(played, "QRX1.DAT"), os.path.join(folder, "QRX1.DAT"))
                before = folder_contents(self.folder)
                done = on_a_terminal_of_its_own(folder, args)
                self.assertEqual(done.returncode, 6)
                self.assertEqual(done.stderr, "quorix: a game in another folder is already "
                                 "playing the question table %s\n" % shown)
                self.assertEqual(folder_contents(self.folder), before)
        first.keys("Escape")
        self.assertEqual(first.wait_exit(), 0)
        # With the first game gone, the same table plays from another folder.
        again = self.start(folder=os.path.join(self.folder, "symbolic-link"))
        again.wait_for("HOW MANY PLAYERS (1-4)?")
        again.keys("Escape")
        self.assertEqual(again.wait_exit(), 0)

    def test_a_folder_that_cannot_be_locked_is_refused_and_touches_nothing(self):
        # Write and search but no read (mode 0300): the folder cannot be
        # opened to be locked, so a second game could not be kept out.
        # Root reads every folder: the folder is another user's, played as
        # that user.
        folder = os.path.join(self.folder, "write-only")
        os.mkdir(folder)
        small_table(os.path.join(folder, "QRX1.DAT"))
        user = None
        if os.geteuid() == 0:
            user = 65534
            for path in (folder, os.path.join(folder, "QRX1.DAT")):
                os.chown(path, user, user)
        before = folder_contents(folder)
        os.chmod(folder, 0o300)
        try:
            done = on_a_terminal_of_its_own(folder, user=user)
        finally:
            os.chmod(folder, 0o700)
        self.assertEqual(done.returncode, 6)
        self.assertEqual(done.stderr, "quorix: cannot lock this folder against a second game: "
                         "Permission denied\n")
        self.assertEqual(folder_contents(folder), before)

if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    QRXBUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
