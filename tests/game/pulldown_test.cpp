/*
 * Drives the menu bar and its pull-downs on the headless platform, by queuing keys and checking
 * what was on the screen when the game asked for them. Most tests stand on a fixture that paints a
 * control centre without running a game and then plays the control centre's part itself: settle
 * the bar, start a procedure, put the screen back and empty the type-ahead buffer. A hook on the
 * keyboard records the state at each read, so a test names a moment by its read number, counted
 * from 0. The later tests run whole games instead, to see that a bar opened from a real wait
 * leaves no key, binding or flag behind. Settings are checked in memory and, where they must
 * outlive the program, through the file it writes.
 */
#include "game/pulldown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/exit.h"
#include "game/run.h"
#include "game/settings.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/display.h"
#include "support/entry.h"
#include "support/menubar.h"
#include "support/printer.h"

namespace qx {
namespace {

using namespace platform::key;

// The game as it stands at the control centre: colours, texts, hot keys, the
// plain control centre kept (slot::kControlCentre) and the same with a
// player's name on it, as the topic picker leaves it (slot::kLastPick).
class Bar : public ::testing::Test {
  protected:
    // The order of the steps matters: the plain control centre is saved before the name and prompt
    // are drawn, so the two kept screens differ just there. Tests tell them apart by "ALICE" at
    // row 6, column 38, which is where centring puts five letters: 40 - 5 / 2 = 38.
    Bar() : dir(testing::scratch_folder()), io(dir), g(io.platform()) {
        prepare(g, false);
        paint_control_centre(g);
        g.texts.keep_control_centre(io.screen.save());
        g.display.colour(colour::kPrompt);
        centre_text(g.screen, "ALICE", 6);
        centre_text(g.screen, "PICK YOUR TOPIC", 7);
        g.texts.keep_last_pick(io.screen.save());
        // The snapshot is taken before the test's own on_read runs, so it shows what the waiting
        // key met and not what that hook changed. A scripted key costs one read: read 0 is the
        // screen that met the first key, read 1 the screen after it.
        io.input.on_read = [this] {
            reads.push_back(
                Read{io.screen.save(), g.bar.pulldowns_open(), io.screen.cursor_visible()});
            if (on_read) on_read();
        };
    }

    // What the control centre does with an Alt key from its picker: the
    // pull-down (and the neighbours it moves to), then its own screen,
    // bindings and an empty buffer.
    void from_picker(HotProcedure which) {
        // An earlier pull-down leaves the bar closing, and in that state pull-downs open nothing,
        // so a second call in the same test would do nothing without this.
        g.bar.settle();
        g.bar.start(which, Caller::ControlCentre);
        restore_control_centre(g.display, g.texts, g.bar, true, CentreScreen::LastPick);
        // Closing the bar queues Esc presses for whatever wait it was opened from. The picker has
        // no use for them, and left in the buffer they would be taken as its next keys.
        g.keyboard.clear_typeahead();
        g.bar.forget_just_closed();
    }
    // The keys left in the type-ahead buffer (the script must be used up).
    std::vector<int> buffer() {
        // Two queues are in play: io.input holds the script still to be typed, g.keyboard the keys
        // already taken in or pushed by the game. The first must be empty, or inkey could draw
        // script keys in and report them as left over.
        EXPECT_EQ(io.input.pending(), 0u);
        std::vector<int> keys;
        // The hook is off while the buffer is drained, so that no read made by inkey adds to reads
        // or runs a test's on_read. The loop ends on 0, inkey's answer when no key waits.
        const auto hook = std::exchange(io.input.on_read, nullptr);
        while (int k = g.keyboard.inkey()) keys.push_back(k);
        io.input.on_read = hook;
        return keys;
    }
    // What a closed bar binds. Left and Right are missing on purpose of the comparison: they
    // belong to an open pull-down, and a map that still held them would fail the equality.
    std::map<int, HotProcedure> normal_bindings() const {
        using enum HotProcedure;
        return {{F1, Help}, {AltO, Options}, {AltS, Scoreboard}, {AltH, TopScores}, {AltX, Exit}};
    }

    // The screen at the n-th read of the keyboard.
    std::string text_at(std::size_t n, int r, int c, int length) const {
        // Restores the snapshot into a screen of its own, so that looking back leaves the live
        // screen alone. Rows and columns count from 0, row 0 being the menu bar; at() throws if
        // there were fewer reads than the test believes.
        platform::Screen s;
        s.restore(reads.at(n).screen);
        return s.row_text(r).substr(static_cast<std::size_t>(c), static_cast<std::size_t>(length));
    }
    std::uint8_t attr_at(std::size_t n, int r, int c) const {
        platform::Screen s;
        s.restore(reads.at(n).screen);
        return s.cell(r, c).attr;
    }
    // The entry is an index into the display's colours. In the checks below an open pull-down's
    // title has standard(4) and an unlit one standard(2), while a menu's highlighted choice has
    // enhanced(9) and its other choices standard(9).
    std::uint8_t enhanced(int entry) const { return g.display.colours[entry].setting.enhanced; }
    std::uint8_t standard(int entry) const { return g.display.colours[entry].setting.standard; }

