// The game's only source of chance.
#pragma once

namespace qx {

class GameState;

// One step of the generator kept in the saved setting _ZS: a whole number
// from 1 to n.
int RNUM(GameState& g, int n);

// The same step on a bare state, for code that has no game state.
int rnum_step(double& zs, int n);

}  // namespace qx
