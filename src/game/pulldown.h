// The menu bar's own pull-downs (Options, eXit), the closing of the bar and
// the help screen.
#pragma once

#include <string_view>

#include "game/state.h"

namespace qx {

void SMENU(GameState& g, std::string_view caller, int line = 0, std::string_view variable = {});
void X1(GameState& g, std::string_view caller, int line = 0, std::string_view variable = {});
void ESC(GameState& g, std::string_view caller);
void HELP(GameState& g, std::string_view caller, int line = 0, std::string_view variable = {});

}  // namespace qx
