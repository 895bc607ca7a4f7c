// The scoreboard: the running one as the Score pull-down, and the final one
// that ends a game.
#pragma once

#include <string>
#include <string_view>

#include "results/players.h"
#include "support/menubar.h"
#include "support/saved_settings.h"
#include "support/ui.h"

namespace qx {

// The Score pull-down. While a game ends (`game_over`: the sign-in after
// "PLAY AGAIN") it shows without its name on the bar and without the
// neighbours' bindings.
void scoreboard(Ui& ui, const Players& players, const TopicCaptions& captions,
                SavedSettings& settings, Caller caller, bool game_over);

// The final scoreboard and the game-end sequence: the accuracy rates, the
// top four updated and shown, the certificates, and "PLAY AGAIN (Y/N)?".
// True when the players asked to play again.
bool final_scoring(Ui& ui, Players& players, const TopicCaptions& captions,
                   SavedSettings& settings);

// A number as the result screens show it: right-aligned in three characters.
std::string shown_number(long long n);

// Points a right answer earns at the level in force: 1, 2 or 3.
int points_per_question(const SavedSettings& settings);

// The accuracy text of s points out of m possible: " NC" for m = 0, else the
// percentage rounded half up in three characters and "%", at most "100%".
std::string rate_text(long long s, long long m);

// 50 questions' worth of points at `ppq` a question, or the first player's
// total that exceeds it.
int highest_possible_score(const Players& players, int ppq);

// The report (slot::kReport) of the final form (with rates) or the running
// form: a column for each player, the topic rows labelled by `captions`,
// lines ended by `nl`.
std::string scoreboard_text(const Players& players, int ppq, const TopicCaptions& captions,
                            const std::string& nl, bool final_form);

}  // namespace qx
