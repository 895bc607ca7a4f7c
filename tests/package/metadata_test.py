#!/usr/bin/env python3
"""What the system and a packager read about the game: one home address,
one maintainer, one version everywhere, and files that their own
validators accept.

Usage: metadata_test.py SOURCE BUILD HOME_URL VERSION RELEASE_DATE APPSTREAM_ID
"""
import os
import re
import subprocess
import sys
import unittest

SOURCE = BUILD = HOME = VERSION = RELEASE_DATE = APPSTREAM_ID = None


def read(*parts):
    with open(os.path.join(*parts), encoding="utf-8") as f:
        return f.read()


def fields(text):
    """The fields of a deb822 paragraph list, by name; the first wins."""
    out = {}
    for m in re.finditer(r"^([A-Za-z-]+):[ \t]*(.*(?:\n[ \t].*)*)", text, re.M):
        out.setdefault(m.group(1), m.group(2).strip())
    return out


class OneAddress(unittest.TestCase):
    """The build setting QUORIX_HOME_URL and the packaging name the same place."""

    def test_debian_files_name_the_builds_home_address(self):
        self.assertTrue(HOME, "the build names no home address, but debian/ needs one")
        control = fields(read(SOURCE, "debian/control"))
        copyright = fields(read(SOURCE, "debian/copyright"))
        upstream = fields(read(SOURCE, "debian/upstream/metadata"))
        named = {
            "debian/control Homepage": control.get("Homepage"),
            "debian/control Vcs-Browser": control.get("Vcs-Browser"),
            "debian/control Vcs-Git": control.get("Vcs-Git"),
            "debian/copyright Source": copyright.get("Source"),
            "debian/copyright Upstream-Contact": copyright.get("Upstream-Contact"),
            "debian/upstream/metadata Bug-Database": upstream.get("Bug-Database"),
            "debian/upstream/metadata Bug-Submit": upstream.get("Bug-Submit"),
            "debian/upstream/metadata Repository": upstream.get("Repository"),
            "debian/upstream/metadata Repository-Browse": upstream.get("Repository-Browse"),
        }
        for where, value in named.items():
            with self.subTest(where=where):
                self.assertEqual(value, HOME)
        watch = read(SOURCE, "debian/watch").splitlines()
        self.assertTrue(watch[1].startswith(HOME + "/"), watch[1])

    def test_built_files_name_it_and_nothing_vague(self):
        manual = read(BUILD, "quorix.6")
        metainfo = read(BUILD, APPSTREAM_ID + ".metainfo.xml")
        self.assertIn("Reports go to \\%" + HOME + ".\n", manual)
        self.assertIn('<url type="homepage">%s</url>' % HOME, metainfo)
        self.assertIn('<url type="bugtracker">%s</url>' % HOME, metainfo)
        for text in (manual, metainfo):
            self.assertNotIn("issue tracker", text)
            self.assertNotIn("@", re.sub(r"<!--.*?-->", "", text, flags=re.S))


class OneMaintainerOneVersion(unittest.TestCase):
    def test_the_changelog_is_signed_by_the_maintainer(self):
        # A signature other than the Maintainer's reads as someone else's
        # upload; the placeholder is filled in at both.
        maintainer = fields(read(SOURCE, "debian/control"))["Maintainer"]
        trailer = re.search(r"^ -- (.*?)  ", read(SOURCE, "debian/changelog"), re.M).group(1)
        self.assertEqual(trailer, maintainer)

    def test_every_file_has_this_version(self):
        debian = re.match(r"quorix \(([^)]*)\)", read(SOURCE, "debian/changelog")).group(1)
        self.assertEqual(debian.rsplit("-", 1)[0], VERSION)
        upstream = re.search(r"^## (\S+) \((\S+)\)$", read(SOURCE, "CHANGELOG.md"), re.M)
        self.assertEqual(upstream.groups(), (VERSION, RELEASE_DATE))
        self.assertIn('<release version="%s" date="%s"/>' % (VERSION, RELEASE_DATE),
                      read(BUILD, APPSTREAM_ID + ".metainfo.xml"))
        self.assertIn('.TH QUORIX 6 %s "Quorix %s"' % (RELEASE_DATE, VERSION),
                      read(BUILD, "quorix.6"))


class Validators(unittest.TestCase):
    def check(self, command):
        done = subprocess.run(command, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        return done.stdout + done.stderr

    def test_appstream_data_is_valid_even_to_the_pedantic(self):
        # --no-net: no address is fetched (this machine reaches none).
        out = self.check(["appstreamcli", "validate", "--pedantic", "--no-net",
                          os.path.join(BUILD, APPSTREAM_ID + ".metainfo.xml")])
        self.assertNotRegex(out, r"(?m)^[EWIP]: ")

    def test_desktop_entry_is_valid(self):
        self.assertEqual(self.check(["desktop-file-validate",
                                     os.path.join(SOURCE, "desktop/quorix.desktop")]), "")

    def test_manual_has_nothing_for_mandoc_to_say(self):
        self.assertEqual(self.check(["mandoc", "-Tlint", os.path.join(BUILD, "quorix.6")]), "")


if __name__ == "__main__":
    SOURCE, BUILD, HOME, VERSION, RELEASE_DATE, APPSTREAM_ID = sys.argv[1:7]
    del sys.argv[1:7]
    unittest.main(verbosity=2)
