#!/usr/bin/env python3
"""End-to-end tests of the menu bar: the real binary in tmux at 80 x 25.

Usage: menubar_test.py PATH/TO/quorix
"""
import os
import shutil
import struct
import sys
import tempfile
import time
import unittest

import terminal_test
from terminal_test import Tmux, small_table


def settings(path):
    """The variables of a QRX1.MEM file, by name."""
    with open(path, "rb") as f:
        data = f.read()
    out, at = {}, 0
    while at + 32 <= len(data):
        name = data[at:at + 11].split(b"\0")[0].decode()
        kind = chr(data[at + 11] & 0x7F)
        at += 32
        if kind == "C":
            n = data[at - 16] | data[at - 15] << 8
            out[name] = data[at:at + n - 1].decode("latin-1")
            at += n
        elif kind in "ND":
            out[name] = struct.unpack("<d", data[at:at + 8])[0]
            at += 8
        elif kind == "L":
            out[name] = data[at] != 0
            at += 1
    return out


class MenuBar(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-e2e-")
        small_table(os.path.join(self.folder, "QRX1.DAT"))
        self.sessions = []

    def tearDown(self):
        for s in self.sessions:
            s.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def control_centre(self):
        """A new run signed in as one player, at the control centre."""
        t = Tmux(self.folder)
        self.sessions.append(t)
        t.wait_for("HOW MANY PLAYERS")
        t.keys("1")
        t.wait_for("Player 1:")
        t.keys("ann", "Enter")
        t.wait_for("CHOOSE YOUR LEVEL")
        t.keys("1")
        t.wait_for("PICK YOUR TOPIC")
        return t

    def styled(self, t):
        """The screen with its colours."""
        return t.run("capture-pane", "-p", "-e")

    def wait_styled(self, t, expected, timeout=10.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end and self.styled(t) != expected:
            time.sleep(0.005)
        return self.styled(t)

    def test_arrows_walk_the_bar_and_esc_brings_the_control_centre_back(self):
        t = self.control_centre()
        t.keys("Right")  # the highlight moves to Science and Computing
        t.wait_for("Computing")
        before = self.styled(t)
        t.keys("M-o")
        lines = t.wait_for("Select Printer Type")
        self.assertEqual(lines[0][:9], " Options ")
        t.keys("Left")
        lines = t.wait_for("Exit to DOS now")
        self.assertNotIn("Select Printer Type", "\n".join(lines))
        self.assertNotIn("End Game", "\n".join(lines), "no topic completed yet")
        t.keys("Right")
        lines = t.wait_for("Select Printer Type")
        self.assertNotIn("Exit to DOS now", "\n".join(lines))
        t.keys("Escape")
        self.assertEqual(self.wait_styled(t, before), before, "the control centre exactly as it was")
        self.assertNotIn("DROP OUT", "\n".join(t.screen()))
        # The picker takes keys again, from the same topic.
        t.keys("Escape")
        t.wait_for("DROP OUT NOW (Y/N)?")
        t.keys("n")
        t.press_until("M-x", "Exit to DOS now")
        t.keys("e")
        self.assertEqual(t.wait_exit(), 0)

    def test_right_walks_all_four_pull_downs(self):
        t = self.control_centre()
        before = self.styled(t)
        t.keys("M-o")
        t.wait_for("Select Printer Type")
        for expected in ("SCORE SO FAR", "ALL-TIME TOP SCORES:", "Exit to DOS now",
                         "Select Printer Type"):
            t.keys("Right")
            lines = t.wait_for(expected)
            for other in {"SCORE SO FAR", "ALL-TIME TOP SCORES:", "Exit to DOS now",
                          "Select Printer Type"} - {expected}:
                self.assertNotIn(other, "\n".join(lines), "one pull-down at a time")
        t.keys("Escape")
        self.assertEqual(self.wait_styled(t, before), before)

    def test_port_choice_directs_the_next_printout(self):
        t = self.control_centre()
        t.keys("M-o")
        t.wait_for("Select Printer Port")
        t.keys("Down", "Enter")
        t.wait_for("Printer Port")
        t.keys("Up", "Enter")  # COM2
        t.wait_for("PICK YOUR TOPIC")
        t.keys("M-s")
        t.wait_for("SCORE SO FAR")
        t.keys("p")
        t.wait_for("PICK YOUR TOPIC")
        self.assertTrue(os.path.exists(os.path.join(self.folder, "COM2.PRN")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "LPT1.PRN")))

    def test_options_survive_a_restart(self):
        t = self.control_centre()
        t.keys("M-o")
        t.wait_for("Sound Effects are ON ")
        t.keys("Down", "Down", "Enter")
        t.wait_for("Sound Effects are OFF")
        t.keys("Up", "Enter")
        t.wait_for("Printer Port")
        t.keys("Up", "Enter")  # from LPT1 up to COM2; the bar closes
        lines = t.wait_for("PICK YOUR TOPIC")
        self.assertNotIn("Printer Port", "\n".join(lines))
        t.keys("M-x")
        t.wait_for("Exit to DOS now")
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0)
        saved = settings(os.path.join(self.folder, "QRX1.MEM"))
        self.assertIs(saved["_SOUND"], False)
        self.assertEqual(saved["_LPT1"], "COM2")

        t = self.control_centre()
        t.keys("M-o")
        t.wait_for("Sound Effects are OFF")
        t.keys("Down", "Enter")
        # The last choice is drawn last: once it is there the menu is whole.
        lines = t.wait_for("COM2")
        self.assertIn("Printer Port", lines[1])
        self.assertEqual(lines[5][5:9], "COM2")
        t.keys("Escape")
        t.wait_for("PICK YOUR TOPIC")

    def test_options_during_the_name_entry(self):
        t = Tmux(self.folder)
        self.sessions.append(t)
        t.wait_for("HOW MANY PLAYERS")
        t.keys("2")
        t.wait_for("Player 2:")
        t.keys("M-o")
        t.wait_for("Select Printer Type")
        t.keys("Escape")
        # The queued Esc presses end the name entry and answer the level as
        # any key but 2 and 3: Beginner. Blank fields got their default names.
        lines = t.wait_for("PICK YOUR TOPIC")
        self.assertEqual(lines[6].strip("░│ "), "Player 1")
        t.keys("Enter")
        t.wait_for("You have 30 seconds to answer.")


if __name__ == "__main__":
    terminal_test.BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