    // The hook fills this by position, so the order of the members must match the initialiser
    // there.
    struct Read {
        std::string screen;
        int pulldowns;
        bool cursor;
    };
    // Members are built in the order they are declared: io needs dir, and g is made from
    // io.platform(), so these three must stay in this order.
    std::string dir;
    platform::Headless io;
    GameState g;
    std::vector<Read> reads;
    std::function<void()> on_read;
};

// Compares the whole map and not single keys, so a binding left over from the other state fails as
// surely as one that is missing.
TEST_F(Bar, BindingsInBothStates) {
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    using enum HotProcedure;
    // The rows are the neighbours of Options, Scoreboard, TopScores and Exit in turn. Together
    // they make a ring: Right from Exit leads to Options, and Left from Options to Exit.
    const struct {
        HotProcedure left;
        HotProcedure right;
    } pulldowns[] = {
        {Exit, Scoreboard}, {Options, TopScores}, {Scoreboard, Exit}, {TopScores, Options}};
    for (const auto& p : pulldowns) {
        g.bar.bind_pulldown_keys(p.left, p.right);
        // With a pull-down open, F1 and Alt-H stay bound while Alt-O, Alt-S and Alt-X go. The
        // arrows take the two neighbours.
        EXPECT_EQ(g.bar.hotkeys(),
                  (std::map<int, HotProcedure>{
                      {F1, Help}, {AltH, TopScores}, {Left, p.left}, {Right, p.right}}));
    }
    g.bar.bind_closed_bar_keys();
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    // Puts the pull-down's keys back first, so that the check after the restore proves that
    // restoring the control centre rebinds them, and not merely that they were normal already.
    g.bar.bind_pulldown_keys(HotProcedure::Exit, HotProcedure::Scoreboard);
    restore_control_centre(g.display, g.texts, g.bar, true);
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
}

TEST_F(Bar, EveryBoundNameHasItsProcedure) {
    using enum HotProcedure;
    EXPECT_EQ(hot_procedure(Help), &help_screen);
    EXPECT_EQ(hot_procedure(Options), &options_pulldown);
    EXPECT_EQ(hot_procedure(Scoreboard), &scoreboard_pulldown);
    EXPECT_EQ(hot_procedure(TopScores), &top_scores_pulldown);
    EXPECT_EQ(hot_procedure(Exit), &exit_pulldown);
    EXPECT_EQ(hot_procedure(None), nullptr);
    EXPECT_FALSE(find_procedure(g.bar, None));
    // The bar starts each on this game: its screen is up at the first key.
    const struct {
        HotProcedure which;
        int row, col;
        const char* shows;
    } started[] = {{Help, 23, 28, "PRESS <ENTER> TO CONTINUE"},
                   {Options, 0, 0, " Options "},
                   {Scoreboard, 0, 12, "Score"},
                   {TopScores, 0, 20, " High Scores"},
                   {Exit, 0, 35, " eXit "}};
    for (const auto& s : started) {
        ASSERT_TRUE(find_procedure(g.bar, s.which)) << s.shows;
        // Queued before the start, because start returns only when the screen it opened has ended.
        // Esc ends all five, the help screen included.
        io.type({Esc});
        g.bar.settle();
        g.bar.start(s.which, Caller::ControlCentre);
        // Each round takes one key and so adds one read, which makes the last read this round's.
        EXPECT_EQ(text_at(reads.size() - 1, s.row, s.col, static_cast<int>(std::strlen(s.shows))),
                  s.shows);
        restore_control_centre(g.display, g.texts, g.bar, true, CentreScreen::LastPick);
        g.keyboard.clear_typeahead();
    }
}

TEST_F(Bar, EscClosesTheBarAndQueuesTwoEscPresses) {
    g.bar.bind_pulldown_keys(HotProcedure::Exit, HotProcedure::Scoreboard);
    // Keys typed ahead before the bar closes must not reach the wait under it. The buffer checked
    // below holds the two Esc presses and neither of these letters.
    g.keyboard.push({'a', 'b'});
    close_menu_bar(g.bar, g.keyboard, Caller::Scoreboard);
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    EXPECT_TRUE(g.bar.closing());
    EXPECT_FALSE(g.bar.options_looping());
    EXPECT_TRUE(g.bar.just_closed());
    EXPECT_EQ(buffer(), (std::vector<int>{Esc, Esc}));

    // With Caller::CloseBar the call starts no closing: the flag stays clear and the Options loop
    // is still on, unlike the case above.
    GameState fresh(io.platform());
    close_menu_bar(fresh.bar, fresh.keyboard, Caller::CloseBar);
    EXPECT_FALSE(fresh.bar.closing());
    EXPECT_TRUE(fresh.bar.options_looping());
    EXPECT_TRUE(buffer().empty());
}

// Two separate reasons to open nothing are covered. First the bar is closing, whoever calls; then,
// after settle, a procedure is called with its own Caller value, as when Help is asked for from
// Help. No key is queued, and the empty list of reads shows that none was waited for.
TEST_F(Bar, PulldownsOpenNothingWhileTheBarCloses) {
    g.bar.close();
    const std::string before = io.screen.save();
    options_pulldown(g, Caller::Scoreboard);
    exit_pulldown(g, Caller::TopScores);
    g.bar.settle();
    options_pulldown(g, Caller::OptionsPulldown);
    exit_pulldown(g, Caller::ExitPulldown);
    help_screen(g, Caller::Help);
    EXPECT_EQ(io.screen.save(), before);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
}

// Esc in the Options pull-down from the control centre.
TEST_F(Bar, OptionsOverTheControlCentreAndBackWithoutADropOut) {
    // One key makes one read, although closing queues more Esc presses: those come from the
    // type-ahead buffer, which the hook on io.input does not see, and from_picker drops them.
    io.type({Esc});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(text_at(0, 0, 0, 9), " Options ");
    EXPECT_EQ(attr_at(0, 0, 0), standard(4));
    EXPECT_EQ(text_at(0, 6, 38, 5), "ALICE") << "opened from the picker: its screen stays";
    EXPECT_EQ(text_at(0, 2, 1, 21), "Select Printer Type  ");
    EXPECT_EQ(text_at(0, 3, 1, 21), "Select Printer Port  ");
    EXPECT_EQ(text_at(0, 4, 1, 21), "Sound Effects are ON ");
    EXPECT_EQ(attr_at(0, 2, 1), enhanced(9)) << "the first choice is highlighted";
    EXPECT_EQ(attr_at(0, 3, 1), standard(9));
    // The two corner characters fix the box at rows 1 to 5 and columns 0 to 23, with the three
    // choices on rows 2 to 4.
    EXPECT_EQ(static_cast<unsigned char>(text_at(0, 1, 0, 1)[0]), 218);
    EXPECT_EQ(static_cast<unsigned char>(text_at(0, 5, 23, 1)[0]), 217);

    EXPECT_EQ(io.screen.save(), g.texts[slot::kLastPick]) << "the control centre as it was";
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    // Still closing after the return. The flag lasts until the bar is settled, which from_picker
    // does at its next call.
    EXPECT_TRUE(g.bar.closing());
    EXPECT_FALSE(g.bar.options_looping());
    EXPECT_EQ(g.bar.pulldowns_open(), 0);
    EXPECT_TRUE(buffer().empty());
}

// Read 2 meets the first Enter with the highlight on the third choice, so read 3 shows the sound
// off and read 4 shows it on again. The menu stays open after both and needs the Esc to end.
TEST_F(Bar, SoundTwiceIsOffThenOnAgainWithTheHighlightKept) {
    io.type({Down, Down, Enter, Enter, Esc});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(text_at(3, 4, 1, 21), "Sound Effects are OFF");
    EXPECT_EQ(attr_at(3, 4, 1), enhanced(9));
    EXPECT_EQ(text_at(4, 4, 1, 21), "Sound Effects are ON ");
    EXPECT_EQ(attr_at(4, 4, 1), enhanced(9));
    EXPECT_TRUE(g.mem.sound_on);
}

TEST_F(Bar, PrinterTypeByFirstLetterThenOptionsAgain) {
    // All three Options choices begin with S, so 's' takes the first of them, the printer type.
    // The type menu that opens is read 1, and after the 'O' Options is back at read 2.
    io.type({'s', 'O', Esc});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 3u);
    // The type menu over the plain control centre, on the type in force (2).
    EXPECT_EQ(text_at(1, 6, 38, 5), "     ");
    EXPECT_EQ(text_at(1, 1, 7, 14), " Printer Type ");
    EXPECT_EQ(text_at(1, 3, 1, 27), "Epson-Compatible Dot Matrix");
    EXPECT_EQ(attr_at(1, 3, 1), enhanced(9));
    EXPECT_EQ(text_at(1, 5, 1, 27), "Other                      ");
    EXPECT_EQ(static_cast<unsigned char>(text_at(1, 6, 28, 1)[0]), 217);
    // "O" chose "Other - Graphics Characters", the first that begins with O.
    EXPECT_EQ(g.mem.printer_type, 3);
    for (int slot = 11; slot <= 21; ++slot) EXPECT_EQ(g.texts[slot], "") << slot;
    EXPECT_EQ(text_at(2, 2, 1, 21), "Select Printer Type  ");
    EXPECT_EQ(attr_at(2, 2, 1), enhanced(9));
}

// Esc closes one level here: the first returns from the type menu to Options and the second closes
// the bar. Type 4 is on row 5, as a type's row is its number plus 1.
TEST_F(Bar, TypeMenuEscBringsOptionsBackUnchanged) {
    g.mem.printer_type = 4;
    io.type({Enter, Esc, Esc});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(attr_at(1, 5, 1), enhanced(9)) << "opens on \"Other\"";
    EXPECT_EQ(text_at(2, 2, 1, 21), "Select Printer Type  ");
    EXPECT_EQ(g.mem.printer_type, 4);
    EXPECT_TRUE(buffer().empty());
}

// A hand-edited type: the highlight is on the type that the printout will
// use, whatever the saved number.
TEST_F(Bar, TypeMenuOpensOnTheTypeThatPrints) {
    // The saved number is a double because the settings can hold a fraction. Of the values tried,
    // 1, 2 and 4 stand for themselves and the rest, 2.5 and -1 among them, give type 3.
    struct Case {
        double saved;
        int type;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{2.5, 3}, Case{7, 3},
                          Case{0, 3}, Case{-1, 3}}) {
        g.mem.printer_type = c.saved;
        g.bar.settle();
        // Emptied for each case so that read 1 is again the type menu. Without this, the numbers
        // would still point at the first case's screens.
        reads.clear();
        io.type({Enter, Esc, Esc});
        from_picker(HotProcedure::Options);
        ASSERT_EQ(reads.size(), 3u) << c.saved;
        // The highlight is compared with the type that printer_type works out. For a saved 7 that
        // is type 3, so row 4 alone must be lit, while the 7 itself stays in the settings after
        // Esc.
        EXPECT_EQ(printer_type(g.mem), c.type) << c.saved;
        for (int row = 2; row <= 5; ++row)
            EXPECT_EQ(attr_at(1, row, 1) == enhanced(9), row == c.type + 1)
                << "saved " << c.saved << ", row " << row;
        EXPECT_EQ(g.mem.printer_type, c.saved) << "Esc keeps the saved value as read";
    }
}

