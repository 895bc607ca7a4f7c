/*
 * Checks the accuracy rates, the highest possible score and the score table in its final and
 * running forms. The table tests fill the players by hand, type the keys ahead and run either
 * finish_game or scoreboard_pulldown. They then compare the screens saved at each keyboard read
 * and the text spooled to the printer file. A final run needs a key for every later screen as
 * well, and ends in ProgramExit once the last one is n.
 */
#include "results/score.h"

#include <gtest/gtest.h>

#include "end_of_game.h"

namespace qx {
namespace {

using platform::key::Enter;
using testing::printout;

struct Rate {
    int s, m;
    const char* text;
};

class Rates : public ::testing::TestWithParam<Rate> {};

// A half goes up: 35 of 40 is 87.5 and shows 88%, while 1 of 201 is just under a half and shows
// 0%. Nothing to divide by gives NC even with points scored, and anything above the maximum is
// held at 100%.
TEST_P(Rates, WholeNumbersRoundedHalfUp) {
    EXPECT_EQ(rate_text(GetParam().s, GetParam().m), GetParam().text)
        << GetParam().s << " of " << GetParam().m;
}

INSTANTIATE_TEST_SUITE_P(Table, Rates,
                         ::testing::Values(Rate{0, 0, " NC"}, Rate{3, 0, " NC"},
                                           Rate{0, 10, "  0%"}, Rate{7, 10, " 70%"},
                                           Rate{35, 40, " 88%"}, Rate{37, 40, " 93%"},
                                           Rate{23, 40, " 58%"},  // 57.4999... in floating point
                                           Rate{18, 20, " 90%"}, Rate{1, 8, " 13%"},
                                           Rate{1, 200, "  1%"}, Rate{1, 201, "  0%"},
                                           Rate{2, 3, " 67%"}, Rate{10, 10, "100%"},
                                           Rate{11, 10, "100%"}, Rate{170, 150, "100%"}));

// The nominal maximum follows from the time limit: 50 questions, five topics of ten tries, at 1, 2
// or 3 points for 30, 20 or 15 seconds, giving 50, 100 or 150.
struct Highest {
    double limit;
    std::array<int, 4> totals;
    int shown;
};

class HighestPossible : public testing::EndOfGame, public ::testing::WithParamInterface<Highest> {};

// Totals are taken in player order and the first one above the nominal maximum is shown, not the
// largest. At 15 seconds, 160 and 170 show 160, but 140 and 170 show 170 because 140 does not
// exceed 150.
TEST_P(HighestPossible, FirstTotalAboveTheNominalMaximum) {
    g.mem.seconds_per_question = GetParam().limit;
    for (int p = 1; p <= 4; ++p)
        g.players.points[Players::total(p)] = GetParam().totals[static_cast<std::size_t>(p - 1)];
    EXPECT_EQ(highest_possible_score(g.players, points_per_question(g.mem)), GetParam().shown);
}

// The rows {50, 0, 0, 0} and {100, 90, 0, 0} hold totals equal to the maximum, which leave it as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Table, HighestPossible,
    ::testing::Values(Highest{30, {50, 0, 0, 0}, 50}, Highest{30, {0, 51, 0, 0}, 51},
                      Highest{20, {100, 90, 0, 0}, 100}, Highest{15, {0, 0, 0, 0}, 150},
                      Highest{15, {160, 170, 0, 0}, 160}, Highest{15, {140, 170, 0, 0}, 170},
                      Highest{15, {0, 0, 0, 155}, 155}));

class Scoreboard : public testing::EndOfGame {
  protected:
    // Beginner: ANN completed four topics, BOB tried two questions.
    void two_players() {
        g.mem.seconds_per_question = 30;
        player(1, "ANN", {8, 7, 0, 10, 5}, {10, 10, 0, 10, 10});
        player(2, "BOB", {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0});
    }
};

// The p both prints the scoreboard and moves on; the two certificates and the top scores each take
// an Enter. A rate compares points with what the tries could have earned: ANN's total is 30 of 40,
// so 75%. A topic without tries shows NC, and a caption on two rows has its figures on the first.
TEST_F(Scoreboard, FinalTablePrintedWithMarginFiveAndAFormFeed) {
    two_players();
    io.type({'p', Enter, Enter, Enter, 'n'});
    EXPECT_THROW(finish_game(g), ProgramExit);
    const std::vector<std::string> lines = {
        std::string(35, ' ') + "FINAL SCORE",
        "",
        std::string(13, ' ') + "ANN            BOB",
        "",
        "Literature     8 =  80%       1 =  50%",
        "Science and    7 =  70%       0 =  NC",
        "Computing",
        "History        0 =  NC        0 =  NC",
        "Geography     10 = 100%       0 =  NC",
        "Sport and      5 =  50%       0 =  NC",
        "Entertainments",
        "",
        "TOTAL:        30              1",
        "ACCURACY RATE:      75%            50%",
        "",
        std::string(27, ' ') + "Highest Possible Score:  50",
    };
    const std::string printed = spool();
    EXPECT_EQ(printed, printout(lines, 5));
    // The 81 characters are CR LF, then 44 spaces (margin 5, indent 4 and the title's own 35), the
    // 11 letters of the title, and 24 spaces that fill the line to 70.
    EXPECT_EQ(printed.substr(0, 81),
              "\r\n" + std::string(44, ' ') + "FINAL SCORE" + std::string(24, ' '));
    EXPECT_EQ(printed.substr(printed.size() - 7), "\f\r     ");
    // The attempts now count the points they could have earned.
    EXPECT_EQ(g.players.tries[Players::total(1)], 40);
    // Cell 3 is ANN's untried third topic. BOB's total is 1 of 2.
    EXPECT_EQ(g.players.rates[3], " NC");
    EXPECT_EQ(g.players.rates[Players::total(2)], " 50%");
}

TEST_F(Scoreboard, FinalTableOnTheScreenAndAtIntermediateLevel) {
    // At 20 seconds a question is worth 2 points, so 18 points from 10 tries is 18 of 20, or 90%,
    // and the maximum is 2 * 50 = 100.
    g.mem.seconds_per_question = 20;
    player(1, "CY", {18, 0, 0, 0, 0}, {10, 0, 0, 0, 0});
    io.type({Enter, Enter, Enter, 'n'});
    EXPECT_THROW(finish_game(g), ProgramExit);
    ASSERT_GE(screens.size(), 1u);
    EXPECT_EQ(row_at(0, 0), std::string(80, ' ')) << "the menu bar is gone";
    EXPECT_EQ(row_at(0, 2).substr(3, 46), std::string(35, ' ') + "FINAL SCORE");
    EXPECT_EQ(row_at(0, 4).substr(3, 15), std::string(13, ' ') + "CY") << "one column, not padded";
    EXPECT_EQ(row_at(0, 6).substr(3, 23), "Literature    18 =  90%");
    EXPECT_EQ(row_at(0, 15).substr(3, 23), "ACCURACY RATE:      90%");
    EXPECT_EQ(row_at(0, 17).substr(3, 54), std::string(27, ' ') + "Highest Possible Score: 100");
    EXPECT_NE(row_at(0, 22).find(" Press <P> to Print "), std::string::npos);
    EXPECT_TRUE(shown_at(1, "ALL-TIME TOP SCORES:"));
}

// The running form keeps the sixteen lines of the final one, with an empty line where the accuracy
// rates would stand.
TEST_F(Scoreboard, RunningTableHasNoRatesAndPrintsOnP) {
    two_players();
    io.type({'P'});
    scoreboard_pulldown(g, Caller::ControlCentre);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(row_at(0, 0).substr(12, 5), "Score");
    EXPECT_EQ(row_at(0, 2).substr(3, 46), std::string(34, ' ') + "SCORE SO FAR");
    EXPECT_EQ(g.bar.hotkeys().at(platform::key::Left), HotProcedure::Options);
    EXPECT_EQ(g.bar.hotkeys().at(platform::key::Right), HotProcedure::TopScores);
    const std::vector<std::string> lines = {
        std::string(34, ' ') + "SCORE SO FAR",
        "",
        std::string(13, ' ') + "ANN            BOB",
        "",
        "Literature     8              1",
        "Science and    7              0",
        "Computing",
        "History        0              0",
        "Geography     10              0",
        "Sport and      5              0",
        "Entertainments",
        "",
        "TOTAL:        30              1",
        "",
        "",
        std::string(27, ' ') + "Highest Possible Score:  50",
    };
    EXPECT_EQ(spool(), printout(lines, 5));
    EXPECT_EQ(g.players.tries[Players::total(1)], 40) << "the running form changes nothing";
    EXPECT_EQ(g.players.rates[Players::total(1)], " NC");
}

// Two conditions stop the pulldown before it draws: being called from the scoreboard itself, and a
// bar that is closing. No key is typed, and screens stays empty only if the keyboard is never
// read.
TEST_F(Scoreboard, AlreadyOpenOrClosingBarReturnsAtOnce) {
    two_players();
    const std::string before = io.screen.save();
    scoreboard_pulldown(g, Caller::Scoreboard);
    g.bar.close();
    scoreboard_pulldown(g, Caller::ControlCentre);
    EXPECT_EQ(io.screen.save(), before);
    EXPECT_TRUE(screens.empty());
}

}  // namespace
}  // namespace qx
