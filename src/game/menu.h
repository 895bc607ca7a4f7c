// The hot-key table and its two states (menu bar closed or a pull-down open).
#pragma once

#include <string_view>

#include "game/state.h"

namespace qx {

// Open true: the pull-down state, Left bound to `left`, Right to `right`.
// Open false: the normal bindings.
void KEYSET(GameState& g, std::string_view left, std::string_view right, bool open);

// The procedure a hot key may start, by name; nullptr for a name that has no
// procedure (yet), whose binding then does nothing.
HotProc find_procedure(std::string_view name);

// Runs the procedure bound to `key`, if any, for the waiting procedure
// `caller`; true when the key is bound (whether or not anything ran).
bool run_hot_key(GameState& g, int key, std::string_view caller, int line = 0,
                 std::string_view variable = {});

}  // namespace qx
