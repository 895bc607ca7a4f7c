// The screen kit of the display (support/display.h), the product's name,
// and putting a saved control-centre screen back.
#pragma once

#include <string>

#include "game/state.h"
#include "support/display.h"

namespace qx {

// The title of slot 8 without its part label ("QUORIX").
std::string product_name(const GameState& g);

void restore_control_centre(GameState& g, bool reset, int screen = 1);

}  // namespace qx
