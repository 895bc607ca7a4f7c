// Printer control strings for the chosen printer type.
#pragma once

#include "game/state.h"

namespace qx {

// Fills slots 11-21 for the printer type in force.
void PSETUP(GameState& g);

}  // namespace qx
