#!/usr/bin/env python3
"""End-to-end test of the end of a game: the real binary in tmux at 80 x 25.

Usage: game_end_test.py PATH/TO/quorix PATH/TO/qrxbuild
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import terminal_test as tt


def true_false_table(folder):
    """A table in which every question is a true statement: T is always right."""
    source = os.path.join(folder, "bank.txt")
    with open(source, "w") as f:
        for topic in range(1, 6):
            for n in range(1, 41):
                f.write("[0%d%03d] true-false\nquestion: %d is a number.\nanswer: T\n\n"
                        % (topic, n, n))
    subprocess.run([tt.QRXBUILD, "-o", os.path.join(folder, "QRX1.DAT"), source], check=True,
                   capture_output=True)
    os.remove(source)


def top_scores(path):
    """The text and number records of a memory-variable file, by name."""
    with open(path, "rb") as f:
        data = f.read()
    out = {}
    pos = 0
    while pos + 32 <= len(data) and data[pos] != 0x1A:
        name = data[pos:pos + 11].split(b"\0")[0].decode()
        kind = chr(data[pos + 11] & 0x7F)
        size = {"C": struct.unpack("<H", data[pos + 16:pos + 18])[0], "N": 8}.get(kind, 1)
        value = data[pos + 32:pos + 32 + size]
        if kind == "C":
            out[name] = value.split(b"\0")[0].decode()
        elif kind == "N":
            out[name] = struct.unpack("<d", value)[0]
        pos += 32 + size
    return out


class GameEnd(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-e2e-end-")
        self.sessions = []
        true_false_table(self.folder)

    def tearDown(self):
        for s in self.sessions:
            s.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self):
        # The exit status file of an earlier run would end the next wait at once.
        if os.path.exists(os.path.join(self.folder, "rc")):
            os.remove(os.path.join(self.folder, "rc"))
        s = tt.Tmux(self.folder, env={"SDL_AUDIODRIVER": "dummy"})
        self.sessions.append(s)
        return s

    def sign_in(self, t, names, level="1"):
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys(str(len(names)))
        t.wait_for("PLEASE SIGN IN:")
        for name in names:
            t.keys(name, "Enter")
        t.wait_for("CHOOSE YOUR LEVEL")
        t.keys(level)

    def answer_right(self, t, name):
        t.wait_for("PICK YOUR TOPIC")
        t.wait_for(name)
        t.keys("Enter")
        t.wait_for("seconds to answer.")
        t.keys("T", "Enter")
        t.wait_for("CONGRATULATIONS!")

    def drop_out_to_the_scores(self, t):
        """Esc at the picker, Y to the drop-out and Y to seeing the scores."""
        t.wait_for("PICK YOUR TOPIC")
        t.keys("Escape")
        t.wait_for("DROP OUT NOW (Y/N)?")
        t.keys("y")
        t.wait_for("SEE SCORES (Y/N)?")
        t.keys("y")

    def test_two_players_drop_out_then_final_results_and_top_scores_next_run(self):
        t = self.start()
        self.sign_in(t, ["ann", "bob"])
        self.answer_right(t, "ANN")
        t.keys("Enter")
        self.answer_right(t, "BOB")
        t.keys("Enter")
        self.drop_out_to_the_scores(t)

        lines = t.wait_for("FINAL SCORE")
        board = "\n".join(lines)
        self.assertIn("ACCURACY RATE:", board)
        # An Extra-Points question may have given 3 points.
        self.assertRegex(board, r"Literature +[13] = 100% +[13] = 100%")
        self.assertIn("Press <P> to Print", lines[22])
        t.keys("Enter")
        lines = t.wait_for("ALL-TIME TOP SCORES:")
        self.assertRegex("\n".join(lines), r"ANN +[13]\b")
        t.keys("Enter")
        for name in ("ANN", "BOB"):
            # The prompt stands on every certificate: the name tells them apart.
            lines = t.wait_for("Press <P> to Print, <ENTER> to Continue", name)
            self.assertIn("GRADE SCHOOL CERTIFICATE", "\n".join(lines))
            t.keys("Enter")
        t.wait_for("PLAY AGAIN (Y/N)?")
        t.keys("n")
        t.wait_for("Thank you for using this software!")
        self.assertEqual(t.wait_exit(), 0)
        saved = top_scores(os.path.join(self.folder, "QRX1.MEM"))
        self.assertEqual({saved["_HIGHNAME1"], saved["_HIGHNAME2"]}, {"ANN", "BOB"})
        self.assertGreaterEqual(saved["_HIGHNUM1"], saved["_HIGHNUM2"])
        self.assertIn(saved["_HIGHNUM2"], (1, 3))
        self.assertEqual(saved["_HIGHNAME3"], "")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "LPT1.PRN")))

        # The next run shows them under Alt-H; Y at "PLAY AGAIN" signs in afresh.
        t = self.start()
        self.sign_in(t, ["cy"])
        t.wait_for("PICK YOUR TOPIC")
        t.keys("M-h")
        lines = t.wait_for("ALL-TIME TOP SCORES:")
        text = "\n".join(lines)
        self.assertRegex(text, r"ANN +[13]\b")
        self.assertRegex(text, r"BOB +[13]\b")
        t.keys("Escape")
        self.answer_right(t, "CY")
        t.keys("Escape")
        self.drop_out_to_the_scores(t)
        t.wait_for("FINAL SCORE")
        t.keys("p")
        t.wait_for("ALL-TIME TOP SCORES:")
        t.keys("Enter")
        t.wait_for("Press <P> to Print, <ENTER> to Continue")
        t.keys("Enter")
        t.wait_for("PLAY AGAIN (Y/N)?")
        t.keys("y")
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        t.wait_for("Thank you for using this software!")
        self.assertEqual(t.wait_exit(), 0)
        with open(os.path.join(self.folder, "LPT1.PRN"), "rb") as f:
            printed = f.read()
        self.assertTrue(printed.startswith(b"\r\n" + b" " * 44 + b"FINAL SCORE"))
        self.assertTrue(printed.endswith(b"\x0c\r     "))
        saved = top_scores(os.path.join(self.folder, "QRX1.MEM"))
        names = [saved["_HIGHNAME%d" % i] for i in (1, 2, 3, 4)]
        self.assertEqual(sorted(names[:3]), ["ANN", "BOB", "CY"])


if __name__ == "__main__":
    tt.BINARY = os.path.abspath(sys.argv.pop(1))
    tt.QRXBUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
