// The all-time top four: the High Scores pull-down and the final update.
#pragma once

#include <string>
#include <string_view>

#include "game/state.h"

namespace qx {

// With FINAL set (the game-end sequence calls it with "F"): the top-score
// list after the update, which can be printed. Otherwise the High Scores
// pull-down, where the list can also be wiped out.
void top_scores(GameState& g, Caller caller);

// Score `entry` (1-4) of the list as the game uses it: a whole number of
// 0-999, whatever a hand-edited settings file holds (negative, not a
// number or 1e300).
int top_score(const GameState& g, int entry);

// Enters one final total under a name: it goes in below every listed score
// it does not beat; 0 never enters.
void enter_top_score(GameState& g, std::string_view name, int score);

// The four lines of the list, as shown and printed.
std::string top_score_text(const GameState& g);

}  // namespace qx