// The four ports are on rows 2 to 5 in the order LPT1, LPT2, COM1, COM2. A saved text that matches
// none of them puts the highlight on row 2; chosen is what the setting must hold afterwards.
struct PortCase {
    const char* saved;
    std::vector<int> keys;  // in the port menu
    int highlighted_row;
    const char* chosen;
};

class Ports : public Bar, public ::testing::WithParamInterface<PortCase> {};

// Reads 0 and 1 are Options, for the Down and the Enter, so the port menu first shows at read 2
// and takes the case's keys from there. Unlike the type menu it does not lead back to Options, and
// the number of reads proves it: a returning menu would have asked for one more key.
TEST_P(Ports, AnyOutcomeDirectsPrintingAndClosesTheBar) {
    g.mem.port = GetParam().saved;
    io.type({Down, Enter});
    for (int k : GetParam().keys) io.type({k});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 2 + GetParam().keys.size());
    EXPECT_EQ(text_at(2, 1, 7, 14), " Printer Port ");
    EXPECT_EQ(text_at(2, 2, 5, 4), "LPT1");
    EXPECT_EQ(text_at(2, 5, 5, 4), "COM2");
    EXPECT_EQ(static_cast<unsigned char>(text_at(2, 7, 29, 1)[0]), 217);
    EXPECT_EQ(attr_at(2, GetParam().highlighted_row, 5), enhanced(9));
    EXPECT_EQ(g.mem.port, GetParam().chosen);
    EXPECT_EQ(io.screen.save(), g.texts[slot::kLastPick]) << "no Options pull-down again";
    EXPECT_TRUE(g.bar.closing());
    EXPECT_TRUE(buffer().empty());
}

