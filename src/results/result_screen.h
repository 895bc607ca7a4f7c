// The wait that ends a result screen (the scoreboard, the top scores), in
// their final form or as a pull-down.
#pragma once

#include "support/menubar.h"
#include "support/ui.h"

namespace qx {

// The key that ends the screen of `self`, whether typed ahead or not: at the
// end of a game, Y and P typed together at "SEE SCORES (Y/N)?" print the
// final scoreboard. F1 shows the help screen and the wait goes on. The topic
// picker waits for its key so too.
int result_screen_key(Ui& ui, Caller self);

}  // namespace qx
