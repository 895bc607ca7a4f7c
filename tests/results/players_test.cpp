/*
 * Checks how the per-player, per-topic counters are laid out in one row of cells and how counting
 * attempts, adding points and resetting keep topic cells, totals and completed topics in step.
 */
#include "results/players.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(Players, CellsOfEachPlayerAndTopicAndTheTotals) {
    struct Case {
        int player, topic, cell;
    };
    // Each player owns six cells, five topics and then the total, so a cell is 6 * (player - 1) +
    // topic: player 3, topic 3 gives 12 + 3 = 15.
    for (const Case& c : {Case{1, 1, 1}, Case{1, 5, 5}, Case{2, 1, 7}, Case{2, 5, 11},
                          Case{3, 3, 15}, Case{4, 1, 19}, Case{4, 5, 23}})
        EXPECT_EQ(Players::cell(c.player, c.topic), c.cell) << c.player << "/" << c.topic;
    for (int p = 1; p <= kMaxPlayers; ++p) {
        EXPECT_EQ(Players::total(p), 6 * p);
        EXPECT_EQ(Players::cell(p, kCellsPerPlayer), Players::total(p));
    }
    Players players;
    EXPECT_THROW(players.points[Players::cell(kMaxPlayers + 1, 1)], Failure);
}

// The eleventh attempt still raises the tries but must not count the topic as done a second time.
TEST(Players, TheTenthAttemptCompletesATopicOnce) {
    Players pl;
    for (int n = 1; n <= 11; ++n) {
        pl.count_attempt(2, 4);
        EXPECT_EQ(pl.topics_done[2], n >= kTriesToComplete ? 1 : 0) << n;
        EXPECT_EQ(pl.completed(2, 4), n >= kTriesToComplete) << n;
    }
    pl.count_attempt(2, 1);
    pl.add_points(2, 4, 3);
    EXPECT_EQ(pl.tries[Players::cell(2, 4)], 11);
    EXPECT_EQ(pl.tries[Players::total(2)], 12);
    EXPECT_EQ(pl.points[Players::cell(2, 4)], 3);
    EXPECT_EQ(pl.points[Players::total(2)], 3);
    EXPECT_EQ(pl.tries[Players::total(1)] + pl.tries[Players::total(3)], 0) << "others untouched";
}

TEST(Players, ResetStartsAFreshGameAndKeepsTheNames) {
    Players pl;
    pl.names[1] = "ANN";
    // Completing a topic first makes topics_done nonzero, so the later check for 0 proves that
    // reset cleared it.
    for (int n = 0; n < kTriesToComplete; ++n) pl.count_attempt(1, 1);
    pl.add_points(1, 1, 2);
    pl.rates[Players::total(1)] = " 20%";
    pl.reset();
    for (int c = 1; c <= kCells; ++c) {
        EXPECT_EQ(pl.points[c], 0);
        EXPECT_EQ(pl.tries[c], 0);
        EXPECT_EQ(pl.rates[c], " NC");
    }
    EXPECT_EQ(pl.topics_done[1], 0);
    EXPECT_EQ(pl.names[1], "ANN");
}

}  // namespace
}  // namespace qx
