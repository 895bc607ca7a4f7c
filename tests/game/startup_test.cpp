/*
 * Runs the game from its command line to its exit screen on the headless backend, and checks what
 * start-up settles: colour or monochrome, where the question table is looked for, which settings
 * and random state apply, and what a missing table leads to. One set of cases tries the
 * command-line parser alone. The other tests share a fixture that plants files in a scratch
 * folder, scripts the keys and calls run(), then looks at the kept screens, the clock, the files
 * and the game state. Files and keys have to be in place before run(), which returns only when the
 * whole run is over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/run.h"
#include "game/settings.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/display.h"

namespace qx {
namespace {

using platform::key::Enter;

struct Words {
    std::vector<std::string> words;
    bool mono;
    std::string location;
};

class CommandLineTest : public ::testing::TestWithParam<Words> {};

TEST_P(CommandLineTest, MonoAndTableLocation) {
    const CommandLine c = parse_command_line(GetParam().words);
    EXPECT_EQ(c.mono, GetParam().mono);
    EXPECT_EQ(c.location, GetParam().location);
}

// The rows pin these rules: a single letter, once trimmed, gains a colon and keeps its case;
// "mono" counts in either case and with more letters after it, but "MON" is too short; a lone word
// is also kept as the location, even "mono". Of two words, the mono word and the letter may come
// in either order, and three words are ignored altogether.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineTest,
    ::testing::Values(Words{{}, false, ""}, Words{{"B"}, false, "B:"}, Words{{" b "}, false, "b:"},
                      Words{{"mono"}, true, "mono"}, Words{{"MONOCHROME"}, true, "MONOCHROME"},
                      Words{{"MON"}, false, "MON"}, Words{{"B", "MONO"}, true, "B:"},
                      Words{{"Mono", "b"}, true, "b:"}, Words{{"C:\\QUIZ\\"}, false, "C:\\QUIZ\\"},
                      Words{{"AB", "CD"}, false, ""}, Words{{"AB", "CD", "MONO"}, false, ""}));

// A whole run on the headless backend, with the screen kept at every read
// of the keyboard.
class Run : public ::testing::Test {
  protected:
    // The handler holds this, and g is built from io, so io is declared before g. A test that sets
    // its own on_read replaces this one and gets no screens.
    explicit Run(bool colour = true)
        : dir(testing::scratch_folder()), io(dir, colour), g(io.platform()) {
        io.input.on_read = [this] { screens.push_back(io.screen.save()); };
    }
    // Unless the test scripted the keys, Esc at the sign-in's first prompt,
    // just after the title's second, ends the run through the exit screen.
    int start(std::vector<std::string> words = {}) {
        // The time is absolute, so this default suits the first run on a clock. Tests that run
        // again on the same io add 1001 to the present time themselves.
        if (io.input.pending() == 0) io.input.type_at(1001, platform::key::Esc);
        return run(g, words);
    }
    // The marker tells a file that is not there from an empty one.
    std::string file(const std::string& name) {
        return qx::testing::read_or(io.files, name, "<missing>");
    }
    // Row r of the screen as it was at the n-th keyboard read.
    std::string row_at(std::size_t n, int r) const {
        // A saved screen holds two bytes a cell, the character and then its attribute. Row 9,
        // column 20 is cell 740, so its character is byte 1480 and its attribute byte 1481. A read
        // that did not happen makes at() throw.
        std::string s;
        for (int c = 0; c < 80; ++c) s += screens.at(n)[static_cast<std::size_t>(2 * (r * 80 + c))];
        return s;
    }
    std::uint8_t attr_at(std::size_t n, int r, int c) const {
        return static_cast<std::uint8_t>(
            screens.at(n)[static_cast<std::size_t>(2 * (r * 80 + c) + 1)]);
    }
    SavedSettings saved() {
        SavedSettings s;
        decode_settings(file("QRX1.MEM"), s);
        return s;
    }

    std::string dir;
    platform::Headless io;
    GameState g;
    std::vector<std::string> screens;
};

TEST_F(Run, TitleThenControlCentreThenExitScreen) {
    testing::write_small_table(dir + "/QRX1.DAT");
    EXPECT_EQ(start(), 0);
    ASSERT_EQ(screens.size(), 2u) << "two waits: the title and the sign-in";
    EXPECT_EQ(row_at(0, 9).substr(20, 16), "\xB3  QUORIX Part 1");
    EXPECT_EQ(static_cast<unsigned char>(row_at(0, 8)[20]), 218);
    EXPECT_EQ(static_cast<unsigned char>(row_at(0, 12)[58]), 217);
    // The title box spans rows 8 to 12 and columns 20 to 58. Its shadow falls one column to the
    // left and one row below: column 19 in rows 9 to 13, then row 13 up to column 57. Column 58 of
    // that row lies outside it and keeps the background.
    for (int r = 9; r <= 13; ++r) {
        EXPECT_EQ(attr_at(0, r, 19), 8) << r;
        EXPECT_EQ(static_cast<unsigned char>(row_at(0, r)[19]), 176) << "characters are kept";
    }
    for (int c = 20; c <= 57; ++c) EXPECT_EQ(attr_at(0, 13, c), 8) << c;
    EXPECT_EQ(attr_at(0, 13, 58), g.display.colours[colour::kBackground].setting.standard);
    EXPECT_EQ(io.clock.monotonic_ms(), 1001) << "the title stands for a second";
    EXPECT_EQ(row_at(1, 9).substr(29, 23), "HOW MANY PLAYERS (1-4)?");

    // From here on the live screen is read, which after the run is the exit screen.
    EXPECT_EQ(io.text_at(4, 27, 26), " QUORIX Part 1, Ver. 1.23 ");
    EXPECT_EQ(io.screen.cursor_row(), 23);
    EXPECT_EQ(io.screen.cursor_col(), 0);
    EXPECT_TRUE(io.screen.cursor_visible());
    EXPECT_EQ(file("QRX1.MEM").size(), 483u);
    EXPECT_FALSE(io.files.exists("ERROR.LOG"));
}

TEST_F(Run, KeyDuringTheTitleShortensItAndIsUsedUp) {
    testing::write_small_table(dir + "/QRX1.DAT");
    // The x ends the title at 300 ms and must not reach the sign-in, where the Esc is used
    // instead. As keys are already waiting, start() adds no Esc of its own.
    io.input.type_at(300, 'x');
    io.input.type(platform::key::Esc);
    start();
    EXPECT_EQ(io.clock.monotonic_ms(), 300);
    EXPECT_EQ(io.input.pending(), 0u);
}

TEST_F(Run, MissingTableShowsWhoopsLogsAndExits) {
    // This screen waits for Enter, so the default Esc of start() is not wanted here.
    io.type({Enter});
    EXPECT_EQ(start(), kExitNoTable) << "a run without its question table failed";
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(row_at(0, 6).substr(36, 7), "WHOOPS!");
    EXPECT_EQ(row_at(0, 10).substr(36, 8), "QRX1.DAT");
    EXPECT_EQ(row_at(0, 17).substr(31, 18), "Press <ENTER> now.");
    EXPECT_EQ(static_cast<unsigned char>(row_at(0, 4)[7]), 201);
    // Compared byte for byte, line ends included; the time stamp comes from the headless clock,
    // not the machine's.
    EXPECT_EQ(file("ERROR.LOG"),
              "QUORIX\r\nThis is a log of error messages & other information\r\n\r"
              "12/20/26 12:00:00: Couldn't find QRX1.DAT\r\n\r\n");
    // The settings are saved even when the run fails.
    EXPECT_EQ(file("QRX1.MEM").size(), 483u);
    EXPECT_EQ(io.text_at(6, 23, 34), "Thank you for using this software!");
}

// An ERROR.LOG that another user made a FIFO or a link: the missing-file
// screen neither hangs on it nor writes through it; the entry is lost.
TEST_F(Run, MissingTableLogsNothingThroughAHostileLog) {
    // The parent of dir also belongs to this test, so the file lies outside the game's folder and
    // is still removed with the rest.
    const std::string victim = dir + "/../victim.txt";
    std::ofstream(victim) << "victim";
    std::filesystem::remove(dir + "/../made.txt");
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    // Each case harms in its own way: opening a FIFO for writing can block until a reader comes, a
    // link leads the write to another file, and a dangling link would have that file created.
    const Case cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo((dir + "/ERROR.LOG").c_str(), 0644), 0); }},
        {"link outside", [&] { std::filesystem::create_symlink(victim, dir + "/ERROR.LOG"); }},
        {"dangling link",
         [&] { std::filesystem::create_symlink(dir + "/../made.txt", dir + "/ERROR.LOG"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This removes the link itself, not what it points to. The name must be free, or planting
        // the next case would fail.
        std::filesystem::remove(dir + "/ERROR.LOG");
        c.plant();
        GameState fresh(io.platform());
        // The clock runs on from case to case, so the key is timed from now.
        io.input.type_at(io.clock.monotonic_ms() + 1, Enter);
        EXPECT_EQ(run(fresh, {}), kExitNoTable);
        EXPECT_EQ(qx::testing::read_or(io.files, "../victim.txt", ""), "victim");
        EXPECT_FALSE(std::filesystem::exists(dir + "/../made.txt"));
    }
}

// A run killed while it saved its settings leaves a temporary file; the
// next run clears it.
TEST_F(Run, TemporaryFileOfAKilledSaveIsGoneAfterTheNextRun) {
    testing::write_small_table(dir + "/QRX1.DAT");
    std::ofstream(dir + "/" + platform::Files::temporary_name(kSettingsFile)) << "cut";
    EXPECT_EQ(start(), 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename());
    // A directory is listed in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"QRX1.DAT", "QRX1.MEM"}));
}

TEST_F(Run, TableFoundUnderTheCommandLineLocation) {
    std::filesystem::create_directories(dir + "/tables");
    testing::write_small_table(dir + "/tables/QRX1.DAT");
    EXPECT_EQ(start({"tables/"}), 0);
    EXPECT_EQ(g.table_location, "tables/");
    EXPECT_FALSE(io.files.exists("ERROR.LOG"));
    // A drive letter is only a prefix of the name: B:QRX1.DAT here.
    testing::write_small_table(dir + "/B:QRX1.DAT");
    // With the first table gone, the second run can succeed only through the drive-letter name.
    std::filesystem::remove_all(dir + "/tables");
    GameState again(io.platform());
    io.input.type_at(io.clock.monotonic_ms() + 1001, platform::key::Esc);
    EXPECT_EQ(run(again, {"B"}), 0);
    EXPECT_FALSE(io.files.exists("ERROR.LOG"));
}

TEST_F(Run, SavedSettingsApplyBeforeTheTitle) {
    testing::write_small_table(dir + "/QRX1.DAT");
    SavedSettings s;
    s.sound_on = false;
    s.printer_type = 1;
    s.random_state = 0.3;
    io.files.replace("QRX1.MEM", encode_settings(s));
    std::string print_end, print_start;
    // Replaces the fixture's handler. Each read overwrites both strings, so they are compared as
    // they stood at the last one.
    io.input.on_read = [&] {
        print_end = g.texts[slot::kPrintEnd], print_start = g.texts[slot::kPrintStart];
    };
    start();
    // The literal is split because E is a hex digit and would otherwise be taken into the escape
    // before it.
    EXPECT_EQ(print_end,
              "\x1B"
              "E");
    EXPECT_EQ(print_start, "\x1B&l6D\x1B(s0p10H");
    EXPECT_FALSE(saved().sound_on);
    EXPECT_EQ(saved().random_state, 0.3);
}

// A saved state from which random_number repeats at once would end the second draw of
// a topic; start-up treats it like a saved 0.
TEST_F(Run, SavedStatesThatRepeatGiveWayToTheFallback) {
    testing::write_small_table(dir + "/QRX1.DAT");
    for (double zs : {0.0, 0.5, 0.25, 0.75, 0.125, 5e-324, 1e-310}) {
        SavedSettings s;
        s.random_state = zs;
        // Written anew for each value, since the run before has saved its own state over it.
        io.files.replace("QRX1.MEM", encode_settings(s));
        GameState fresh(io.platform());
        io.input.type_at(io.clock.monotonic_ms() + 1001, platform::key::Esc);  // at the sign-in
        run(fresh, {});
        EXPECT_EQ(saved().random_state, 0.987654321) << zs;
    }
}

struct Seed {
    int second;
    double zs;
};

// Run is already a test class, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
class Seeds : public Run, public ::testing::WithParamInterface<Seed> {};

TEST_P(Seeds, FromTheSecondsOfTheClock) {
    testing::write_small_table(dir + "/QRX1.DAT");
    // No settings file exists here, so the state has to come from the clock, which must be set
    // before the run.
    io.clock.set_start({2026, 12, 20, 9, 30, GetParam().second, 0});
    start();
    EXPECT_NEAR(saved().random_state, GetParam().zs, 1e-9);
}

// The rows agree with the fraction of the seconds times 0.123456789: 7 gives 0.864197523, and 9
// gives 1.111111101, of which 0.111111101 is left. Second 0 would give 0, and gets the fallback
// instead.
INSTANTIATE_TEST_SUITE_P(Table, Seeds,
                         ::testing::Values(Seed{0, 0.987654321}, Seed{7, 0.864197523},
                                           Seed{9, 0.111111101}));

class MonoRun : public Run {
  protected:
    MonoRun() : Run(false) {}
};

TEST_F(Run, MonoWordSelectsTheMonochromeColumn) {
    testing::write_small_table(dir + "/QRX1.DAT");
    start({"monochrome"});
    EXPECT_TRUE(g.display.monochrome);
    EXPECT_EQ(g.display.colours[colour::kBackground].text, "W/N,N+/W,W+/W,W+/W");
    EXPECT_EQ(g.display.colours[colour::kSmallFill].attr, 112);
}

// "MON" does not count as the mono word, so monochrome can come only from the display here.
TEST_F(MonoRun, ADisplayWithoutColourIsMonochromeWhateverTheWords) {
    testing::write_small_table(dir + "/QRX1.DAT");
    start({"MON"});
    EXPECT_TRUE(g.display.monochrome);
    EXPECT_EQ(g.display.colours[colour::kLargeBox].text, "W/N,N/W,W/N,W/N,N+/W");
}

}  // namespace
}  // namespace qx
