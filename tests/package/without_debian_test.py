#!/usr/bin/env python3
"""The source without debian/, as another distribution or a repack may have
it: it configures, builds and installs the same files as this build, with
upstream's licences for the copyright file.

Usage: without_debian_test.py SOURCE BUILD
BUILD is this build, installed beside the copy's for the comparison.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = BUILD = None
CMAKE = os.environ.get("CMAKE", "cmake")


def installed(prefix):
    out = []
    for folder, _, names in os.walk(prefix):
        out += [os.path.relpath(os.path.join(folder, n), prefix) for n in names]
    return sorted(out)


class WithoutDebian(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="quorix-without-debian-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def run_ok(self, *command):
        done = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, " ".join(command) + "\n" + done.stdout + done.stderr)
        return done.stdout + done.stderr

    def test_configures_builds_and_installs_the_same_files(self):
        tree = os.path.join(self.scratch, "quorix")
        # The source as a release archive has it, less debian/: no build
        # output, no checkout.
        skip = shutil.ignore_patterns(".git", "build", "build-*", "obj-*", "play", "__pycache__")
        shutil.copytree(SOURCE, tree, ignore=lambda folder, names: set(skip(folder, names)) | (
            {"debian"} if os.path.samefile(folder, SOURCE) else set()))
        self.assertFalse(os.path.exists(os.path.join(tree, "debian")))
        build = os.path.join(self.scratch, "build")
        generator = os.environ.get("CMAKE_GENERATOR", "Ninja")
        out = self.run_ok(CMAKE, "-S", tree, "-B", build, "-G", generator, "-DQUORIX_TESTS=OFF")
        self.assertIn("No debian/ folder", out)
        self.run_ok(CMAKE, "--build", build, "--target", "quorix", "question_table",
                    "question_packs")
        prefix = os.path.join(self.scratch, "prefix")
        self.run_ok(CMAKE, "--install", build, "--prefix", prefix)
        # This build, with debian/, installed alike for the comparison.
        reference = os.path.join(self.scratch, "reference")
        self.run_ok(CMAKE, "--install", BUILD, "--prefix", reference)
        self.assertEqual(installed(prefix), installed(reference))

        with open(os.path.join(prefix, "share/doc/quorix/copyright"), encoding="utf-8") as f:
            copyright = f.read()
        with open(os.path.join(SOURCE, "LICENSE"), encoding="utf-8") as f:
            self.assertIn(f.read(), copyright)
        with open(os.path.join(SOURCE, "data/LICENSE"), encoding="utf-8") as f:
            self.assertIn(f.read(), copyright)
        # The installed game runs and finds its table.
        version = self.run_ok(os.path.join(prefix, "games/quorix"), "--version")
        self.assertTrue(version.startswith("quorix "), version)
        for pack in ("classic", "challenge"):
            with self.subTest(pack=pack):
                self.assertTrue(os.path.getsize(
                    os.path.join(prefix, "share/games/quorix/packs", pack, "QRX1.DAT")) > 0)


if __name__ == "__main__":
    SOURCE, BUILD = sys.argv[1:3]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
