#!/usr/bin/env python3
"""End-to-end tests of `quorix --window` on a virtual X server (Xvfb): keys
sent with xdotool, the window's pixels read back with xwd and read as text
through the same console font the game draws with.

Usage: window_test.py PATH/TO/quorix PATH/TO/qrxbuild
QUORIX_SCREENSHOT=PATH also writes the window at the question as a PNG
(the README's picture).
"""
import array
import ctypes
import ctypes.util
import gzip
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

import terminal_test
from terminal_test import known_table

BINARY = None
FONT = "/usr/share/consolefonts/Uni2-VGA16.psf.gz"
COLS, ROWS, GW, GH = 80, 25, 8, 16


def font_glyphs():
    """Bitmap (16 row bytes) -> character, for the printable ASCII of the font."""
    data = gzip.open(FONT).read()
    assert data[:2] == b"\x36\x04" and data[3] == 16, "not the 8 x 16 PSF1 font"
    count = 512 if data[2] & 1 else 256
    at, glyph, table = 4 + count * 16, 0, {}
    seq = False
    while at + 1 < len(data) and glyph < count:
        v = data[at] | data[at + 1] << 8
        at += 2
        if v == 0xFFFF:
            glyph, seq = glyph + 1, False
        elif v == 0xFFFE:
            seq = True
        elif not seq and 33 <= v < 127:
            table.setdefault(data[4 + glyph * 16:4 + glyph * 16 + 16], chr(v))
    return table


GLYPHS = None


class Shot:
    """The window's pixels as xwd gives them (0xRRGGBB), the screen at its scale."""

    def __init__(self, data):
        h = struct.unpack(">25I", data[:100])
        header, self.width, self.height, order, bpp, bpl, ncolours = (
            h[0], h[4], h[5], h[7], h[11], h[12], h[19])
        if bpp != 32:
            raise AssertionError("xwd gave %d bits a pixel" % bpp)
        raw = data[header + ncolours * 12:]
        px = array.array("I")
        px.frombytes(raw[:bpl * self.height])
        if (order == 0) != (sys.byteorder == "little"):
            px.byteswap()
        self.pitch = bpl // 4
        self.px = px
        self.scale = max(1, min(self.width // (COLS * GW), self.height // (ROWS * GH)))
        self.x0 = (self.width - COLS * GW * self.scale) // 2
        self.y0 = (self.height - ROWS * GH * self.scale) // 2

    def at(self, x, y):
        """The screen's pixel (x, y) of 640 x 400."""
        s = self.scale
        return self.px[(self.y0 + y * s + s // 2) * self.pitch + self.x0 + x * s + s // 2] & 0xFFFFFF

    def cell_text(self, row, col):
        pix = [[self.at(col * GW + x, row * GH + y) for x in range(GW)] for y in range(GH)]
        colours = set(c for line in pix for c in line)
        if len(colours) == 1:
            return " "
        for fg in colours:
            bits = bytes(sum(0x80 >> x for x in range(GW) if line[x] == fg) for line in pix)
            if bits in GLYPHS:
                return GLYPHS[bits]
        return "\u00b7"  # a line, a shade or a sign: not text

    def text(self):
        return ["".join(self.cell_text(r, c) for c in range(COLS)) for r in range(ROWS)]

    def png(self, path):
        """The screen at scale 1, without the borders."""
        rows = []
        for y in range(ROWS * GH):
            line = bytearray(b"\0")
            for x in range(COLS * GW):
                p = self.at(x, y)
                line += bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255))
            rows.append(bytes(line))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" +
                    chunk(b"IHDR", struct.pack(">IIBBBBB", COLS * GW, ROWS * GH, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


class Display:
    """A virtual X server of its own, on the first free display number.

    Xvfb writes the number once it takes connections, so nothing need ask it
    whether it answers. -noreset: by default an X server resets when its
    last client leaves and cuts a client that connects meanwhile, as the game
    did now and then just after such a question ("x11 not available").
    """

    def __init__(self, size="1024x768"):
        r, w = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                b = f.read(1)
                if not b:
                    raise AssertionError("Xvfb did not start")
                number += b
        self.name = ":" + number.decode().strip()

    def close(self):
        self.server.terminate()
        self.server.wait()


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _XTextProperty(ctypes.Structure):
    _fields_ = [("value", ctypes.POINTER(ctypes.c_ubyte)), ("encoding", ctypes.c_ulong),
                ("format", ctypes.c_int), ("nitems", ctypes.c_ulong)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def xlib():
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_XEvent)]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XTextProperty)]
    x.XFree.argtypes = [ctypes.c_void_p]
    return x


def windows_named(display, name):
    """The top-level windows of that name (SDL's message box among them,
    which xdotool's search does not see)."""
    x = xlib()
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError("cannot open %s" % display)
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    found = []
    if x.XQueryTree(dpy, x.XDefaultRootWindow(dpy), ctypes.byref(root), ctypes.byref(parent),
                    ctypes.byref(children), ctypes.byref(count)):
        for i in range(count.value):
            title = _XTextProperty()
            # The name as its bytes, whatever its encoding (SDL's box names
            # itself in UTF-8, which XFetchName does not return).
            if x.XGetWMName(dpy, children[i], ctypes.byref(title)) and title.value:
                if bytes(title.value[:title.nitems]) == name.encode():
                    found.append(children[i])
                x.XFree(title.value)
        if children:
            x.XFree(children)
    x.XCloseDisplay(dpy)
    return found


# The title of the box in which a window game that cannot start says why.
REFUSAL_TITLE = "Quorix cannot start"


def close_window(display, window):
    """What a window manager sends when the close button is clicked."""
    x = xlib()
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError("cannot open %s" % display)
    e = _XEvent()
    e.xclient.type = 33  # ClientMessage
    e.xclient.window = window
    e.xclient.message_type = x.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
    e.xclient.format = 32
    e.xclient.data[0] = x.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(dpy, window, 0, 0, ctypes.byref(e))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)