// Up from LPT1 wraps round to COM2, and 'c' takes COM1, the first port with that letter. Trailing
// blanks are ignored in finding the row, yet kept in the setting unless a port is chosen: "COM1 "
// with Enter becomes "COM1", "LPT2  " with Esc stays.
INSTANTIATE_TEST_SUITE_P(
    Table, Ports,
    ::testing::Values(PortCase{"LPT1", {Up, Enter}, 2, "COM2"},
                      PortCase{"LPT2", {Enter}, 3, "LPT2"}, PortCase{"LPT2", {'c'}, 3, "COM1"},
                      PortCase{"LPT2", {Esc}, 3, "LPT2"},
                      // A hand-edited port stays until one is chosen.
                      PortCase{"PRN", {Esc}, 2, "PRN"}, PortCase{"PRN", {Enter}, 2, "LPT1"},
                      PortCase{"COM1 ", {Enter}, 4, "COM1"}, PortCase{"LPT2  ", {Esc}, 3, "LPT2  "},
                      // a leading blank counts: no port of the four
                      PortCase{" COM1", {Esc}, 2, " COM1"}));

// The last of the two players decides: three topics done by player 1 do not bring up "End Game"
// while player 2 has none. The box's lower corner moves from row 3 to row 4 when the choice
// appears.
TEST_F(Bar, ExitOffersEndGameOnlyOnceTheLastPlayerCompletedATopic) {
    g.players.count = 2;
    g.players.topics_done[1] = 3;
    io.type({Esc});
    from_picker(HotProcedure::Exit);
    EXPECT_EQ(text_at(0, 0, 35, 6), " eXit ");
    EXPECT_EQ(attr_at(0, 0, 35), standard(4));
    EXPECT_EQ(text_at(0, 2, 36, 15), "Exit to DOS now");
    EXPECT_EQ(static_cast<unsigned char>(text_at(0, 3, 51, 1)[0]), 217) << "one row shorter";

    g.players.topics_done[2] = 1;
    io.type({Esc});
    from_picker(HotProcedure::Exit);
    EXPECT_EQ(text_at(1, 3, 36, 15), "End Game       ");
    EXPECT_EQ(static_cast<unsigned char>(text_at(1, 4, 51, 1)[0]), 217);

    // The count alone decides, also in the sign-in after a game, which
    // still holds the count of the game just ended, reached from the name
    // entry or as a neighbour there.
    const struct {
        Caller caller;
        bool game_over;
    } anywhere[] = {{Caller::SignIn, true}, {Caller::TopScores, true}, {Caller::SignIn, false}};
    // Each caller is tried with and without a completed topic, whatever the state of the game.
    // Without one, row 3 holds the box's bottom line in place of the choice.
    for (const auto& c : anywhere)
        for (int done : {1, 0}) {
            g.players.topics_done[2] = done;
            if (c.game_over)
                g.control.end_game();
            else
                g.control.new_game();
            // The round before left the bar closing with its Esc presses queued. Unsettled, the
            // pull-down would not open; with keys still in the buffer, it could end before the
            // scripted Esc was read.
            g.bar.settle();
            g.keyboard.clear_typeahead();
            io.type({Esc});
            const std::size_t read = reads.size();
            // Called directly and not through from_picker, which would pass Caller::ControlCentre
            // in place of the caller under test.
            exit_pulldown(g, c.caller);
            ASSERT_EQ(reads.size(), read + 1);
            EXPECT_EQ(text_at(read, 3, 36, 15),
                      done ? "End Game       "
                           : "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4")
                << static_cast<int>(c.caller) << " " << done;
        }
}

// "End Game" is on offer here and begins with E as well. The letter takes the first match, "Exit
// to DOS now", so the program ends by throwing ProgramExit, with the settings already written to
// QRX1.MEM.
TEST_F(Bar, ExitByItsFirstLetterEndsTheProgramThroughTheExitScreen) {
    g.mem.sound_on = false;
    g.players.count = 1;
    g.players.topics_done[1] = 1;
    io.type({'e'});
    EXPECT_THROW(from_picker(HotProcedure::Exit), ProgramExit);
    EXPECT_EQ(io.text_at(6, 23, 34), "Thank you for using this software!");
    SavedSettings s;
    decode_settings(qx::testing::read_or(io.files, "QRX1.MEM", ""), s);
    EXPECT_FALSE(s.sound_on);
}

// The three scripts run on from one another, so each counts from the highlight the last one left:
// on the sound entry after the first, on the printer type after the second. In the type menu two
// Downs go from type 2 to type 4, and in the port menu one Down goes from LPT1 to LPT2.
TEST_F(Bar, OptionsSurviveARestart) {
    io.type({Down, Down, Enter});                 // sound off
    io.type({Up, Up, Enter, Down, Down, Enter});  // printer type "Other"
    io.type({Down, Enter, Down, Enter});          // port LPT2, which closes the bar
    from_picker(HotProcedure::Options);
    // Leaving through the exit screen is what writes the settings, so the throw is expected and
    // the test goes on after it.
    EXPECT_THROW(exit_screen(g), ProgramExit);

    // A second platform on the same folder and a new game state share nothing with the first but
    // the files, so what load_settings finds must have come from disk.
    platform::Headless again(dir);
    GameState h(again.platform());
    load_settings(h);
    EXPECT_FALSE(h.mem.sound_on);
    EXPECT_EQ(h.mem.printer_type, 4);
    EXPECT_EQ(h.mem.port, "LPT2");
}

TEST_F(Bar, HotKeysInsideAPulldownMenu) {
    // Alt-O, Alt-S and Alt-X are unbound there; the highlight stays.
    io.type({Down, AltO, AltS, AltX, Enter, Esc});
    from_picker(HotProcedure::Options);
    // The three unbound keys still cost a read each. Read 5 shows the port menu because the
    // highlight was still on the second choice when Enter came.
    ASSERT_EQ(reads.size(), 6u);
    EXPECT_EQ(text_at(5, 1, 7, 14), " Printer Port ");
    EXPECT_EQ(g.mem.port, "LPT1");
}

// F1 is taken at read 2, the help screen is read 3 and its 'x' brings Options back at read 4.
// Enter then switches the sound, which proves that the highlight works and is not just painted.
TEST_F(Bar, HelpFromAMenuComesBackToTheSameHighlight) {
    io.type({Down, Down, F1, 'x', Enter, Esc});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 6u);
    EXPECT_EQ(text_at(3, 2, 1, 15), "\"QUORIX Part 1\"");
    EXPECT_EQ(attr_at(4, 4, 1), enhanced(9)) << "same highlight after the help screen";
    EXPECT_EQ(text_at(4, 0, 0, 9), " Options ");
    EXPECT_FALSE(g.mem.sound_on) << "Enter chose the sound entry";
}

