// The quiz's numbers that the question table, the players' arrays and the
// saved settings all depend on. They live below all three because the
// players' arrays (results/) take a cell per topic and may not include the
// question table's own headers (questions/).
#pragma once

#include <array>

#include "support/array1.h"

namespace qx {

// The topics the question table holds keys for, 1 to kTopics: every player
// answers each of them.
inline constexpr int kTopics = 5;

// A level: the seconds a question gives (the saved _LIMIT) and the points a
// right answer earns, without the Extra-Points bonus.
struct Level {
    const char* name;
    int seconds;
    int points;
};
// The levels by the number a player picks them by at the sign-in.
inline constexpr std::array<Level, 3> kLevels = {{
    {"Beginner", 30, 1},
    {"Intermediate", 20, 2},
    {"Expert", 15, 3},
}};
namespace level {
inline constexpr int kBeginner = 1;
inline constexpr int kIntermediate = 2;
inline constexpr int kExpert = 3;
}  // namespace level
inline constexpr int kLevelCount = static_cast<int>(kLevels.size());

inline const Level& level_numbered(Subscript n) {
    return numbered(kLevels, "LEVEL", n);
}
// The level whose seconds `seconds_per_question` are; seconds of no level
// (a saved _LIMIT edited by hand) are the last level's.
inline int level_of(double seconds_per_question) {
    for (int n = 1; n < kLevelCount; ++n)
        if (seconds_per_question == level_numbered(n).seconds) return n;
    return kLevelCount;
}

}  // namespace qx
