#!/usr/bin/env python3
"""bench/pty_startup.py given more builds to compare.

Usage: pty_startup_test.py PATH/TO/quorix
Two copies of the build under one name in two folders are told apart by
their paths; a build whose first screen has another size is refused. Only
the table's rows are checked, never a time.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BINARY = None
SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "bench", "pty_startup.py")


class MoreBuilds(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-pty-startup-test-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def build_copy(self, name):
        folder = os.path.join(self.folder, name)
        os.mkdir(folder)
        for f in ("quorix", "QRX1.DAT"):
            shutil.copy2(os.path.join(os.path.dirname(BINARY), f), folder)
        return os.path.join(folder, "quorix")

    def bench(self, *builds):
        return subprocess.run([sys.executable, SCRIPT, "--runs", "2", "--warmup", "0", *builds],
                              capture_output=True, text=True, timeout=120)

    def test_builds_of_one_name_are_rows_of_their_own_paths(self):
        today, other = self.build_copy("today"), self.build_copy("other")
        done = self.bench(today, other)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = [line.split()[0] for line in done.stdout.splitlines()[3:]]
        self.assertEqual(rows[:3], ["C", today, other], done.stdout)

    def test_a_build_whose_first_screen_differs_in_size_is_refused(self):
        today = self.build_copy("today")
        other = os.path.join(self.folder, "other")
        with open(other, "w") as f:
            f.write("#!/bin/sh\nprintf 'QUORIX Part 1, another size'\nexec sleep 60\n")
        os.chmod(other, 0o755)
        done = self.bench(today, other)
        self.assertNotEqual(done.returncode, 0, done.stdout)
        self.assertEqual(done.stdout, "", "nothing was timed")
        self.assertIn("first screens differ in size", done.stderr)
        self.assertIn("bytes  %s\n" % today, done.stderr)
        self.assertIn("  27 bytes  %s\n" % other, done.stderr)


if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
