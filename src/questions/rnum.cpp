#include "questions/rnum.h"

#include <cmath>

#include "game/state.h"

namespace qx {

int rnum_step(double& zs, int n) {
    // Every operation rounds to double on its own: the sequence saved in
    // QRX1.MEM must continue the same way on every build, so nothing here may
    // be fused or kept in wider registers.
    zs = zs * 997;
    zs = zs - std::floor(zs);
    return static_cast<int>(std::floor(zs * n + 1));
}

int RNUM(GameState& g, int n) {
    return rnum_step(g.mem.ZS, n);
}

}  // namespace qx
