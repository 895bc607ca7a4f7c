// The player arrays of a game: names, points, attempts, accuracy texts and
// completed topics, with the one rule that places a player's topic in them.
// The main procedure creates them, sign_in resets them, the question turn
// adds to them and the final scoreboard turns attempts into points possible.
#pragma once

#include <string>

#include "support/array1.h"
#include "support/quiz_rules.h"

namespace qx {

inline constexpr int kMaxPlayers = 4;
// Five topic cells and the total: the cells a player takes in the arrays.
inline constexpr int kCellsPerPlayer = kTopics + 1;
inline constexpr int kCells = kMaxPlayers * kCellsPerPlayer;
// Attempts that complete a topic.
inline constexpr int kTriesToComplete = 10;
inline constexpr int kNameWidth = 15;
// The accuracy text of a cell with no attempts, before the final scoreboard.
inline constexpr const char* kNoRate = " NC";

// Points for a right answer at the level `limit` records (level_of), without
// the Extra-Points bonus.
int level_points(double limit);
inline constexpr int kExtraPoints = 2;

struct Players {
    // How many play this game, 1 to kMaxPlayers.
    int count = 1;
    Array1<std::string, kMaxPlayers> names{"PLAYER", std::string(kNameWidth, ' ')};
    Array1<int, kCells> points{"SCORE", 0};
    Array1<int, kCells> tries{"TRIES", 0};
    Array1<std::string, kCells> rates{"RATE", kNoRate};
    Array1<int, kMaxPlayers> topics_done{"COMPLETE", 0};

    // Player p's cell for topic t; t = kCellsPerPlayer is the total.
    static constexpr int cell(int p, int t) { return kCellsPerPlayer * (p - 1) + t; }
    static constexpr int total(int p) { return kCellsPerPlayer * p; }

    // What sign_in does for a fresh game: no points, no attempts, no rates,
    // no completed topics. The names and the count are the sign-in's own
    // business.
    void reset();
    // One question shown to player p in topic t, whatever its outcome; the
    // topic counts as completed on the attempt that reaches kTriesToComplete.
    void count_attempt(int p, int t);
    // Points for a right answer, in the topic's cell and the total.
    void add_points(int p, int t, int gained);
    bool completed(int p, int t) const { return tries[cell(p, t)] >= kTriesToComplete; }
};

// The topic boxes' first caption lines, and the scoreboard's "TOTAL:" after
// them.
using TopicCaptions = Array1<std::string, kCellsPerPlayer>;

}  // namespace qx
