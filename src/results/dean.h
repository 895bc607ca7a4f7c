// The all-time top four: the High Scores pull-down and the final update.
#pragma once

#include <string_view>

#include "game/state.h"

namespace qx {

// caller "F": the top-score list updated from the final totals and shown.
// Any other caller: the High Scores pull-down.
void DEAN(GameState& g, std::string_view caller, int line = 0, std::string_view variable = {});

}  // namespace qx
