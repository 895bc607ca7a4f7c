// The menu bar's own pull-downs (Options, eXit), the closing of the bar and
// the help screen.
#pragma once

#include <string_view>

#include "game/state.h"

namespace qx {

void options_pulldown(GameState& g, Caller caller);
void exit_pulldown(GameState& g, Caller caller);
void close_menu_bar(GameState& g, Caller caller);
void help_screen(GameState& g, Caller caller);

}  // namespace qx
