// The all-time top four: the High Scores pull-down and the final update.
#pragma once

#include <string>
#include <string_view>

#include "support/menubar.h"
#include "support/saved_settings.h"
#include "support/ui.h"

namespace qx {

// The High Scores pull-down, where the list can also be wiped out; while a
// game ends (`game_over`, or the final scoring as the caller) the list after
// the update instead, which can be printed.
void top_scores(Ui& ui, SavedSettings& settings, Caller caller, bool game_over);

// Score `entry` (1-4) of the list as the game uses it: a whole number of
// 0-999, whatever a hand-edited settings file holds (negative, not a
// number or 1e300).
int top_score(const SavedSettings& settings, int entry);

// Enters one final total under a name: it goes in below every listed score
// it does not beat; 0 never enters.
void enter_top_score(SavedSettings& settings, std::string_view name, int score);

// The four lines of the list, as shown and printed, each ended by `line_end`.
std::string top_score_text(const SavedSettings& settings, std::string_view line_end);

}  // namespace qx
