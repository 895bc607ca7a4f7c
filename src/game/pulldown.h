// The menu bar's pull-downs on the game's own state (Options, Score, High
// Scores, eXit), the help screen, and the procedures the hot keys start.
#pragma once

#include "game/state.h"

namespace qx {

void options_pulldown(GameState& g, Caller caller);
void scoreboard_pulldown(GameState& g, Caller caller);
void top_scores_pulldown(GameState& g, Caller caller);
void exit_pulldown(GameState& g, Caller caller);
void help_screen(GameState& g, Caller caller);

// A procedure of the game that a hot key may start.
using GameProcedure = void (*)(GameState& g, Caller caller);
// The procedure behind each hot key's name; nullptr for HotProcedure::None.
GameProcedure hot_procedure(HotProcedure which);
// Fills the menu bar's procedures: each runs its hot_procedure on `g`. Only
// the game knows them all, so the screens that merely start one through the
// bar do not bring every pull-down with them.
void bind_hot_procedures(GameState& g);

}  // namespace qx