TEST_F(Bar, HelpScreenPutsEverythingBackAndEmptiesTheBuffer) {
    g.display.colour(colour::kSmallBox);
    const std::string before = io.screen.save();
    // Pushed keys go straight into the type-ahead buffer, so the help screen ends without a read
    // of io.input. The 'a' ends it and the 'b' is dropped with the rest.
    g.keyboard.push({'a', 'b'});
    help_screen(g, Caller::TopicPicker);
    EXPECT_EQ(reads.size(), 0u) << "the queued key ended it";
    EXPECT_TRUE(buffer().empty()) << "and the rest was dropped";
    io.type({'q'});
    help_screen(g, Caller::TopicPicker);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(text_at(0, 2, 1, 15), "\"QUORIX Part 1\"");
    EXPECT_EQ(attr_at(0, 2, 1), standard(5));
    EXPECT_EQ(attr_at(0, 0, 0), standard(5));
    EXPECT_EQ(text_at(0, 23, 28, 25), "PRESS <ENTER> TO CONTINUE");
    EXPECT_EQ(attr_at(0, 23, 28), standard(6));
    for (int r = 15; r <= 17; ++r) {
        const std::string row = text_at(0, r, 0, 80);
        const auto first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
        ASSERT_NE(first, std::string::npos) << r;
        // Centring divides in whole numbers: a text of 15 characters would have to start at column
        // 40 - 7 = 33.
        EXPECT_EQ(first, 40 - (last - first + 1) / 2) << "centred: " << row;
        EXPECT_EQ(attr_at(0, r, static_cast<int>(first)), standard(7));
    }
    EXPECT_EQ(io.screen.save(), before);
    // The current colour is part of what help puts back. Without it, whatever is written next
    // would come out in the help screen's colours.
    EXPECT_EQ(io.screen.colour(), g.display.colours[colour::kSmallBox].setting);
}

// The bar opened from a wait other than the control centre: a field entry
// or a menu consults the hot keys and then goes on.
TEST_F(Bar, ClosingTheBarReachesTheWaitWithItsScreenBack) {
    g.display.colour(colour::kPrompt);
    g.screen.clear(10, 10, 12, 40);
    g.screen.say(11, 12, "WAITING HERE");
    g.screen.show_cursor(true);
    g.screen.move_cursor(11, 20);
    // Read 0 is the wait itself, which takes Alt-O. Reads 1 to 3 are then Options, eXit and
    // Options again, and the Esc is taken at read 3.
    io.type({AltO, Left, Right, Esc});
    const std::vector<MenuItem> items = {{11, 30, "Yes"}, {12, 30, "No"}};
    // Closing queues two Esc presses. The menu takes the first and answers 0 for it; the second is
    // still in the buffer at the end of the test.
    EXPECT_EQ(menu_choice(g.bar, g.screen, g.keyboard, Caller::SignIn, items), 0)
        << "the queued Esc reaches the wait";
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(text_at(1, 0, 0, 9), " Options ");
    EXPECT_FALSE(reads[1].cursor) << "no cursor in the pull-downs";
    EXPECT_EQ(text_at(2, 0, 35, 6), " eXit ");
    // The first pull-down lies over the screen it was opened from, but a neighbour lies over the
    // plain control centre, so the waiting text is hidden by its background pattern until the bar
    // closes.
    EXPECT_EQ(text_at(2, 11, 12, 12), std::string(12, '\xB0')) << "over the plain control centre";
    EXPECT_EQ(text_at(3, 0, 0, 9), " Options ");
    EXPECT_EQ(attr_at(3, 0, 36), standard(2)) << "only the open entry is lit";
    EXPECT_EQ(reads[3].pulldowns, 1) << "each in place of the one before";
    EXPECT_EQ(io.text_at(11, 12, 12), "WAITING HERE") << "the wait's screen is back";
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    EXPECT_EQ(g.bar.pulldowns_open(), 0);
    EXPECT_TRUE(g.bar.closing());
    EXPECT_FALSE(g.bar.options_looping());
    EXPECT_TRUE(g.bar.just_closed());
    EXPECT_EQ(buffer(), std::vector<int>{Esc}) << "one more Esc for the wait's caller to drop";
}

// An arrow held down walks the bar round and round: each neighbour opens in
// place of the one before, from the picker and from any other wait alike.
TEST_F(Bar, HeldArrowsWalkTheBarForEver) {
    // Listed from left to right, so that one step Right is the next index and the end wraps to the
    // start.
    struct Title {
        int col;
        const char* text;
    };
    const Title titles[] = {{0, " Options "}, {12, "Score"}, {20, " High Scores"}, {35, " eXit "}};
    const struct {
        int open;   // the Alt key, or 0 for Options from the picker
        int first;  // its title
        int arrow;
    } walks[] = {{0, 0, Right}, {0, 0, Left}, {AltS, 1, Right}, {AltX, 3, Left}};
    // Fifty rounds of the four titles and one move more, 201 in all, so that a walk ends on a
    // neighbour of its start and not on the start itself.
    constexpr int kMoves = 4 * 50 + 1;
    for (const auto& w : walks) {
        reads.clear();
        g.bar.settle();
        g.bar.forget_just_closed();
        if (w.open) io.type({w.open});
        for (int i = 0; i < kMoves; ++i) io.type({w.arrow});
        io.type({Esc});
        if (w.open) {
            const std::vector<MenuItem> items = {{11, 30, "Yes"}};
            EXPECT_EQ(menu_choice(g.bar, g.screen, g.keyboard, Caller::SignIn, items), 0);
            EXPECT_EQ(buffer(), std::vector<int>{Esc}) << "the wait's caller drops the last";
        } else {
            from_picker(HotProcedure::Options);
            EXPECT_TRUE(buffer().empty());
        }
        // When the bar is opened by an Alt key, read 0 is the wait that took it, and the first
        // pull-down is read 1.
        const std::size_t first = w.open ? 1 : 0;
        ASSERT_EQ(reads.size(), first + kMoves + 1) << w.arrow;
        // Left is counted as three steps Right, which keeps the index from going negative: from
        // eXit, index 3, one Left gives (3 + 3) % 4 = 2, High Scores.
        const int step = w.arrow == Right ? 1 : 3;
        for (int n = 0; n <= kMoves; ++n) {
            const std::size_t at = first + static_cast<std::size_t>(n);
            const Title& lit = titles[(w.first + step * n) % 4];
            ASSERT_EQ(text_at(at, 0, lit.col, static_cast<int>(std::strlen(lit.text))), lit.text)
                << "move " << n << " of " << w.arrow;
            ASSERT_EQ(attr_at(at, 0, lit.col + 1), standard(4)) << n;
            // The count must not grow with the moves. If neighbours opened inside one another, it
            // would pass 2 early in the walk.
            ASSERT_LE(reads[at].pulldowns, 2) << "at most Score or High Scores over a menu";
        }
        EXPECT_EQ(g.bar.pulldowns_open(), 0);
        EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    }
}

