#include "game/signin.h"

namespace qx {

// The sign-in screens are not built yet: the game goes straight on.
void SIGNUP(GameState& g) {
    ProcScope scope(g, "SIGNUP");
}

}  // namespace qx
