#include "game/control.h"

namespace qx {

// The control centre's turns are not built yet: it returns at once, and the
// main procedure ends the program through the exit screen.
void M(GameState& g) {
    ProcScope scope(g, "M");
}

}  // namespace qx