// After a walk round the bar only the last menu lies under Score: a
// printout there goes back to it, with its highlight.
TEST_F(Bar, APrintoutAfterAWalkReturnsToTheLastMenu) {
    // Twenty whole rounds, so the walk ends on Options, where it began. Read 80 is that menu and
    // takes the Down, read 82 is Score and takes the 'p', and read 83 is Options once more.
    constexpr int kMoves = 4 * 20;
    for (int i = 0; i < kMoves; ++i) io.type({Right});
    io.type({Down, Right, 'p', Esc});  // Options again: its second entry, Score, a print
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), kMoves + 4u);
    EXPECT_EQ(text_at(kMoves + 2, 0, 12, 5), "Score");
    EXPECT_EQ(reads[kMoves + 2].pulldowns, 2) << "over the menu it came from";
    EXPECT_EQ(text_at(kMoves + 3, 0, 0, 9), " Options ");
    EXPECT_EQ(attr_at(kMoves + 3, 3, 1), enhanced(9));
    EXPECT_EQ(reads[kMoves + 3].pulldowns, 1);
    EXPECT_TRUE(io.files.exists("LPT1.PRN"));
    EXPECT_EQ(g.bar.pulldowns_open(), 0);
    EXPECT_TRUE(buffer().empty());
}

TEST_F(Bar, EndGameFromANeighbourClosesTheWholeBar) {
    // The game that follows the end of the old one gets as far as signing in, so this test gives
    // the fixture a question table, which its constructor does not open.
    testing::write_small_table(dir + "/QRX1.DAT");
    g.questions.table = formats::DbfTable::open(dir + "/QRX1.DAT", kTableAlias);
    g.players.count = 1;
    g.players.topics_done[1] = 2;
    // Options, Left to eXit, End Game (only by the arrows: E is "Exit").
    io.type({Left, Down, Enter});
    // The game-end sequence then asks for keys of its own: Y to play again,
    // one player, Enter through the rest. eXit's bindings stand through it
    // and into the new sign-in, whose name entry Left therefore leaves for
    // High Scores, in the form of a game's end while the old game is still
    // the one scored.
    std::vector<std::map<int, HotProcedure>> during;
    bool names = false, high_scores = false;
    on_read = [&] {
        // Nothing is typed until the script is used up and the game is over, so the hook leaves
        // the menu keys alone. The limit stops the answers if the bindings are recorded over a
        // hundred times without High Scores opening.
        if (!g.control.game_over() || io.input.pending() > 0 || during.size() > 100) return;
        std::string screen;
        for (int r = 0; r < 25; ++r) screen += io.row(r);
        auto shows = [&](const char* text) { return screen.find(text) != std::string::npos; };
        // Recorded up to the moment High Scores opens from the name entry; from then on the
        // bindings are no longer those of eXit.
        if (!high_scores) during.push_back(g.bar.hotkeys());
        // The flag is needed for the next branch as well: the game-end screens show the top scores
        // too, and only those seen after the sign-in began are the pull-down.
        if (!names && shows("PLEASE SIGN IN:")) {
            names = true;
            io.type({Left});
        } else if (names && !high_scores && shows("ALL-TIME TOP SCORES:")) {
            high_scores = true;
            io.type({Esc});
        } else if (shows("PLAY AGAIN (Y/N)?")) {
            io.type({'Y'});
        } else if (shows("HOW MANY PLAYERS")) {
            io.type({'1'});
        } else {
            io.type({Enter});
        }
    };
    from_picker(HotProcedure::Options);
    EXPECT_TRUE(g.control.game_over()) << "for the control centre to start afresh";
    EXPECT_TRUE(names);
    EXPECT_TRUE(high_scores);
    ASSERT_FALSE(during.empty());
    using enum HotProcedure;
    // The neighbours of eXit: High Scores to the left and, round the end of the bar, Options to
    // the right.
    const std::map<int, HotProcedure> exits = {
        {F1, Help}, {AltH, TopScores}, {Left, TopScores}, {Right, Options}};
    for (const auto& b : during) EXPECT_EQ(b, exits);
    EXPECT_EQ(g.bar.pulldowns_open(), 0);
    EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
    EXPECT_EQ(io.screen.save(), g.texts[slot::kLastPick]);
    EXPECT_TRUE(buffer().empty());
}

