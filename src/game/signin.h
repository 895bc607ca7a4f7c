#pragma once

#include "game/state.h"

namespace qx {

// The sign-in: players, names, level, and a fresh game.
void SIGNUP(GameState& g);

}  // namespace qx
