// The scoreboard: the running one as the Score pull-down, and the final one
// that ends a game.
#pragma once

#include <string_view>

#include "game/state.h"

namespace qx {

// caller "F": the final scoreboard and the game-end sequence (top scores,
// certificates, "PLAY AGAIN (Y/N)?"), which either returns after a new
// sign-in or ends the program. Any other caller: the Score pull-down.
void SCORE(GameState& g, std::string_view caller, int line = 0, std::string_view variable = {});

}  // namespace qx