// A whole run: one player completes a topic, ends the game through Options,
// Left, "End Game", plays again, and the new game goes on.
TEST(BarInAGame, EndGameFromOptionsLeftStartsAFreshGame) {
    const std::string dir = testing::scratch_folder();
    testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank(10));
    platform::Headless io(dir);
    GameState g(io.platform());
    // The picker's answer depends on this. It moves to Ending when the first topic is complete,
    // which also keeps the End Game keys from being sent twice, and to SecondGame at the question
    // about playing again.
    enum { FirstGame, Ending, SecondGame } phase = FirstGame;
    int scorings = 0, second_game_questions = 0, drop_outs = 0, reads = 0;
    io.input.on_read = [&] {
        // A game that loses its way runs out of keys instead of going on.
        if (io.input.pending() > 0 || ++reads > 1000) return;
        std::string screen;
        for (int r = 0; r < 25; ++r) screen += io.row(r) + "\n";
        auto shows = [&](const char* text) { return screen.find(text) != std::string::npos; };
        if (shows("DROP OUT")) ++drop_outs;
        if (shows("HOW MANY PLAYERS")) {
            io.type({'1'});
        } else if (shows("CHOOSE YOUR LEVEL")) {
            io.type({'1'});
        } else if (shows("PLAY AGAIN (Y/N)?")) {
            ++scorings;
            io.type({'Y'});
            phase = SecondGame;
        } else if (shows("seconds to answer")) {
            // Enter gives an empty answer at once, so a question costs one read of the countdown,
            // and the count can be compared with the tries at the end.
            if (phase == SecondGame) ++second_game_questions;
            io.type({Enter});
        } else if (shows("PICK YOUR TOPIC") && g.bar.pulldowns_open() == 0) {
            // The picker's text stays on the screen under a pull-down opened from it, so the text
            // alone would not tell the two apart. The count of open pull-downs does.
            if (phase == FirstGame && g.players.topics_done[1] == 1) {
                phase = Ending;
                io.type({AltO, Left, Down, Enter});  // eXit, "End Game"
            } else if (phase == SecondGame && second_game_questions >= 3) {
                io.type({AltX, 'e'});
            } else {
                io.type({Enter});
            }
        } else {
            io.type({Enter});
        }
    };
    EXPECT_EQ(run(g, {}), 0);
    EXPECT_EQ(phase, SecondGame);
    EXPECT_EQ(scorings, 1) << "the old game is scored once";
    EXPECT_GE(second_game_questions, 3) << "the new game does not end after a question";
    // Enter at the picker keeps taking topic 1, so all the new game's questions are in this one
    // count. Tries carried over from the old game would make it larger.
    EXPECT_EQ(g.players.tries[1], second_game_questions) << "counted from a fresh start";
    EXPECT_EQ(drop_outs, 0);
    EXPECT_EQ(io.text_at(6, 23, 34), "Thank you for using this software!");
}

// Alt-H is the one Alt key that stays bound inside these menus, and it must leave the bar as
// cleanly as an arrow does.
TEST_F(Bar, HighScoresFromTheOptionsAndExitMenus) {
    for (HotProcedure menu : {HotProcedure::Options, HotProcedure::Exit}) {
        reads.clear();
        io.type({AltH, Esc});
        from_picker(menu);
        ASSERT_EQ(reads.size(), 2u);
        EXPECT_EQ(text_at(1, 0, 20, 12), " High Scores");
        EXPECT_EQ(g.bar.hotkeys(), normal_bindings());
        EXPECT_TRUE(buffer().empty());
    }
}

TEST_F(Bar, APrintoutFromANeighbourReturnsToThePulldownItCameFrom) {
    // Reads 0 and 1 are Options, read 2 is Score, read 3 is Options after the print and read 4 is
    // eXit. The last shows that the reopened menu has its own arrow bindings again and not
    // Score's.
    io.type({Down, Right, 'p', Left, Esc});  // Score prints; Left then works as in Options
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(text_at(3, 6, 38, 5), "ALICE") << "Options over the screen it found";
    EXPECT_EQ(attr_at(3, 3, 1), enhanced(9)) << "with its highlight";
    EXPECT_EQ(text_at(4, 2, 36, 15), "Exit to DOS now") << "and its neighbours";
    EXPECT_TRUE(io.files.exists("LPT1.PRN"));
}

TEST_F(Bar, RightWalksTheBarWithOneTitleLitAtATime) {
    io.type({Right, Right, Right, Right, Left, Esc});
    from_picker(HotProcedure::Options);
    ASSERT_EQ(reads.size(), 6u);
    struct Title {
        int col;
        const char* text;
    };
    const Title titles[] = {{0, " Options "}, {12, "Score"}, {20, " High Scores"}, {35, " eXit "}};
    // An index into titles for each read: four times Right comes round to 0, and Left from there
    // gives 3.
    const int open_at_read[] = {0, 1, 2, 3, 0, 3};  // Options again, then Left: eXit
    for (std::size_t n = 0; n < reads.size(); ++n) {
        const Title& lit = titles[open_at_read[n]];
        EXPECT_EQ(text_at(n, 0, lit.col, static_cast<int>(std::string(lit.text).size())), lit.text)
            << n;
        // Each title is checked at every read, so one left lit behind the walk fails too. The
        // addresses can be compared because lit refers to an element of titles.
        for (const Title& t : titles)
            EXPECT_EQ(attr_at(n, 0, t.col + 1) == standard(4), &t == &lit) << n << " " << t.text;
        if (n > 0) {
            EXPECT_EQ(text_at(n, 6, 38, 5), "     ") << "over the plain control centre";
        }
    }
}

// Chains of pull-downs in a whole run, from the topic picker and from the
// name entry of the sign-in. Each chain ends with the Esc that closes the
// bar; no key may be left over for the wait the bar was opened from.
struct Chain {
    const char* name;
    std::vector<int> keys;
};

class Chains : public ::testing::TestWithParam<Chain> {
  protected:
    // No control centre is painted here, as run() takes the game from its title screen on. The
    // table must be written before that.
    Chains() : dir(testing::scratch_folder()), io(dir), g(io.platform()) {
        testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank(10));
        io.input.on_read = [this] {
            reads.push_back({io.screen.save(), g.bar.hotkeys(), g.bar.closing(),
                             g.bar.just_closed(), g.bar.pulldowns_open()});
        };
    }
    std::string row(std::size_t n, int r) const {
        platform::Screen s;
        s.restore(reads.at(n).screen);
        return s.row_text(r);
    }
    // getout holds the bar's closing() and popping its just_closed(). The hook fills the members
    // by position, so their order must match it.
    struct Read {
        std::string screen;
        std::map<int, HotProcedure> bindings;
        bool getout, popping;
        int pulldowns;
    };
    std::string dir;
    platform::Headless io;
    GameState g;
    std::vector<Read> reads;
};

