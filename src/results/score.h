// The scoreboard: the running one as the Score pull-down, and the final one
// that ends a game.
#pragma once

#include <string>
#include <string_view>

#include "game/state.h"

namespace qx {

// Caller::FinalScoring: the final scoreboard and the game-end sequence (top scores,
// certificates, "PLAY AGAIN (Y/N)?"), which either returns after a new
// sign-in or ends the program. Any other caller: the Score pull-down.
void scoreboard(GameState& g, Caller caller);

// Points a right answer earns at the level in force: 1, 2 or 3.
int points_per_question(const GameState& g);

// The accuracy text of s points out of m possible: " NC" for m = 0, else the
// percentage rounded half up in three characters and "%", at most "100%".
std::string rate_text(long long s, long long m);

// 50 questions' worth of points at `ppq` a question, or the first player's
// total that exceeds it.
int highest_possible_score(const Players& players, int ppq);

// The table of slot 4 for the final form (with rates) or the running form:
// `players` columns, the topic rows labelled by `captions`, lines ended by `nl`.
std::string scoreboard_text(const Players& players, int count, int ppq,
                            const Array1<std::string, 6>& captions, const std::string& nl,
                            bool final_form);

}  // namespace qx
