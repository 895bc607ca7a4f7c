// The quiz's numbers that the question table, the players' arrays and the
// saved settings all depend on. They live below all three because the
// players' arrays (results/) take a cell per topic and may not include the
// question table's own headers (questions/).
#pragma once

namespace qx {

// The topics the question table holds keys for, 1 to kTopics: every player
// answers each of them.
inline constexpr int kTopics = 5;

}  // namespace qx
