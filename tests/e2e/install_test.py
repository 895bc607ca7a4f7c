#!/usr/bin/env python3
"""The installed game: the tree `cmake --install` makes, the player's own
folder, and the options that need no terminal.

Usage: install_test.py PATH/TO/quorix BUILD_FOLDER
The build folder is installed into a temporary prefix; the installed game
runs in tmux at 80 x 25 with HOME and XDG_DATA_HOME in temporary folders.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import terminal_test
from terminal_test import Tmux, read, small_table

BUILT = None  # build/quorix: a program with no installed table beside it
BUILD = None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

LAYOUT = sorted([
    "games/quorix",
    "games/quorix-build",
    "games/quorix-check",
    "share/games/quorix/packs/classic/QRX1.DAT",
    "share/games/quorix/packs/classic/description",
    "share/games/quorix/packs/challenge/QRX1.DAT",
    "share/games/quorix/packs/challenge/description",
    "share/man/man6/quorix.6",
    "share/man/man6/quorix-build.6",
    "share/man/man6/quorix-check.6",
    "share/doc/quorix/authoring.md",
    "share/doc/quorix/template.txt",
    "share/doc/quorix/README.md",
    "share/doc/quorix/copyright",
    "share/applications/quorix.desktop",
    "share/icons/hicolor/scalable/apps/quorix.svg",
    "share/metainfo/org.example.quorix.metainfo.xml",
])


def desktop_exec(entry):
    """The argument list of a desktop entry's Exec line, unquoted as the
    freedesktop.org rules for desktop entries say: the string's own escapes
    first, then double-quoted arguments in which a backslash keeps ", `, $ or
    itself."""
    value = next(line[5:] for line in entry.splitlines() if line.startswith("Exec="))
    value = value.replace("\\\\", "\\")
    args, word, quoted, i = [], None, False, 0
    while i < len(value):
        c = value[i]
        if quoted and c == "\\" and value[i + 1] in '"`$\\':
            word += value[i + 1]
            i += 2
            continue
        if c == '"':
            quoted = not quoted
            word = word or ""
        elif c == " " and not quoted:
            if word is not None:
                args.append(word)
            word = None
        else:
            word = (word or "") + c
        i += 1
    if word is not None:
        args.append(word)
    return args


def questions_of_topic(source, topic):
    """The question texts of one topic's records in a question file."""
    questions, key = [], None
    for line in read(source).splitlines():
        if line.startswith("["):
            key = line[1:line.index("]")]
        elif line.startswith("question:") and key and key.startswith("%02d" % topic):
            questions.append(line[len("question:"):].strip())
    return questions


