// The wait that ends a result screen (the scoreboard, the top scores), in
// their final form or as a pull-down.
#pragma once

#include "support/menubar.h"
#include "support/ui.h"

namespace qx {

// The key that ends the screen of `self`. The final form first empties the
// type-ahead: keys typed during the last question must not end it. F1 shows
// the help screen and the wait goes on.
int result_screen_key(Ui& ui, bool final_form, Caller self);

}  // namespace qx
