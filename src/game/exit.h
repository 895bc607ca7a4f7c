// The end of the program: the screen that says goodbye, where the game keeps
// its files and how to report a problem, after the settings are saved.
#pragma once

#include "game/state.h"

namespace qx {

// The exit screen: saves the settings and ends the program with `status`
// (kExitNoTable after the missing-file screen, which is a failed run for
// whatever started the game).
[[noreturn]] void exit_screen(GameState& g, int status = kExitOk);

}  // namespace qx