def first_words(text, width=35):
    """The start of a text as its first line on the screen holds it, whatever
    comes before it there (TRUE OR FALSE:, SCRAMBLED WORD CLUE -) and however
    it is centred: up to the last blank within `width`."""
    return text if len(text) <= width else text[:text.rfind(" ", 0, width + 1)]


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, names in os.walk(folder) for f in names)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="quorix-prefix-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True)
        cls.game = os.path.join(cls.prefix, "games", "quorix")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quorix-install-")
        self.home = os.path.join(self.root, "home")
        self.xdg = os.path.join(self.root, "xdg")
        self.start_folder = os.path.join(self.root, "start")
        for d in (self.home, self.start_folder):
            os.mkdir(d)
        self.player = os.path.join(self.xdg, "quorix")
        self.sessions = []

    def tearDown(self):
        for s in self.sessions:
            s.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def play(self, args=()):
        terminal_test.BINARY = self.game
        t = Tmux(self.start_folder, args=args, env={"HOME": self.home, "XDG_DATA_HOME": self.xdg})
        self.sessions.append(t)
        return t

    def run_game(self, program, *args, env=None):
        return subprocess.run([program, *args], cwd=self.start_folder, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL,
                              env={**os.environ, "HOME": self.home, "XDG_DATA_HOME": self.xdg,
                                   **(env or {})})

    def test_tree_is_the_layout_and_the_desktop_entry_opens_a_window(self):
        self.assertEqual(files_under(self.prefix), LAYOUT)
        self.assertTrue(os.access(self.game, os.X_OK))
        entry = read(os.path.join(self.prefix, "share/applications/quorix.desktop"))
        for line in ("Icon=quorix", "Terminal=false", "Categories=Game;"):
            self.assertIn(line + "\n", entry)
        self.assertEqual(desktop_exec(entry)[:2], ["sh", "-c"])
        self.assertTrue(desktop_exec(entry)[2].startswith("quorix --window "))
        with open(os.path.join(BUILD, "QRX1.DAT"), "rb") as built, \
                open(os.path.join(self.prefix, "share/games/quorix/packs/classic/QRX1.DAT"), "rb") as inst:
            self.assertEqual(built.read(), inst.read())

    def test_the_manual_pages_name_the_authors_manual_and_only_files_installed(self):
        pages = {name: read(os.path.join(self.prefix, "share/man/man6", name))
                 for name in ("quorix.6", "quorix-build.6", "quorix-check.6")}
        for name, page in pages.items():
            with self.subTest(name):
                self.assertIn("\n.B /usr/share/doc/quorix/authoring.md\n", page)
                # roff's escaped dashes aside, every path of the game's own
                # folders is one the install puts there.
                for path in re.findall(r"/usr/share/(?:doc|games)/quorix/[\w./\\-]*\w", page):
                    self.assertIn(path.replace("\\-", "-")[len("/usr/"):], LAYOUT)

    def test_the_readmes_table_of_installed_files_is_the_layout(self):
        # Each row's first column names files, by their paths or, after a
        # path, by their names in its folder.
        readme = read(os.path.join(SOURCE, "README.md"))
        table = readme[readme.index("`make install` (or `cmake --install"):]
        table = table[table.index("\n| file | what |"):].split("\n\n")[0]
        listed = []
        for row in table.splitlines()[3:]:
            for name in re.findall(r"`([^`]+)`", row.split("|")[1]):
                if "/" in name:
                    folder = os.path.dirname(name)
                listed.append(os.path.join(folder, os.path.basename(name)))
        self.assertEqual(sorted(listed), LAYOUT)

    def test_menu_entry_opens_a_terminal_only_where_the_window_cannot_open(self):
        entry = read(os.path.join(self.prefix, "share/applications/quorix.desktop"))
        command = desktop_exec(entry)
        bin_folder = os.path.join(self.root, "bin")
        os.mkdir(bin_folder)
        opened = os.path.join(self.root, "terminal")
        with open(os.path.join(bin_folder, "x-terminal-emulator"), "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" > %s\n' % opened)
        os.chmod(os.path.join(bin_folder, "x-terminal-emulator"), 0o755)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        # The installed game without a display: status 8, so the terminal.
        games = os.path.join(self.prefix, "games")
        subprocess.run(command, cwd=self.start_folder, stdin=subprocess.DEVNULL,
                       capture_output=True, check=True,
                       env={**env, "PATH": bin_folder + ":" + games + ":/usr/bin:/bin",
                            "HOME": self.home, "XDG_DATA_HOME": self.xdg})
        self.assertEqual(read(opened), "-e\nquorix\n")
        # Any other end of the window (played, closed, failed) is left as it is.
        fake = os.path.join(self.root, "fake")
        os.mkdir(fake)
        for status in (0, 1, 129):
            if os.path.exists(opened):
                os.remove(opened)
            with open(os.path.join(fake, "quorix"), "w") as f:
                f.write("#!/bin/sh\nexit %d\n" % status)
            os.chmod(os.path.join(fake, "quorix"), 0o755)
            subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                           env={**env, "PATH": bin_folder + ":" + fake + ":/usr/bin:/bin"})
            self.assertFalse(os.path.exists(opened), "a terminal after status %d" % status)

    def test_uninstall_removes_what_install_put_there_and_nothing_else(self):
        prefix = os.path.join(self.root, "prefix")
        build = os.path.join(self.root, "build")
        os.mkdir(build)
        done = subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                              capture_output=True, text=True)
        installed = [line.split("Installing: ", 1)[1] for line in done.stdout.splitlines()
                     if "Installing: " in line]
        self.assertEqual(sorted(os.path.relpath(f, prefix) for f in installed), LAYOUT)
        with open(os.path.join(build, "installed.txt"), "w") as f:
            f.write("\n".join(installed))  # no newline after the last, as cmake writes it
        # Files of others, beside the game's and in its own folders, stay.
        theirs = ["share/applications/other.desktop", "share/doc/quorix/NOTES"]
        for name in theirs:
            with open(os.path.join(prefix, name), "w") as f:
                f.write("not the game's")
        subprocess.run(["make", "--no-print-directory", "-C", SOURCE, "uninstall",
                        "BUILD=" + build], check=True, capture_output=True)
        self.assertEqual(files_under(prefix), sorted(theirs))
        self.assertFalse(os.path.exists(os.path.join(prefix, "share/games/quorix")),
                         "the game's emptied folder is removed")

    def test_first_run_plays_in_the_players_folder_and_leaves_the_start_folder_alone(self):
        t = self.play()
        t.wait_for("QUORIX Part 1")
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(os.path.getsize(os.path.join(self.player, "QRX1.MEM")), 483)
        with open(os.path.join(self.player, "QRX1.DAT"), "rb") as copy, \
                open(os.path.join(self.prefix, "share/games/quorix/packs/classic/QRX1.DAT"), "rb") as inst:
            self.assertEqual(copy.read(), inst.read())
        # The harness's own two files only: the game wrote nothing here.
        self.assertEqual(set(os.listdir(self.start_folder)) - {"rc", "stty"}, set())
        self.assertEqual(os.listdir(self.home), [])

    def test_renewal_of_an_older_copy_leaves_the_settings_alone(self):
        os.makedirs(self.player)
        old_table = os.path.join(self.player, "QRX1.DAT")
        small_table(old_table)
        os.utime(old_table, (1, 1))
        settings = os.path.join(self.player, "QRX1.MEM")
        with open(settings, "wb") as f:
            f.write(b"kept as it is")
        t = self.play()
        t.wait_for("QUORIX Part 1")
        self.assertEqual(read(settings, "rb"), b"kept as it is")
        self.assertEqual(read(old_table, "rb"),
                         read(os.path.join(self.prefix, "share/games/quorix/packs/classic/QRX1.DAT"), "rb"))
        t.keys("C-c")  # ends the game without saving: QRX1.MEM stays as the renewal left it
        self.assertEqual(t.wait_exit(), 130)
        self.assertEqual(read(settings, "rb"), b"kept as it is")

    def test_a_table_here_or_a_location_plays_as_before(self):
        small_table(os.path.join(self.start_folder, "QRX1.DAT"))
        t = self.play()
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        self.assertTrue(os.path.exists(os.path.join(self.start_folder, "QRX1.MEM")))
        self.assertFalse(os.path.exists(self.xdg))
        # A location that holds no table: the missing-file screen, here.
        os.remove(os.path.join(self.start_folder, "QRX1.DAT"))
        os.remove(t.rc)
        t = self.play(args=["B"])
        t.wait_for("WHOOPS!")
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 3)
        self.assertFalse(os.path.exists(self.xdg))

    def test_player_folder_that_cannot_be_made_is_one_line_and_status_7(self):
        blocker = os.path.join(self.root, "a-file")
        with open(blocker, "w") as f:
            f.write("not a folder")
        # On a terminal: without one, the game says so before anything else.
        terminal_test.BINARY = self.game
        done = terminal_test.on_a_terminal_of_its_own(
            self.start_folder, env={"HOME": self.home, "XDG_DATA_HOME": blocker})
        self.assertEqual(done.returncode, 7)
        self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
        self.assertIn(os.path.join(blocker, "quorix"), done.stderr)
        self.assertEqual(os.listdir(self.start_folder), [])

    def installed_pack(self, name):
        return read(os.path.join(self.prefix, "share/games/quorix/packs", name, "QRX1.DAT"), "rb")

    def test_each_installed_pack_plays_in_a_folder_of_its_own(self):
        listing = self.run_game(self.game, "--packs")
        self.assertEqual(listing.returncode, 0)
        self.assertRegex(listing.stdout, r"\n  classic +500 questions, played when no pack is named\n")
        self.assertRegex(listing.stdout, r"\n  challenge +500 questions\n +A harder set")
        t = self.play(args=["--pack", "challenge"])
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        challenge = os.path.join(self.player, "challenge")
        self.assertEqual(read(os.path.join(challenge, "QRX1.DAT"), "rb"),
                         self.installed_pack("challenge"))
        self.assertTrue(os.path.exists(os.path.join(challenge, "QRX1.MEM")))
        # Settings and the top four belong to one set of questions.
        self.assertFalse(os.path.exists(os.path.join(self.player, "QRX1.MEM")))
        before = read(os.path.join(challenge, "QRX1.MEM"), "rb")
        os.remove(t.rc)
        t = self.play()
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(read(os.path.join(self.player, "QRX1.DAT"), "rb"),
                         self.installed_pack("classic"))
        self.assertTrue(os.path.exists(os.path.join(self.player, "QRX1.MEM")))
        self.assertEqual(read(os.path.join(challenge, "QRX1.MEM"), "rb"), before)
        self.assertEqual(set(os.listdir(self.start_folder)) - {"rc", "stty"}, set())

    def test_a_build_plays_a_named_pack_in_a_folder_of_the_current_one(self):
        terminal_test.BINARY = BUILT
        t = Tmux(self.start_folder, args=["--pack", "challenge"],
                 env={"HOME": self.home, "XDG_DATA_HOME": self.xdg})
        self.sessions.append(t)
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        here = os.path.join(self.start_folder, "challenge")
        self.assertEqual(read(os.path.join(here, "QRX1.DAT"), "rb"),
                         read(os.path.join(BUILD, "packs", "challenge", "QRX1.DAT"), "rb"))
        self.assertTrue(os.path.exists(os.path.join(here, "QRX1.MEM")))
        self.assertFalse(os.path.exists(self.xdg))

    def test_a_players_own_pack_from_fifteen_questions(self):
        source = os.path.join(self.root, "mine.txt")
        with open(source, "w") as f:
            for topic in range(1, 6):
                for n in range(1, 4):
                    f.write("[%02d%03d] fill-in\nquestion: Type the word RIGHT (%d).\n"
                            "answer: RIGHT%d\n\n" % (topic, n, n, n))
        tools = os.path.join(self.prefix, "games")
        built = subprocess.run([os.path.join(tools, "quorix-build"), "-o",
                                os.path.join(self.start_folder, "mine"), source],
                               capture_output=True, text=True)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        checked = subprocess.run([os.path.join(tools, "quorix-check"), source],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        # A pack this small plays, and the checker says what it means.
        self.assertIn("3 questions", checked.stdout)
        self.assertIn("40", checked.stdout)
        t = self.play(args=["--pack", "mine"])
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        mine = os.path.join(self.start_folder, "mine")
        self.assertTrue(os.path.exists(os.path.join(mine, "QRX1.MEM")))
        self.assertFalse(os.path.exists(self.xdg))

    def ask_a_question(self, args, source, topic):
        """Signs in one player, picks the topic `topic` (1 Literature, and on
        to the right) and asserts that the question asked is one of that
        topic in `source`; then Ctrl-C ends the game."""
        t = self.play(args=args)
        t.wait_for("HOW MANY PLAYERS (1-4)?")
        t.keys("1")
        t.wait_for("PLEASE SIGN IN:")
        t.keys("ann", "Enter")
        t.wait_for("CHOOSE YOUR LEVEL")
        t.keys("1")
        t.wait_for("PICK YOUR TOPIC")
        for _ in range(topic - 1):
            t.keys("Right")
        t.keys("Enter")
        screen = "\n".join(t.wait_for("seconds to answer."))
        asked = [q for q in questions_of_topic(source, topic) if first_words(q) in screen]
        self.assertEqual(len(asked), 1, "a question of %s, topic %d, on:\n%s"
                         % (source, topic, screen))
        t.keys("C-c")
        self.assertEqual(t.wait_exit(), 130)
        os.remove(t.rc)

    def test_a_question_from_the_challenge_pack_and_from_a_pack_of_ones_own(self):
        # A folder with an installed pack's name: the name means the
        # installed pack, ./NAME the folder.
        template = os.path.join(SOURCE, "data", "template.txt")
        built = subprocess.run([os.path.join(self.prefix, "games", "quorix-build"), "-o",
                                os.path.join(self.start_folder, "challenge"), template],
                               capture_output=True, text=True)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        self.ask_a_question(["--pack", "challenge"],
                            os.path.join(SOURCE, "data", "challenge", "02-science.txt"), 2)
        self.assertTrue(os.path.exists(os.path.join(self.player, "challenge", "QRX1.DAT")))
        self.ask_a_question(["--pack", "./challenge"], template, 3)
        self.assertFalse(os.path.exists(os.path.join(self.start_folder, "challenge",
                                                     "challenge")))

    def test_a_read_only_pack_is_refused_before_the_game_starts(self):
        pack = os.path.join(self.start_folder, "ropack")
        built = subprocess.run([os.path.join(self.prefix, "games", "quorix-build"), "-o", pack,
                                os.path.join(SOURCE, "data", "template.txt")],
                               capture_output=True, text=True)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        table = os.path.join(pack, "QRX1.DAT")
        before = read(table, "rb")
        terminal_test.BINARY = self.game
        # Permission bits, so that the refusal holds for root too.
        try:
            for folder_mode, table_mode in ((0o555, 0o444), (0o555, 0o644), (0o755, 0o444)):
                with self.subTest(folder=oct(folder_mode), table=oct(table_mode)):
                    os.chmod(table, table_mode)
                    os.chmod(pack, folder_mode)
                    done = terminal_test.on_a_terminal_of_its_own(
                        self.start_folder, ["--pack", "ropack"],
                        env={"HOME": self.home, "XDG_DATA_HOME": self.xdg})
                    self.assertEqual(done.returncode, 9, done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                    self.assertTrue(
                        done.stderr.startswith("quorix: cannot play the pack in ropack: "),
                        done.stderr)
                    self.assertIn("writable", done.stderr)
                    self.assertEqual(os.listdir(pack), ["QRX1.DAT"])
                    self.assertEqual(read(table, "rb"), before)
                    self.assertFalse(os.path.exists(self.xdg))
        finally:
            os.chmod(pack, 0o755)  # for tearDown to remove it

    def test_a_pack_that_is_not_there_is_one_line_and_touches_no_file(self):
        os.mkdir(os.path.join(self.start_folder, "empty"))
        cases = [(["--pack", "nosuch"], 2, "quorix: there is no question pack 'nosuch'"),
                 (["--pack", "empty"], 3, "quorix: empty holds no question table QRX1.DAT"),
                 (["--pack"], 2, "quorix: --pack needs a pack name or a folder\n"),
                 (["--pack="], 2, "quorix: --pack needs a pack name or a folder\n")]
        for args, status, err in cases:
            with self.subTest(args=args):
                done = self.run_game(self.game, *args)
                self.assertEqual(done.returncode, status)
                self.assertTrue(done.stderr.startswith(err), done.stderr)
                self.assertEqual(os.listdir(self.start_folder), ["empty"])
                self.assertEqual(os.listdir(os.path.join(self.start_folder, "empty")), [])
                self.assertFalse(os.path.exists(self.xdg))

    def test_no_terminal_is_said_before_the_players_folder_is_made(self):
        env = {"HOME": self.home, "XDG_DATA_HOME": self.xdg}
        terminal_test.BINARY = self.game
        cases = [("no terminal", [], None, 4, "not a terminal"),
                 ("no terminal, installed pack", ["--pack", "challenge"], None, 4,
                  "not a terminal"),
                 ("a terminal that cannot be driven", [], "dumb", 5, "TERM=dumb"),
                 ("the same, installed pack", ["--pack", "challenge"], "dumb", 5, "TERM=dumb")]
        for name, args, term, status, said in cases:
            with self.subTest(name):
                if term:
                    done = terminal_test.on_a_terminal_of_its_own(
                        self.start_folder, args, env={**env, "TERM": term})
                else:
                    done = self.run_game(self.game, *args)
                self.assertEqual(done.returncode, status)
                self.assertIn(said, done.stderr)
                self.assertFalse(os.path.exists(self.xdg), "the player's folder was made")
                self.assertEqual(os.listdir(self.start_folder), [])
                self.assertEqual(os.listdir(self.home), [])

    def test_help_version_and_unknown_options_touch_no_file(self):
        cases = [
            (["--help"], 0, "Usage: quorix [OPTION] [LOCATION] [MONO]\n", ""),
            (["-h"], 0, "Usage: quorix [OPTION] [LOCATION] [MONO]\n", ""),
            (["--version"], 0, "quorix 1.23\nbuild ", ""),
            (["-V"], 0, "quorix 1.23\nbuild ", ""),
            (["B", "MONO", "--help"], 0, "Usage: quorix", ""),
            (["--bogus"], 2, "", "quorix: unknown option '--bogus'\n"),
            (["-x"], 2, "", "quorix: unknown option '-x'\n"),
            (["--help", "--bogus"], 0, "Usage: quorix", ""),
        ]
        for program in (BUILT, self.game):
            for args, status, out, err in cases:
                with self.subTest(program=program, args=args):
                    done = self.run_game(program, *args)
                    self.assertEqual(done.returncode, status)
                    self.assertTrue(done.stdout.startswith(out), done.stdout)
                    self.assertTrue(done.stderr.startswith(err), done.stderr)
                    if status == 0:
                        self.assertEqual(done.stderr, "")
                    self.assertEqual(os.listdir(self.start_folder), [])
                    self.assertEqual(os.listdir(self.home), [])
                    self.assertFalse(os.path.exists(self.xdg))
        self.assertIn("--window", self.run_game(BUILT, "--help").stdout)


if __name__ == "__main__":
    BUILT = os.path.abspath(sys.argv.pop(1))
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
