#!/usr/bin/env python3
"""What the system and a packager read about the game: one home address,
one maintainer, one version everywhere, and files that their own
validators accept.

Usage: metadata_test.py SOURCE BUILD HOME_URL VERSION RELEASE_DATE APPSTREAM_ID
"""
import fnmatch
import os
import re
import shutil
import subprocess
import sys
import tempfile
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
        # The home page, which is also where faults are reported.
        named = {
            "debian/control Homepage": control.get("Homepage"),
            "debian/copyright Source": copyright.get("Source"),
            "debian/copyright Upstream-Contact": copyright.get("Upstream-Contact"),
            "debian/upstream/metadata Bug-Database": upstream.get("Bug-Database"),
            "debian/upstream/metadata Bug-Submit": upstream.get("Bug-Submit"),
        }
        for where, value in named.items():
            with self.subTest(where=where):
                self.assertEqual(value, HOME)
        watch = read(SOURCE, "debian/watch").splitlines()
        self.assertTrue(watch[1].startswith(HOME + "/"), watch[1])

    def test_the_repository_is_named_once_and_is_a_git_address(self):
        # debian/upstream/metadata names the repository; debian/control's
        # Vcs fields copy it. The repository is the project's, on its host.
        control = fields(read(SOURCE, "debian/control"))
        upstream = fields(read(SOURCE, "debian/upstream/metadata"))
        self.assertEqual(control.get("Vcs-Git"), upstream.get("Repository"))
        self.assertEqual(control.get("Vcs-Browser"), upstream.get("Repository-Browse"))
        host = re.match(r"[a-z]+://[^/]+", HOME).group(0)
        self.assertRegex(upstream.get("Repository", ""),
                         r"^(https|git)://[^/\s]+/\S+\.git$")
        self.assertTrue(upstream["Repository"].startswith(host + "/"), upstream["Repository"])
        self.assertRegex(upstream.get("Repository-Browse", ""), r"^https://\S+$")
        self.assertTrue((upstream["Repository-Browse"] + "/").startswith(host + "/"),
                        upstream["Repository-Browse"])

    def test_built_files_name_it_and_nothing_vague(self):
        manual = read(BUILD, "quorix.6")
        metainfo = read(BUILD, APPSTREAM_ID + ".metainfo.xml")
        self.assertIn("with wrong answers, to\n\\%" + HOME + ".\n", manual)
        self.assertNotIn("names no address", manual)
        self.assertIn('<url type="homepage">%s</url>' % HOME, metainfo)
        self.assertIn('<url type="bugtracker">%s</url>' % HOME, metainfo)
        for text in (manual, metainfo):
            self.assertNotIn("issue tracker", text)
            self.assertNotIn("@", re.sub(r"<!--.*?-->", "", text, flags=re.S))


def copyright_stanzas():
    """debian/copyright's Files paragraphs: (patterns, licence), in order."""
    stanzas = []
    for paragraph in re.split(r"\n\s*\n", read(SOURCE, "debian/copyright")):
        named = fields(paragraph)
        if "Files" in named:
            stanzas.append((named["Files"].split(), named["License"].split("\n")[0]))
    return stanzas


def licence_of(path, stanzas):
    """The licence debian/copyright gives a file: its last matching paragraph's."""
    found = None
    for patterns, licence in stanzas:
        # DEP-5's `*` matches `/` too, as fnmatch's does.
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            found = licence
    return found