class WindowGame:
    def __init__(self, display, folder, args=()):
        self.display = display
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY",)}
        env.update(DISPLAY=display.name, SDL_AUDIODRIVER="dummy")
        self.proc = subprocess.Popen([BINARY, "--window", *args], cwd=folder, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.window = None
        self.find_window()

    def find_window(self):
        # SDL may make its window anew while it sets it up: whichever is there now.
        end = time.monotonic() + 10
        while True:
            if self.proc.poll() is not None:
                raise AssertionError("the game ended: %s" % self.proc.stderr.read().decode())
            # Refused: the box waits for the player, who is not here.
            for box in windows_named(self.display.name, REFUSAL_TITLE):
                close_window(self.display.name, box)
                self.proc.wait(10)
                raise AssertionError("the game was refused: %s" % self.proc.stderr.read().decode())
            out = self.x("xdotool", "search", "--all", "--pid", str(self.proc.pid),
                         "--name", "^Quorix - ", check=False).split()
            if out:
                self.window = out[-1]
                return
            if time.monotonic() > end:
                raise AssertionError("no window appeared")
            time.sleep(0.01)

    def x(self, *command, check=True):
        done = subprocess.run(command, env={**os.environ, "DISPLAY": self.display.name},
                              capture_output=True)
        if check and done.returncode != 0:
            raise AssertionError("%s: %s" % (command[0], done.stderr.decode().strip()))
        return done.stdout.decode("latin-1") if command[0] != "xwd" else done.stdout

    def shot(self):
        for _ in range(50):
            data = self.x("xwd", "-id", self.window, "-silent", check=False)
            if len(data) > 100:
                return Shot(data)
            self.find_window()
        raise AssertionError("the window could not be read")

    def wait_for(self, text, timeout=15.0):
        end = time.monotonic() + timeout
        while True:
            shot = self.shot()
            lines = shot.text()
            if any(text in line for line in lines):
                return shot, lines
            if time.monotonic() > end:
                raise AssertionError("%r never appeared; the window showed:\n%s" % (
                    text, "\n".join(lines)))
            time.sleep(0.01)

    def keys(self, *keys):
        for k in keys:
            self.x("xdotool", "key", "--window", self.window, k)

    def type(self, text):
        self.x("xdotool", "type", "--window", self.window, text)

    def wait_exit(self, timeout=10.0):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the game did not end")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stdout.close()
        self.proc.stderr.close()


class InAWindow(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-window-")
        known_table(self.folder)
        self.display = Display()
        self.games = []

    def tearDown(self):
        for g in self.games:
            g.close()
        self.display.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, *args):
        g = WindowGame(self.display, self.folder, args)
        self.games.append(g)
        return g

    def test_sign_in_a_question_the_options_and_the_exit_screen_that_stays(self):
        g = self.start()
        shot, lines = g.wait_for("HOW MANY PLAYERS")
        self.assertEqual((shot.width, shot.height), (640, 400), "scale 1 on a 1024 x 768 screen")
        self.assertEqual(lines[0], "\u00b7" * 80, "no size notice: the background's shade")
        g.keys("1")
        g.wait_for("Player 1:")
        g.type("ann")
        g.keys("Return")
        g.wait_for("CHOOSE YOUR LEVEL")
        g.keys("1")
        g.wait_for("PICK YOUR TOPIC")
        g.keys("Return")
        shot, lines = g.wait_for("seconds to answer.")
        if os.environ.get("QUORIX_SCREENSHOT"):
            shot.png(os.environ["QUORIX_SCREENSHOT"])
        self.assertTrue(any("Type the word RIGHT." in l for l in lines))
        # The background's light shade as the PC draws it, in its colours.
        corner = [shot.at(x, y) for y in range(2) for x in range(8)]
        self.assertEqual(len(set(corner)), 2, "the shade is two colours of dots")
        g.type("right")
        g.keys("Return")
        g.wait_for("<ESC> TO CHOOSE A NEW TOPIC")
        g.keys("Escape")
        g.wait_for("PICK YOUR TOPIC")
        g.keys("alt+o")
        g.wait_for("Select Printer Type")
        g.keys("Escape")  # at once: no wait for a sequence that might follow
        _, lines = g.wait_for("PICK YOUR TOPIC")
        self.assertNotIn("Select Printer Type", "\n".join(lines))
        g.keys("alt+x")
        g.wait_for("Exit to DOS now")
        g.keys("Return")
        g.wait_for("Thank you for using this software!")
        # The last screen stays until a key.
        self.assertIsNone(g.proc.poll(), "the window went at once")
        # The press ends the game, so the window may be gone for the release.
        g.x("xdotool", "key", "--window", g.window, "space", check=False)
        self.assertEqual(g.wait_exit(), 0)
        self.assertTrue(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))

    def test_two_games_in_two_folders_are_told_apart_by_their_titles(self):
        other = tempfile.mkdtemp(prefix="quorix-window-")
        try:
            known_table(other)
            games = [self.start(), WindowGame(self.display, other)]
            self.games.append(games[1])
            for g, folder in zip(games, (self.folder, other)):
                self.assertEqual(g.x("xdotool", "getwindowname", g.window).strip(),
                                 "Quorix - " + os.path.realpath(folder))
        finally:
            shutil.rmtree(other, ignore_errors=True)

    def test_the_first_size_leaves_room_for_a_title_bar(self):
        self.display.close()
        self.display = Display("1280x800")
        shot, _ = self.start().wait_for("HOW MANY PLAYERS")
        self.assertEqual((shot.width, shot.height), (640, 400), "scale 2 would fill the screen")

    def test_resized_the_screen_stays_whole_and_centred(self):
        self.display.close()
        self.display = Display("1600x1000")
        g = self.start()
        shot, _ = g.wait_for("HOW MANY PLAYERS")
        self.assertEqual((shot.width, shot.height, shot.scale), (1280, 800, 2), "the largest scale")
        # Wholly on the screen, where xwd sees all of it.
        g.x("xdotool", "windowmove", g.window, "0", "0")
        g.x("xdotool", "windowsize", g.window, "1000", "700")
        shot = self.wait_size(g, (1000, 700))
        self.assertEqual((shot.scale, shot.x0, shot.y0), (1, 180, 150))
        self.assertEqual(shot.px[0] & 0xFFFFFF, 0, "black borders")
        g.x("xdotool", "windowsize", g.window, "1300", "820")
        shot = self.wait_size(g, (1300, 820))
        self.assertEqual((shot.scale, shot.x0, shot.y0), (2, 10, 10))
        g.keys("1")
        g.wait_for("PLEASE SIGN IN")

    def test_alt_enter_toggles_full_screen_with_the_screen_centred(self):
        self.display.close()
        self.display = Display("1600x1000")
        # Full screen is the window manager's to grant.
        wm = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": self.display.name},
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            end = time.monotonic() + 10
            while subprocess.run(["xdotool", "get_desktop"],
                                 env={**os.environ, "DISPLAY": self.display.name},
                                 capture_output=True).returncode != 0:
                self.assertLess(time.monotonic(), end, "openbox did not start")
                time.sleep(0.01)
            g = self.start()
            g.wait_for("HOW MANY PLAYERS")
            g.keys("alt+Return")
            shot = self.wait_size(g, (1600, 1000))
            self.assertEqual((shot.scale, shot.x0, shot.y0), (2, 160, 100))
            self.assertEqual(shot.px[0] & 0xFFFFFF, 0, "black borders")
            g.keys("alt+Return")
            self.wait_size(g, (1280, 800))
            g.keys("1")
            g.wait_for("PLEASE SIGN IN")
        finally:
            wm.terminate()
            wm.wait()

    def wait_size(self, g, size, text="HOW MANY PLAYERS", timeout=10.0):
        """The window at a size, with `text` drawn in it."""
        end = time.monotonic() + timeout
        while True:
            shot = g.shot()
            if (shot.width, shot.height) == size and any(text in l for l in shot.text()):
                return shot
            if time.monotonic() > end:
                raise AssertionError("the window is %dx%d, not %dx%d, and shows:\n%s" % (
                    shot.width, shot.height, *size, "\n".join(shot.text())))
            time.sleep(0.01)

    def test_missing_table_screen_then_exit_screen_stay_until_a_key(self):
        os.remove(os.path.join(self.folder, "QRX1.DAT"))
        g = self.start()
        shot, _ = g.wait_for("I can't find the file named:")
        # Its double frame: the corner's two lines run on into their neighbours.
        corner = [(7 * 8 + x, 4 * 16 + y) for x, y in ((7, 5), (7, 7), (2, 15), (5, 15))]
        after = [(8 * 8, 4 * 16 + 5), (8 * 8, 4 * 16 + 7), (7 * 8 + 2, 5 * 16), (7 * 8 + 5, 5 * 16)]
        line = shot.at(*corner[0])
        self.assertNotEqual(line, shot.at(7 * 8 + 7, 4 * 16 + 6), "a gap between the lines")
        for p in corner + after:
            self.assertEqual(shot.at(*p), line, p)
        g.keys("Return")
        g.wait_for("Thank you for using this software!")
        self.assertIsNone(g.proc.poll(), "the window went at once")
        g.x("xdotool", "key", "--window", g.window, "Escape", check=False)
        self.assertEqual(g.wait_exit(), 3)

    def test_the_last_screen_stays_for_keys_that_are_no_keys(self):
        os.remove(os.path.join(self.folder, "QRX1.DAT"))
        g = self.start()
        g.wait_for("I can't find the file named:")
        g.keys("Return")
        g.wait_for("Thank you for using this software!")
        # Modifiers alone, a lock, the way to another window, full screen.
        g.keys("shift", "ctrl", "alt", "super", "Caps_Lock", "Caps_Lock", "alt+Tab", "alt+Return")
        # The window's events are taken in order: once it shows the last
        # screen at a size it was given after those keys, it has read them.
        g.x("xdotool", "windowsize", g.window, "700", "450")
        self.wait_size(g, (700, 450), "Thank you for using this software!")
        self.assertIsNone(g.proc.poll(), "a key that is no key closed the window")
        g.x("xdotool", "key", "--window", g.window, "Home", check=False)
        self.assertEqual(g.wait_exit(), 3)

    def test_the_close_button_ends_the_game_as_a_hang_up(self):
        g = self.start()
        g.wait_for("HOW MANY PLAYERS")
        g.keys("1")
        g.wait_for("Player 1:")
        close_window(self.display.name, int(g.window))
        self.assertEqual(g.wait_exit(), 129)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))

    def test_ctrl_c_ends_the_game_as_in_a_terminal(self):
        g = self.start()
        g.wait_for("HOW MANY PLAYERS")
        g.keys("1")
        g.wait_for("Player 1:")
        # The press ends the game, so the window may be gone for the release.
        g.x("xdotool", "key", "--window", g.window, "ctrl+c", check=False)
        self.assertEqual(g.wait_exit(), 130)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))

    def test_a_hang_up_ends_the_game_without_saving(self):
        g = self.start()
        g.wait_for("HOW MANY PLAYERS")
        g.proc.send_signal(1)
        self.assertEqual(g.wait_exit(), 129)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))

    def test_a_refused_start_says_why_in_a_box_and_opens_no_window(self):
        first = self.start()
        first.wait_for("HOW MANY PLAYERS")
        # From a launcher: standard error goes where nobody reads it.
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=self.display.name, SDL_AUDIODRIVER="dummy")
        second = subprocess.Popen([BINARY, "--window"], cwd=self.folder, env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            end = time.monotonic() + 10
            while not windows_named(self.display.name, REFUSAL_TITLE):
                if second.poll() is not None:
                    self.fail("ended without a box: %s" % second.stderr.read().decode())
                self.assertLess(time.monotonic(), end, "no box appeared")
                time.sleep(0.01)
            # The folder's lock refused it before it showed a window.
            self.assertEqual(first.x("xdotool", "search", "--pid", str(second.pid),
                                     check=False), "")
            close_window(self.display.name, windows_named(self.display.name, REFUSAL_TITLE)[0])
            self.assertEqual(second.wait(10), 6)
            self.assertEqual(second.stderr.read(),
                             b"quorix: a game is already running in this folder\n")
        finally:
            if second.poll() is None:
                second.kill()
                second.wait()
            second.stderr.close()
        self.assertIsNone(first.proc.poll(), "the first game plays on")

    def test_a_lost_display_is_a_hang_up(self):
        g = self.start()
        g.wait_for("HOW MANY PLAYERS")
        self.display.close()  # the X server ends
        self.assertEqual(g.wait_exit(), 129)
        self.assertEqual(g.proc.stderr.read(), b"", "no message of Xlib's")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))

    def test_a_window_destroyed_under_the_game_is_a_hang_up(self):
        g = self.start()
        g.wait_for("HOW MANY PLAYERS")
        g.keys("1")
        g.wait_for("Player 1:")  # the cursor blinks: the window is drawn again and again
        x = xlib()
        dpy = x.XOpenDisplay(self.display.name.encode())
        x.XDestroyWindow(dpy, int(g.window))
        x.XCloseDisplay(dpy)
        self.assertEqual(g.wait_exit(), 129)
        self.assertEqual(g.proc.stderr.read(), b"", "no message of Xlib's")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "QRX1.MEM")))

    def test_without_a_display_one_line_and_status_8_and_nothing_written(self):
        before = sorted(os.listdir(self.folder))
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY",
                                                                 "SDL_VIDEODRIVER")}
        done = subprocess.run([BINARY, "--window"], cwd=self.folder, env=env, capture_output=True,
                              timeout=10)
        self.assertEqual(done.returncode, 8)
        self.assertEqual(done.stdout, b"")
        self.assertEqual(len(done.stderr.decode().splitlines()), 1, done.stderr)
        self.assertEqual(sorted(os.listdir(self.folder)), before)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    terminal_test.QRXBUILD = os.path.abspath(sys.argv.pop(1))
    GLYPHS = font_glyphs()
    unittest.main(verbosity=2)
