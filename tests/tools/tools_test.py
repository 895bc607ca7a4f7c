"""The table tools as a player meets them: building a pack of one's own, the
lists the checker gives without failing, and packs checked side by side.

usage: tools_test.py QRXCHECK QRXBUILD [unittest arguments, e.g. a class name]

The tools are run through links named quorix-check and quorix-build, the
names they are installed under, in a scratch folder of each test's own.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = None
BUILDER = None


def records(*topics, count=1):
    """`count` true-false records in each of the topics given."""
    out = []
    for topic in topics:
        for n in range(1, count + 1):
            out.append(f"[0{topic}{n:03d}] true-false\nquestion: {n} is a number.\nanswer: T\n")
    return "\n".join(out)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorix-tools-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        os.symlink(CHECKER, self.path("quorix-check"))
        os.symlink(BUILDER, self.path("quorix-build"))

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def write(self, name, text):
        with open(self.path(name), "w", encoding="utf-8") as f:
            f.write(text)
        return name

    def run_tool(self, tool, *args):
        done = subprocess.run([self.path(tool), *args], cwd=self.folder, capture_output=True,
                              text=True, timeout=60)
        return done.returncode, done.stdout + done.stderr


class PlayersPack(Scratch):
    def test_a_folder_is_made_and_holds_the_table(self):
        self.write("mine.txt", records(1, 2, 3, 4, 5, count=3))
        rc, out = self.run_tool("quorix-build", "-o", "packs/mine", "mine.txt")
        self.assertEqual(rc, 0, out)
        self.assertTrue(os.path.isfile(self.path("packs", "mine", "QRX1.DAT")))
        # Small topics are told about, and the table still built.
        self.assertIn("quorix-build: topic History has 3 questions: a game of four players "
                      "asks up to 40, so questions will come round again in the same game\n", out)
        self.assertTrue(out.endswith("quorix-build: packs/mine/QRX1.DAT: 15 records\n"), out)
        # Written with the game's own key: the checker reads it back with it.
        rc, out = self.run_tool("quorix-check", "--records", "--table",
                                "packs/mine/QRX1.DAT", "mine.txt")
        self.assertEqual(rc, 0, out)

    def test_a_name_ending_in_dat_names_the_file(self):
        self.write("mine.txt", records(1, 2, 3, 4, 5))
        os.mkdir(self.path("old.DAT"))
        for target, table in (("mine.dat", "mine.dat"), ("QRX1.DAT.new", "QRX1.DAT.new"),
                              ("old.DAT", "old.DAT/QRX1.DAT"), ("here/", "here/QRX1.DAT")):
            with self.subTest(target=target):
                rc, out = self.run_tool("quorix-build", "-o", target, "mine.txt")
                self.assertEqual(rc, 0, out)
                self.assertTrue(os.path.isfile(self.path(table)), out)

    def test_a_rebuilt_table_replaces_the_old_one_whole(self):
        self.write("mine.txt", records(1, 2, 3, 4, 5))
        self.assertEqual(self.run_tool("quorix-build", "-o", "pack", "mine.txt")[0], 0)
        self.write("mine.txt", records(1, 2, 3, 4, 5, count=2))
        rc, out = self.run_tool("quorix-build", "-o", "pack", "mine.txt")
        self.assertEqual(rc, 0, out)
        self.assertEqual(os.listdir(self.path("pack")), ["QRX1.DAT"])
        rc, out = self.run_tool("quorix-check", "--records", "--table", "pack/QRX1.DAT",
                                "mine.txt")
        self.assertEqual(rc, 0, out)

    def test_a_topic_with_no_question_is_refused_by_name(self):
        self.write("mine.txt", records(1, 2, 4, 5))
        rc, out = self.run_tool("quorix-build", "-o", "pack", "mine.txt")
        self.assertEqual(rc, 1)
        self.assertEqual(out, "quorix-build: the pack has no question in topic 03 History: every "
                              "topic needs at least one (keys 03001-03100) [topic-empty]\n"
                              "quorix-build: pack/QRX1.DAT not written\n")
        self.assertFalse(os.path.exists(self.path("pack")))
        rc, out = self.run_tool("quorix-check", "mine.txt")
        self.assertEqual(rc, 1)
        self.assertIn("quorix-check: the pack has no question in topic 03 History", out)

    def test_an_old_table_stays_when_the_build_fails(self):
        self.write("mine.txt", records(1, 2, 3, 4, 5))
        self.assertEqual(self.run_tool("quorix-build", "-o", "pack", "mine.txt")[0], 0)
        with open(self.path("pack", "QRX1.DAT"), "rb") as f:
            before = f.read()
        self.write("mine.txt", records(1, 2, 3, 4, 5) + "\n[01002] fill-in\nquestion: Who?\n")
        rc, out = self.run_tool("quorix-build", "-o", "pack", "mine.txt")
        self.assertEqual(rc, 1, out)
        with open(self.path("pack", "QRX1.DAT"), "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(os.listdir(self.path("pack")), ["QRX1.DAT"])

    def test_usage_names_the_program(self):
        for tool in ("quorix-build", "quorix-check"):
            with self.subTest(tool=tool):
                rc, out = self.run_tool(tool)
                self.assertEqual(rc, 2)
                self.assertTrue(out.startswith(f"usage: {tool} "), out)
                rc, out = self.run_tool(tool, "--help")
                self.assertEqual(rc, 0)
                self.assertTrue(out.startswith(f"usage: {tool} "), out)


class Lists(Scratch):
    """What the checker lists for the author to decide, without failing."""

    def check(self, text, *options):
        self.write("mine.txt", text)
        rc, out = self.run_tool("quorix-check", "--records", *options, "mine.txt")
        self.assertEqual(rc, 0, out)
        return out

    def test_a_sentence_ending_in_a_name_the_player_types_with_the_answer(self):
        out = self.check(
            "[01001] complete\nquestion: The Three Musketeers was written by Alexandre\n"
            "answer: Dumas\n\n"
            "[01002] complete\nquestion: Volcanoes rimming the Pacific form the Ring of\n"
            "answer: Fire\n\n"
            "[01003] complete\nquestion: The length of a cricket pitch is 22\nanswer: yards\n\n"
            # The fuller form is accepted: nothing to list.
            "[01004] complete\nquestion: The Rite of Spring was composed by Igor\n"
            "answer: Stravinsky\nalso: Igor Stravinsky\n\n"
            # An ordinary word, or a small word after one, asks for no fuller form.
            "[01005] complete\nquestion: Earth's thin outer layer is called the\nanswer: crust\n\n"
            "[01006] complete\nquestion: Dorothy's dog in The Wizard of Oz is named\n"
            "answer: Toto\n")
        self.assertEqual(
            out,
            "quorix-check: `complete` records whose sentence ends in a name or number typed "
            "with the answer:\n"
            "  01001 (mine.txt:1): the sentence ends in `Alexandre`, but `ALEXANDRE DUMAS` is "
            "not accepted\n"
            "  01002 (mine.txt:5): the sentence ends in `Ring of`, but `RING OF FIRE` is not "
            "accepted\n"
            "  01003 (mine.txt:9): the sentence ends in `22`, but `22 YARDS` is not accepted\n"
            "quorix-check: 6 records, no problems\n")

    def test_an_answer_standing_in_another_question_of_its_topic(self):
        text = (
            "[03001] complete\nquestion: Apollo 11 landed on the Moon in the year\n"
            "answer: 1969\n\n"
            "[03002] pair\nquestion: Name either astronaut who walked on the Moon in July 1969.\n"
            "answer: Neil Armstrong\nsecond: Buzz Aldrin\n\n"
            "[03003] scrambled\nquestion: Beheading machine of the French Revolution\n"
            "answer: GUILLOTINE\nletters: TOILENGUIL\n\n"
            "[03004] multiple-choice\nquestion: Which queen of France was beheaded in 1793?\n"
            "choice: Anne of Austria\nchoice: Marie Antoinette\nchoice: Guillotine\nanswer: 2\n\n"
            "[03005] true-false\nquestion: Constantinople fell to the Ottomans in 1453.\n"
            "answer: T\nexplain: It had been the Byzantine capital.\n\n"
            "[03006] fill-in\nquestion: Which city was the Byzantine capital?\n"
            "answer: Constantinople\n\n"
            "[03007] fill-in\nquestion: What line of longitude passes through Greenwich?\n"
            "answer: Prime Meridian\n\n"
            "[03008] scrambled\nquestion: A line of longitude\nanswer: MERIDIAN\n"
            "letters: DAIRMINE\n\n"
            # Only whole words count, and a single word only in the same topic.
            "[03009] fill-in\nquestion: Which monument did Napoleon plan in 1806?\n"
            "answer: Arc de Triomphe\nalso: Arc\n\n"
            "[03010] true-false\nquestion: Archers fought at Agincourt.\nanswer: T\n\n"
            "[04001] true-false\nquestion: The Moon landing of 1969 was filmed in colour.\n"
            "answer: T\n\n"
            # A phrase counts in any topic; THE ALPS is one word with its article.
            "[04002] fill-in\nquestion: Which IBM computer beat Garry Kasparov in 1997?\n"
            "answer: Deep Blue\n\n"
            "[05001] multiple-choice\nquestion: Who lost a chess match to Deep Blue in 1997?\n"
            "choice: Garry Kasparov\nchoice: Anatoly Karpov\nanswer: 1\n\n"
            "[04003] fill-in\nquestion: Which mountain range holds Mont Blanc?\n"
            "answer: Alps\nalso: The Alps\n\n"
            "[05002] true-false\nquestion: Hannibal led elephants over the Alps.\nanswer: T\n\n"
            # A right choice that is another record's answer is a repeat, listed as one.
            "[03011] multiple-choice\nquestion: Which city did the Ottomans take in 1453?\n"
            "choice: Constantinople\nchoice: Rome\nanswer: 1\n")
        out = self.check(text, "-v")
        self.assertIn(
            "quorix-check: answers that stand in the text of another question of their topic,"
            " or of any topic as a phrase:\n"
            "  03001 (mine.txt:1): `1969` in 03002 (question, line 5)\n"
            "  03003 (mine.txt:10): `GUILLOTINE` in 03004 (choice 3, line 15)\n"
            "  03006 (mine.txt:27): `CONSTANTINOPLE` in 03005 (question, line 22)\n"
            "  03008 (mine.txt:35): `MERIDIAN` in 03007 (answer, line 31)\n"
            "  04002 (mine.txt:53): `DEEP BLUE` in 05001 (question, line 57)\n"
            "quorix-check: records of different keys that accept the same answer:\n", out)
        self.assertTrue(out.endswith("quorix-check: 16 records, no problems\n"), out)
        self.assertNotIn("03009 (", out)
        # Without -v both are counted on the closing line, and nothing listed.
        self.assertEqual(
            self.check(text),
            "quorix-check: 16 records, no problems (1 pair of records of different keys shares"
            " an answer and 5 answers stand in the text of another question, which is"
            " allowed; -v lists them)\n")
        # One alone, in the singular.
        self.assertEqual(
            self.check(text.split("\n\n[03003]")[0]),
            "quorix-check: 2 records, no problems (1 answer stands in the text of another"
            " question, which is allowed; -v lists them)\n")

    def test_packs_checked_side_by_side(self):
        self.write("one.txt", "[01001] fill-in\nquestion: Capital of Peru?\nanswer: Lima\n\n"
                              "[01002] fill-in\nquestion: Capital of Chile?\nanswer: Santiago\n")
        # The same keys in the other pack are other questions; one answer is shared.
        self.write("two.txt", "[01001] fill-in\nquestion: Which city is Peru's capital?\n"
                              "answer: Lima\n\n"
                              "[01002] fill-in\nquestion: Capital of Kenya?\nanswer: Nairobi\n\n"
                              "[01002] fill-in\nquestion: Capital of Mali?\nanswer: Bamako\n")
        rc, out = self.run_tool("quorix-check", "--records", "--across", "one.txt", "--",
                                "two.txt")
        self.assertEqual(rc, 1, out)
        self.assertEqual(
            out,
            "two.txt:9: key 01002 is already used at two.txt:5, so this record is never drawn: "
            "give it a number of its topic that is not used yet [duplicate-key]\n"
            "quorix-check: records of different keys that accept the same answer:\n"
            "  01001 (one.txt:1) and 01001 (two.txt:1) both accept `LIMA`\n"
            "quorix-check: 1 problem in 5 records in 2 packs\n")
        # Without --across the two are one pack, and its keys repeat.
        rc, out = self.run_tool("quorix-check", "--records", "one.txt", "two.txt")
        self.assertEqual(out.count("[duplicate-key]"), 3, out)


if __name__ == "__main__":
    CHECKER = os.path.abspath(sys.argv.pop(1))
    BUILDER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
