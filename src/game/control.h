#pragma once

#include "game/state.h"

namespace qx {

// The control-centre loop.
void M(GameState& g);

}  // namespace qx
