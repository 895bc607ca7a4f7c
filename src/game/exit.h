#pragma once

#include "game/state.h"

namespace qx {

// The exit screen: saves the settings and ends the program.
[[noreturn]] void XIT(GameState& g);

}  // namespace qx