TEST_P(Chains, FromThePickerBackToTheSamePick) {
    // These four keys are reads 0 to 3 and the Right is read 4, so the chain begins at read 5.
    // Moving off the first topic makes the comparison of screens stricter: a picker started afresh
    // would show its highlight elsewhere.
    io.type({'x', '1', Enter, '1'});  // title, one player, default name, Beginner
    io.type({Right});                 // the highlight on topic 2
    for (int k : GetParam().keys) io.type({k});
    io.type({AltX, 'e'});
    EXPECT_EQ(run(g, {}), 0);
    const std::size_t before = 5, after = before + GetParam().keys.size();
    // Two reads remain after the chain, Alt-X and 'e'. An Esc left over would reach the picker and
    // bring up the drop-out question.
    ASSERT_EQ(reads.size(), after + 2);
    EXPECT_EQ(reads[after].screen, reads[before].screen)
        << "the control centre as it was; no drop-out question:\n"
        << row(after, 13);
    EXPECT_EQ(reads[after].bindings, reads[before].bindings);
    EXPECT_FALSE(reads[after].getout);
    EXPECT_FALSE(reads[after].popping);
    EXPECT_EQ(reads[after].pulldowns, 0);
}

// The closing's second Esc answers CHOOSE YOUR LEVEL: Beginner, as any key
// but 2 and 3.
TEST_P(Chains, FromTheNameEntryOnPastTheLevel) {
    // Reads 0 to 2, so the chain begins at read 3 with the name entry still open. Of the two Esc
    // presses that closing queues, the first ends the name entry, which keeps "A" and leaves the
    // second name blank.
    io.type({'x', '2', 'a'});  // two players, "A" half typed
    for (int k : GetParam().keys) io.type({k});
    io.type({'3', AltX, 'e'});  // the picker takes the 3
    EXPECT_EQ(run(g, {}), 0);
    const std::size_t after = 3 + GetParam().keys.size();
    ASSERT_EQ(reads.size(), after + 3);
    EXPECT_NE(row(after, 7).find("PICK YOUR TOPIC"), std::string::npos) << row(after, 7);
    EXPECT_FALSE(reads[after].getout);
    EXPECT_FALSE(reads[after].popping);
    EXPECT_EQ(reads[after].pulldowns, 0);
    // Shows that an Esc and not the '3' answered the level: the '3' would have meant 15 seconds.
    // With one Esc too few, it would have been used up there and the picker reached a key later.
    EXPECT_EQ(g.mem.seconds_per_question, 30);
    EXPECT_EQ(g.players.names[1], "A");
    EXPECT_EQ(g.players.names[2], "Player 2") << "the blank field got its default name";
}

// Before the control centre was ever painted there is none to put back: at
// the first sign-in a pull-down draws over the sign-in box, and its
// neighbour over it in turn.
TEST(FirstSignIn, PulldownsDrawOverWhatTheyFind) {
    const std::string dir = testing::scratch_folder();
    testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank(10));
    platform::Headless io(dir);
    GameState g(io.platform());
    std::vector<std::string> row0, row2;
    std::vector<bool> kept;
    io.input.on_read = [&] {
        row0.push_back(io.screen.row_text(0));
        row2.push_back(io.screen.row_text(2));
        // Tells whether a control centre has been kept by then, which is what decides if a
        // neighbour has a plain screen to lie over.
        kept.push_back(!g.texts[slot::kControlCentre].empty());
    };
    // Reads 0 and 1 are the title and the number of players. The name entry takes Alt-O at read 2,
    // Options is read 3, Score is read 4, and read 5 is the picker.
    io.type({'x', '1', AltO, Right, Esc, AltX, 'e'});
    EXPECT_EQ(run(g, {}), 0);
    ASSERT_EQ(row0.size(), 7u);
    EXPECT_FALSE(kept[4]) << "no control centre yet";
    EXPECT_NE(row2[3].find("Select Printer Type"), std::string::npos) << "Options";
    EXPECT_EQ(row0[4].substr(0, 9), " Options ") << "Score over Options: " << row0[4];
    EXPECT_EQ(row0[4].substr(12, 5), "Score");
    EXPECT_EQ(row0[4].find("High Scores"), std::string::npos) << "no menu bar under them";
    EXPECT_EQ(static_cast<unsigned char>(row2[4][0]), 179) << "Options' box beside Score's";
    EXPECT_TRUE(kept[5]) << "the control centre, once the game is under way";
    EXPECT_NE(row0[5].find("Options    Score    High Scores    eXit"), std::string::npos);
}

// The port menu needs one Esc and the type menu two, as its first leads back to Options. The last
// chain ends in 'n' and not in Esc: two Rights from Options reach High Scores, where Del asks for
// a confirmation, and declining it must close the bar as well.
INSTANTIATE_TEST_SUITE_P(
    Table, Chains,
    ::testing::Values(Chain{"Options", {AltO, Esc}}, Chain{"Exit", {AltX, Esc}},
                      Chain{"BackAndForth", {AltO, Left, Right, Left, Esc}},
                      Chain{"TypeMenuEscThenOptionsEsc", {AltO, Enter, Esc, Esc}},
                      Chain{"NeighbourFromTheTypeMenu", {AltO, Enter, Left, Esc}},
                      Chain{"NeighbourFromThePortMenu", {AltO, Down, Enter, Right, Left, Esc}},
                      Chain{"PortMenuEsc", {AltO, Down, Enter, Esc}},
                      Chain{"SoundTwice", {AltO, Down, Down, Enter, Enter, Esc}},
                      Chain{"HelpInOptions", {AltO, F1, 'x', Esc}},
                      Chain{"HighScoresFromExit", {AltX, AltH, Esc}}, Chain{"Score", {AltS, Esc}},
                      Chain{"HighScores", {AltH, Esc}},
                      Chain{"RightRoundTheBar", {AltO, Right, Right, Right, Right, Esc}},
                      Chain{"LeftRoundTheBar", {AltX, Left, Left, Left, Left, Esc}},
                      Chain{"HelpInScore", {AltS, F1, 'x', Esc}},
                      Chain{"WipeOutDeclined", {AltO, Right, Right, Del, 'n'}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace qx
