#!/usr/bin/env python3
"""The game in a web page, played in headless Chromium with real key events:
the page served from a local server, the canvas compared with the window's
glyphs, the files kept in the browser's storage across a reload, and no
request once the page is loaded.

Usage: browser_test.py SITE QRXBUILD GLYPHS
SITE is the page as make web lays it out, QRXBUILD builds the test's own
table, GLYPHS is the window's 256 glyphs (generated/glyphs.bin of the native
build). QUORIX_SCREENSHOTS=DIR writes the page at a few screens as PNG.
"""
import base64
import os
import shutil
import struct
import sys
import tempfile
import unittest

import chromium
import terminal_test
from chromium import alt_letter, press, type_text

SITE = None
GLYPHS = None
PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
COLS, ROWS, GW, GH = 80, 25, 8, 16


class Page:
    """The page in the browser, as a player sees it."""

    def __init__(self, browser):
        self.b = browser

    def cells(self):
        data = self.b.evaluate("btoa(String.fromCharCode(...quorixPage.screen.cells))")
        return base64.b64decode(data)

    def lines(self):
        cells = self.cells()
        return [bytes(cells[(r * COLS + c) * 2] for c in range(COLS)).decode("cp437")
                for r in range(ROWS)]

    def wait_for(self, text, timeout=20.0):
        try:
            self.b.wait_until("(() => { const c = quorixPage.screen.cells; let s = '';"
                              " for (let i = 0; i < c.length; i += 2) s += String.fromCharCode(c[i]);"
                              " return s.includes(%r); })()" % text, timeout=timeout,
                              what=repr(text))
        except AssertionError as e:
            raise AssertionError("%s; the screen:\n%s" % (e, "\n".join(self.lines()))) from None
        return self.lines()

    def canvas(self, name):
        """The 640 x 400 canvas `name` as 0xRRGGBB values."""
        data = base64.b64decode(self.b.evaluate(
            "(() => { const d = document.getElementById('%s').getContext('2d')"
            ".getImageData(0, 0, 640, 400).data; let s = '';"
            " for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);"
            " return btoa(s); })()" % name))
        return [data[i] << 16 | data[i + 1] << 8 | data[i + 2] for i in range(0, len(data), 3)]

    def shot(self, name):
        folder = os.environ.get("QUORIX_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            self.b.screenshot(os.path.join(folder, name + ".png"))


def expected_cell(glyphs, ch, attr, lit, cursor):
    """The 8 x 16 pixels of a cell as the window paints it."""
    fg, bg = PALETTE[attr & 15], PALETTE[attr >> 4 & 7]
    shown = fg if lit or not attr & 0x80 else bg
    rows = []
    for y in range(GH):
        bits = glyphs[ch * GH + y]
        if cursor and lit and y >= GH - 2:
            rows.append([fg] * GW)
        else:
            rows.append([shown if bits & (0x80 >> x) else bg for x in range(GW)])
    return rows


class InABrowser(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-browser-")
        self.site = os.path.join(self.folder, "site")
        shutil.copytree(SITE, self.site)
        # The bundled pack's table replaced by one whose answers are known.
        classic = os.path.join(self.site, "packs", "classic")
        terminal_test.known_table(classic)
        os.remove(os.path.join(classic, "known.txt"))
        self.server = chromium.Server(self.site)
        self.browser = chromium.Browser(profile=os.path.join(self.folder, "profile"))
        self.browser.call("Emulation.setDeviceMetricsOverride", width=1400, height=900,
                          deviceScaleFactor=1, mobile=False)
        self.page = Page(self.browser)

    def tearDown(self):
        self.browser.close()
        self.server.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def compare_canvas(self):
        """Both pictures of the screen against the window's glyphs for the
        screen's cells: the lit one with blinking cells and the cursor, the
        unlit one without."""
        cells = self.page.cells()
        row, col, shown = self.browser.evaluate("quorixPage.screen.cursor")
        with open(GLYPHS, "rb") as f:
            glyphs = f.read()
        for name, lit in (("lit", True), ("unlit", False)):
            pixels = self.page.canvas(name)
            wrong = []
            for r in range(ROWS):
                for c in range(COLS):
                    ch, attr = cells[(r * COLS + c) * 2], cells[(r * COLS + c) * 2 + 1]
                    want = expected_cell(glyphs, ch, attr, lit, shown and (r, c) == (row, col))
                    got = [[pixels[(r * GH + y) * 640 + c * GW + x] for x in range(GW)]
                           for y in range(GH)]
                    if got != want:
                        wrong.append((r, c, ch, attr))
            self.assertEqual(wrong, [], "cells of the %s canvas that differ from the window's" % name)
        blinking = any(cells[i] & 0x80 for i in range(1, len(cells), 2)) or shown
        self.assertEqual(self.browser.evaluate("lit.classList.contains('blinking')"), bool(blinking))
        # The window's blink: about 0.27 s lit and 0.27 s unlit.
        self.assertEqual(self.browser.evaluate("getComputedStyle(lit).animationDuration"), "0.534s")

    def test_a_short_game_then_the_top_four_and_the_settings_after_a_reload(self):
        b, page = self.browser, self.page
        b.go(self.server.url)
        page.wait_for("QUORIX Part 1")
        page.wait_for("HOW MANY PLAYERS (1-4)?")
        loaded = len(self.server.requests)
        page.shot("sign-in")
        self.compare_canvas()
        # The largest whole scale that leaves the footer its line, centred.
        scale = b.evaluate("quorixPage.scale")
        box = b.evaluate("(() => { const r = document.getElementById('screen')"
                         ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        footer = b.evaluate("document.getElementById('footer').offsetHeight")
        self.assertEqual(scale, min(1400 // 640, (900 - footer) // 400))
        self.assertEqual(box[2:], [640 * scale, 400 * scale])
        self.assertEqual(box[0], (1400 - 640 * scale) / 2)

        # The name entry shows the cursor, which only the lit picture has.
        type_text(b, "1")
        page.wait_for("PLEASE SIGN IN:")
        type_text(b, "an")
        page.wait_for("Player 1: AN")
        self.assertTrue(b.evaluate("quorixPage.screen.cursor[2]"))
        self.compare_canvas()
        type_text(b, "n")
        press(b, "Enter")
        page.wait_for("CHOOSE YOUR LEVEL")
        type_text(b, "1")
        page.wait_for("PICK YOUR TOPIC")
        self.compare_canvas()
        press(b, "Enter")
        page.wait_for("seconds to answer.")
        type_text(b, "right")
        page.shot("question")
        press(b, "Enter")
        page.wait_for("CONGRATULATIONS!")
        # The right answer's tune (20 ticks, or 8 for a slow answer) at the
        # page's own rate, now that keys have let the page sound.
        self.assertIn(self.last_tune_ticks(), (20, 8))
        # One player stays in the topic: the next question, then Esc to the picker.
        press(b, "Enter")
        page.wait_for("seconds to answer.")
        type_text(b, "wrong")
        press(b, "Enter")
        lines = page.wait_for("THE CORRECT ANSWER WAS:")
        self.assertIn("RIGHT", "\n".join(lines))
        self.assertEqual(self.last_tune_ticks(), 16)
        press(b, "Escape")
        page.wait_for("PICK YOUR TOPIC")

        # Help, by F1 and by Ctrl-\, and the Options pull-down: sound off.
        press(b, "F1")
        page.wait_for("Keys: F1 or Ctrl-\\ shows this screen")
        # The page's files and help are not the installed program's.
        shown = "\n".join(page.lines())
        self.assertIn("saying which browser it was and", shown)
        self.assertNotIn("man quorix", shown)
        press(b, "Escape")
        page.wait_for("PICK YOUR TOPIC")
        b.key("\\", "Backslash", 220, ctrl=True)
        page.wait_for("Keys: F1 or Ctrl-\\ shows this screen")
        press(b, "Escape")
        page.wait_for("PICK YOUR TOPIC")
        alt_letter(b, "o")
        page.wait_for("Sound Effects are ON ")
        page.shot("options")
        press(b, "ArrowDown")
        press(b, "ArrowDown")
        press(b, "Enter")
        page.wait_for("Sound Effects are OFF")
        press(b, "Escape")
        lines = page.wait_for("PICK YOUR TOPIC")
        self.assertNotIn("Sound Effects", "\n".join(lines))

        # Out, with the scores printed on the way.
        press(b, "Escape")
        page.wait_for("DROP OUT NOW (Y/N)?")
        type_text(b, "y")
        page.wait_for("SEE SCORES (Y/N)?")
        type_text(b, "y")
        page.wait_for("FINAL SCORE")
        type_text(b, "p")
        page.wait_for("ALL-TIME TOP SCORES:")
        printed = b.evaluate("(() => { const a = document.querySelector('#printout a');"
                             " return a ? fetch(a.href).then((r) => r.text()) : ''; })()", wait=True)
        self.assertIn("FINAL SCORE", printed)
        self.assertNotIn("\x1b", printed, "the printer's control strings are left out of the text")
        raw = b.evaluate("(() => { const a = document.querySelectorAll('#printout a')[1];"
                         " return fetch(a.href).then((r) => r.arrayBuffer())"
                         ".then((x) => btoa(String.fromCharCode(...new Uint8Array(x)))); })()",
                         wait=True)
        self.assertTrue(base64.b64decode(raw).startswith(b"\r\n"), "the printer's own bytes")
        press(b, "Enter")
        page.wait_for("Press <P> to Print, <ENTER> to Continue")
        press(b, "Enter")
        page.wait_for("PLAY AGAIN (Y/N)?")
        self.assertEqual(self.tagged(), [1], "the question asked is marked in the table")

        # Again: signing in clears the marks, as the table on file shows.
        type_text(b, "y")
        self.sign_in("cy")
        self.assertEqual(self.tagged(), [])
        alt_letter(b, "x")
        page.wait_for("Exit to DOS now")
        press(b, "Enter")
        shown = "\n".join(page.wait_for("Thank you for using this software!"))
        self.assertIn("its folder, which this browser keeps for the page.", shown)
        self.assertIn("Help: the page's footer lists the keys.", shown)
        self.assertNotIn("local/share", shown)
        page.shot("exit")
        b.wait_until("document.getElementById('status').textContent.includes('press a key')")
        self.assertEqual(self.server.requests[loaded:], [], "requests after the page was loaded")

        # A key starts the page again; the files were kept.
        origin = b.evaluate("performance.timeOrigin")
        type_text(b, "x")
        b.wait_until("performance.timeOrigin != %r" % origin, what="the page loaded again")
        self.sign_in("dee")
        alt_letter(b, "h")
        lines = page.wait_for("ALL-TIME TOP SCORES:")
        self.assertRegex("\n".join(lines), r"ANN +[13]\b")
        press(b, "Escape")
        page.wait_for("PICK YOUR TOPIC")
        alt_letter(b, "o")
        page.wait_for("Sound Effects are OFF")

    def last_tune_ticks(self):
        """The length in clock ticks of the last tune the page sounded, as
        its samples and rate give it (a tick is 1/18.2 s, a tune's length
        rounded to whole samples)."""
        tune = self.browser.evaluate("quorixPage.tunes[quorixPage.tunes.length - 1]")
        self.assertIsNotNone(tune, "no tune sounded")
        ticks = tune["samples"] * 18.2 / tune["rate"]
        self.assertAlmostEqual(ticks, round(ticks), delta=18.2 / tune["rate"])
        return round(ticks)

    def sign_in(self, name):
        b, page = self.browser, self.page
        page.wait_for("HOW MANY PLAYERS (1-4)?")
        type_text(b, "1")
        page.wait_for("PLEASE SIGN IN:")
        type_text(b, name)
        press(b, "Enter")
        page.wait_for("CHOOSE YOUR LEVEL")
        type_text(b, "1")
        page.wait_for("PICK YOUR TOPIC")

    def tagged(self):
        """The topics of the records whose TAG is true in the pack's table,
        as the game's folder in the page holds it."""
        table = base64.b64decode(self.browser.evaluate(
            "btoa(String.fromCharCode(...FS.readFile('/quorix/classic/QRX1.DAT')))"))
        count, header, length = struct.unpack("<IHH", table[4:12])
        fields, offset, at = {}, 1, 32
        while table[at] != 0x0D:
            name = table[at:at + 11].split(b"\0")[0].decode()
            fields[name] = (offset, table[at + 16])
            offset += table[at + 16]
            at += 32
        tag, key = fields["TAG"], fields["CATEGORY"]
        topics = []
        for n in range(count):
            record = table[header + n * length:header + (n + 1) * length]
            if record[tag[0]:tag[0] + 1] in (b"T", b"t", b"Y", b"y"):
                topics.append(int(record[key[0]:key[0] + 2]))
        return sorted(topics)

    # What is wrong with the page's layout: a footer link out of sight (off
    # the page, or cut off under the footer's edge), the screen overlapping
    # the footer or the page's edges, its shape, a page wider than the
    # window, or a scale that is not the largest whole one that fits (a
    # fraction only where 640 x 400 does not).
    LAYOUT_FAULTS = """(() => {
      const wrong = [], w = innerWidth, h = innerHeight;
      const footer = document.getElementById('footer').getBoundingClientRect();
      for (const a of document.querySelectorAll('footer a')) {
        const r = a.getBoundingClientRect();
        const seen = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (r.left < 0 || r.right > w || r.top < 0 || r.bottom > h || seen !== a)
          wrong.push(a.textContent + ' not in sight');
      }
      const s = document.getElementById('screen').getBoundingClientRect();
      if (s.left < 0 || s.right > w || s.top < 0 || s.bottom > footer.top + 0.5)
        wrong.push('screen at ' + [s.left, s.top, s.right, s.bottom] + ', footer at ' + footer.top);
      if (Math.abs(s.width * 400 - s.height * 640) > 640) wrong.push('screen ' + s.width + ' x ' + s.height);
      if (document.documentElement.scrollWidth > w) wrong.push('page ' + document.documentElement.scrollWidth + ' wide');
      const room = Math.min(w / 640, (h - footer.height) / 400);
      const want = room >= 1 ? Math.floor(room) : room;
      if (Math.abs(quorixPage.scale - want) > 1e-9) wrong.push('scale ' + quorixPage.scale + ', not ' + want);
      return wrong; })()"""

    def wait_for_layout(self, what):
        b = self.browser
        try:
            b.wait_until("%s.length === 0" % self.LAYOUT_FAULTS, timeout=10, what=what)
        except AssertionError:
            raise AssertionError("%s: %s" % (what, b.evaluate(self.LAYOUT_FAULTS))) from None

    def test_the_footers_links_stay_in_sight_and_the_screen_fits_at_any_width(self):
        b, page = self.browser, self.page
        b.go(self.server.url)
        page.wait_for("QUORIX Part 1")
        for width, height in ((1400, 900), (900, 700), (700, 600), (500, 500), (360, 640)):
            b.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                   deviceScaleFactor=1, mobile=False)
            self.wait_for_layout("the page %d px wide" % width)
            page.shot("width-%d" % width)
            if width < 640:
                self.assertLess(b.evaluate("quorixPage.scale"), 1)
        # A footer that grows a line (a notice, a printout's links) takes it
        # from the screen: here the scale of 2 no longer fits.
        b.call("Emulation.setDeviceMetricsOverride", width=1400, height=830, deviceScaleFactor=1,
               mobile=False)
        self.wait_for_layout("the page 830 px high")
        self.assertEqual(b.evaluate("quorixPage.scale"), 2)
        b.evaluate("document.getElementById('status').textContent ="
                   " 'A notice that takes a line of its own. '.repeat(6)")
        self.wait_for_layout("the footer a line higher")
        self.assertEqual(b.evaluate("quorixPage.scale"), 1)

    def test_a_second_tab_of_the_same_pack_is_turned_away(self):
        b, page = self.browser, self.page
        b.go(self.server.url)
        page.wait_for("HOW MANY PLAYERS (1-4)?")
        target = b.call("Target.createTarget", url=self.server.url)["targetId"]
        first = b.session
        b.session = b.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        try:
            text = b.wait_until("document.getElementById('message').textContent", what="the notice")
            self.assertIn("already running with the classic pack in another tab", text)
            self.assertEqual(b.evaluate("quorixPage.frames"), 0)
        finally:
            b.session = first


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: browser_test.py SITE QRXBUILD GLYPHS")
    SITE, terminal_test.QRXBUILD, GLYPHS = (os.path.abspath(a) for a in sys.argv[1:4])
    del sys.argv[1:4]
    unittest.main()