class Copyright(unittest.TestCase):
    # A compiled terminfo entry, in either of ncurses's formats, starts with
    # one of these.
    TERMINFO_MAGIC = (b"\x1a\x01", b"\x1e\x02")

    def source_files(self):
        for folder, subfolders, names in os.walk(SOURCE):
            relative = os.path.relpath(folder, SOURCE)
            # Not build output: a build folder, Debian's, or git's.
            subfolders[:] = [d for d in subfolders
                             if not re.match(r"(build|obj-|\.git$)", d)
                             and not (relative == "debian" and (d.startswith(".") or
                                                                d == "quorix"))]
            for name in names:
                yield os.path.normpath(os.path.join(relative, name))

    def test_compiled_terminal_descriptions_are_under_the_ncurses_terms(self):
        stanzas = copyright_stanzas()
        entries = []
        for path in self.source_files():
            with open(os.path.join(SOURCE, path), "rb") as f:
                if f.read(2) in self.TERMINFO_MAGIC:
                    entries.append(path)
        self.assertTrue(entries, "no compiled terminfo entry found: is the magic right?")
        for path in entries:
            with self.subTest(path=path):
                self.assertEqual(licence_of(path, stanzas),
                                 "X11-distribute-modifications-variant")

    def test_every_licence_named_is_written_out(self):
        text = read(SOURCE, "debian/copyright")
        written = set(re.findall(r"(?m)^License: (\S+)\n ", text))
        for _, licence in copyright_stanzas():
            with self.subTest(licence=licence):
                self.assertIn(licence, written)


class WhatTheMenuRuns(unittest.TestCase):
    def test_every_other_program_of_the_desktop_entry_is_recommended(self):
        # sh is essential and quorix is the package's own; any other program
        # an Exec line starts must come with the package, or be recommended.
        entry = read(SOURCE, "desktop/quorix.desktop")
        programs = set()
        for line in re.findall(r"(?m)^Exec=(.*)$", entry):
            programs.update(re.findall(r"(?:^|\bexec |\bsh -c \")([a-z][a-z0-9.+-]*)", line))
        programs -= {"sh", "quorix"}
        self.assertIn("x-terminal-emulator", programs)
        control = read(SOURCE, "debian/control")
        binary = fields(control[control.index("\nPackage: "):])
        named = set(re.findall(r"([a-z0-9][a-z0-9.+-]+)",
                               re.sub(r"\([^)]*\)|\$\{[^}]*\}", "",
                                      binary.get("Depends", "") + "," +
                                      binary.get("Recommends", ""))))
        for program in sorted(programs):
            with self.subTest(program=program):
                self.assertIn(program, named)


class NoAddress(unittest.TestCase):
    """A build configured with an empty QUORIX_HOME_URL: what it says of
    reports, and an AppStream id it does not make up."""

    def configure(self, *settings):
        folder = tempfile.mkdtemp(prefix="quorix-no-address-")
        self.addCleanup(shutil.rmtree, folder, True)
        done = subprocess.run([os.environ.get("CMAKE", "cmake"), "-S", SOURCE, "-B", folder,
                               "-DQUORIX_HOME_URL=", *settings],
                              capture_output=True, text=True)
        return done, folder

    def test_an_id_must_be_named(self):
        for settings, why in (((), "names no host"),
                              (("-DQUORIX_APPSTREAM_ID=quorix",), "is not reverse-DNS"),
                              (("-DQUORIX_APPSTREAM_ID=org.quo-rix.game",), "is not reverse-DNS")):
            with self.subTest(settings=settings):
                done, _ = self.configure(*settings)
                self.assertNotEqual(done.returncode, 0, done.stdout)
                self.assertIn(why, done.stderr)
                self.assertIn("-DQUORIX_APPSTREAM_ID=", done.stderr)

    def test_the_manual_and_appstream_data_say_no_more_than_they_know(self):
        done, folder = self.configure("-DQUORIX_APPSTREAM_ID=net.example.quorix")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        manual = read(folder, "quorix.6")
        bugs = manual[manual.index(".SH BUGS"):manual.index(".SH COPYRIGHT")]
        self.assertNotIn("report problems", bugs)
        self.assertIn("This build of the game names no address for reports:\n", bugs)
        self.assertNotIn("@", manual)
        lint = subprocess.run(["mandoc", "-Tlint", os.path.join(folder, "quorix.6")],
                              capture_output=True, text=True)
        self.assertEqual(lint.stdout + lint.stderr, "")
        metainfo = os.path.join(folder, "net.example.quorix.metainfo.xml")
        self.assertNotIn("<url", read(metainfo))
        self.assertNotIn("<screenshot", read(metainfo))
        check = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertNotRegex(check.stdout + check.stderr, r"(?m)^[EWIP]: ")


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
