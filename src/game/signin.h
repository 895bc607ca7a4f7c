// The sign-in that starts every game: how many play, their names and the
// level, and the keys of its two questions read as numbers.
#pragma once

#include "game/state.h"

namespace qx {

// The sign-in: players, names, level, and a fresh game.
void sign_in(GameState& g);

// The number of players a key at "HOW MANY PLAYERS (1-4)?" gives.
int players_for_key(int key);
// The seconds a question (_LIMIT) a key at "CHOOSE YOUR LEVEL" gives.
double limit_for_key(int key);

}  // namespace qx
