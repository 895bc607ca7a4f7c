/*
 * Checks the list of four best scores: where a new total enters, how the list is formatted, and
 * how its box behaves at the end of a game and under the menu. Entering works on g.mem alone, so
 * those tests need no keys. The box tests type keys ahead, call top_scores_pulldown and look at
 * the saved screens, the spooled text and g.mem. The caller passed in decides the form of the box
 * and whether Del may wipe the list.
 */
#include "results/top_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "end_of_game.h"

namespace qx {
namespace {

using platform::key::Enter;
using testing::printout;

// The score is a double, as in g.mem, so that the table can hold values no game could produce.
struct Entry {
    const char* name;
    double score;
};

// Both lists run from rank 1 to rank 4, so element i - 1 belongs to slot i of g.mem.
struct Entering {
    const char* name;
    std::array<Entry, 4> before;
    std::vector<Entry> totals;  // entered in this order
    std::array<Entry, 4> after;
};

// The case's name stands for it in test names and messages, in place of a
// dump of its bytes (pointers that change from build to build).
void PrintTo(const Entering& e, std::ostream* os) {
    *os << e.name;
}

class TopFour : public testing::EndOfGame, public ::testing::WithParamInterface<Entering> {};

// A total goes in above the first score it strictly exceeds, and the fourth entry drops out. With
// 50, 40, 30, 20 a new 30 passes only the 20, so it takes rank 4 and D is lost.
TEST_P(TopFour, StrictlyGreaterEntersAboveEqualGoesBelow) {
    for (int i = 1; i <= 4; ++i) {
        g.mem.top_names[i] = GetParam().before[static_cast<std::size_t>(i - 1)].name;
        g.mem.top_points[i] = GetParam().before[static_cast<std::size_t>(i - 1)].score;
    }
    // Totals are converted to int, which is undefined for NaN or a value too large for int. Such
    // scores belong in the before list only.
    for (const Entry& e : GetParam().totals)
        enter_top_score(g.mem, e.name, static_cast<int>(e.score));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(g.mem.top_names[i], GetParam().after[static_cast<std::size_t>(i - 1)].name) << i;
        EXPECT_EQ(g.mem.top_points[i], GetParam().after[static_cast<std::size_t>(i - 1)].score)
            << i;
    }
}

const Entry kEmpty{"", 0};
const double kHuge = 1e300;
// NaN compares false with every number, so a range test written as two comparisons can miss it.
// The last case of the table expects it to become 0.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// The out-of-range case shows cleaning and entering together: BIG becomes 999 and stays first, 100
// goes in at rank 2, and NEG and NAN move down with 0. An empty slot counts as 0, so a total of 0
// does not exceed it and stays out.
INSTANTIATE_TEST_SUITE_P(Table, TopFour,
                         ::testing::Values(
                             // Equal totals of one game: the lower player number ranks higher.
                             Entering{"EqualTotalsOfOneGameInPlayerOrder",
                                      {kEmpty, kEmpty, kEmpty, kEmpty},
                                      {{"ANN", 30}, {"BOB", 30}, {"CY", 12}},
                                      {Entry{"ANN", 30}, {"BOB", 30}, {"CY", 12}, kEmpty}},
                             Entering{"EqualToTheThirdGoesBelowIt",
                                      {Entry{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}},
                                      {{"NEW", 30}},
                                      {Entry{"A", 50}, {"B", 40}, {"C", 30}, {"NEW", 30}}},
                             Entering{"EqualToTheLastStaysOut",
                                      {Entry{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}},
                                      {{"NEW", 20}},
                                      {Entry{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}}},
                             Entering{"GreaterThanTheFirstGoesOnTop",
                                      {Entry{"A", 50}, {"B", 40}, {"C", 30}, {"D", 20}},
                                      {{"NEW", 51}},
                                      {Entry{"NEW", 51}, {"A", 50}, {"B", 40}, {"C", 30}}},
                             Entering{"ZeroNeverEnters",
                                      {kEmpty, kEmpty, kEmpty, kEmpty},
                                      {{"ZERO", 0}},
                                      {kEmpty, kEmpty, kEmpty, kEmpty}},
                             Entering{"SameNameTwice",
                                      {Entry{"ANN", 40}, kEmpty, kEmpty, kEmpty},
                                      {{"ANN", 45}},
                                      {Entry{"ANN", 45}, {"ANN", 40}, kEmpty, kEmpty}},
                             // A hand-edited file: scores out of range count as 999 or as empty.
                             Entering{"OutOfRangeScoresInAHandEditedFile",
                                      {Entry{"BIG", kHuge}, {"NEG", -5}, {"NAN", kNan}, kEmpty},
                                      {{"ANN", 100}},
                                      {Entry{"BIG", 999}, {"ANN", 100}, {"NEG", 0}, {"NAN", 0}}}));

// A line is three spaces, the name padded to 15 and the score right-aligned in 4, which makes 22
// characters. The text has four lines whatever the list holds: a score that is not above zero
// leaves its line blank, even if the slot has a name.
TEST_F(TopFour, ListLinesPaddedAndBounded) {
    g.mem.top_names[1] = "FIFTEEN LETTERS";
    g.mem.top_points[1] = kHuge;
    g.mem.top_names[2] = "AL";
    g.mem.top_points[2] = 7;
    g.mem.top_names[3] = "NEGATIVE";
    g.mem.top_points[3] = -1e300;
    EXPECT_EQ(top_score_text(g.mem, g.texts[slot::kLineEnd]),
              "   FIFTEEN LETTERS 999\r\n"
              "   AL                7\r\n"
              "\r\n"
              "\r\n");
}

class HighScores : public testing::EndOfGame {};

// The box prints with margin 20, and the margin must be back at 5 when the pulldown returns, or
// every later report would be shifted.
TEST_F(HighScores, FinalBoxPrintsWithMarginTwentyThenFiveAgain) {
    g.control.end_game();
    g.mem.top_names[1] = "ANN";
    g.mem.top_points[1] = 30;
    g.mem.top_names[2] = "BOB";
    g.mem.top_points[2] = 1;
    io.type({'P'});
    top_scores_pulldown(g, Caller::FinalScoring);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(row_at(0, 0), std::string(80, ' '));
    EXPECT_EQ(row_at(0, 8).substr(30, 20), "ALL-TIME TOP SCORES:");
    EXPECT_EQ(row_at(0, 10).substr(27, 22), "   ANN              30");
    EXPECT_EQ(row_at(0, 16).substr(31, 18), "Press <P> to Print");
    const std::string top = printout({"     QUORIX", "       TOP SCORERS", "",
                                      "   ANN              30", "   BOB               1", "", ""},
                                     20);
    EXPECT_EQ(spool(), top);
    EXPECT_EQ(g.io.printer.margin, 5);

    // Printing a second report proves that the restored margin is really used, beyond the value of
    // the field. Its leading CR LF starts a new line after the 20 spaces left by the first.
    g.texts.report() = "after\r\n";
    print_report(g.io, g.texts, g.mem.port);
    EXPECT_EQ(spool(), top + printout({"after"}, 5));
}

// The Del is still read and ends the box, so nothing stays pending, but no question follows and
// the scores remain.
TEST_F(HighScores, DelInTheFinalFormDoesNothing) {
    g.control.end_game();
    g.mem.top_names[1] = "ANN";
    g.mem.top_points[1] = 30;
    io.type({platform::key::Del});
    top_scores_pulldown(g, Caller::FinalScoring);
    EXPECT_EQ(g.mem.top_points[1], 30);
    EXPECT_EQ(io.input.pending(), 0u);
}

TEST_F(HighScores, WipeOutOnlyOnYes) {
    // Names and points are set again in each pass, so no key depends on what the one before it
    // did.
    for (int key : {int{'n'}, int{platform::key::Esc}, int{'y'}}) {
        g.mem.top_names[1] = "ANN";
        g.mem.top_points[1] = 30;
        // The wipe-out closed the bar: the control centre empties the buffer
        // of its Esc presses and lets the bar open again.
        g.keyboard.clear_typeahead();
        g.bar.settle();
        // Emptied so that the indexes count this pass alone: 0 is the list, 1 the wipe-out
        // question.
        screens.clear();
        io.type({platform::key::Del, key});
        top_scores_pulldown(g, Caller::ControlCentre);
        ASSERT_EQ(screens.size(), 2u);
        EXPECT_EQ(row_at(0, 0).substr(20, 12), " High Scores");
        EXPECT_EQ(row_at(0, 1).substr(20, 1), "\xDA") << "the menu form's box";
        EXPECT_TRUE(shown_at(1, "WIPE OUT ALL PAST SCORES (Y/N)?"));
        // Only y clears the list, and it clears names and points alike; n and Esc leave both.
        EXPECT_EQ(g.mem.top_points[1], key == 'y' ? 0 : 30) << key;
        EXPECT_EQ(g.mem.top_names[1], key == 'y' ? "" : "ANN") << key;
    }
}

}  // namespace
}  // namespace qx
