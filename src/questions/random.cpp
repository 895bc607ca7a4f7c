#include "questions/random.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace qx {

int random_number(double& zs, int n) {
    // Every operation rounds to double on its own: the sequence saved in
    // QRX1.MEM must continue the same way on every build, so nothing here may
    // be fused or kept in wider registers.
    zs = zs * 997;
    zs = zs - std::floor(zs);
    return static_cast<int>(std::floor(zs * n + 1));
}

double seed_from_seconds(double seconds) {
    const double zs = seconds * 0.123456789;
    return zs - std::floor(zs);
}

bool poor_random_state(double zs) {
    // Below this the first draws are all 1 (and all Extra-Points questions).
    constexpr double kSmallest = 0x1p-20;
    if (!(zs >= kSmallest && zs < 1)) return true;
    // Every value below 1024 that is a multiple of 2^-43 is a double, so once
    // the state is m / 2^43 every step is exact: m becomes 997 m mod 2^43.
    // 997 is odd, so the power of two in m never changes, and with
    // m = odd * 2^j the states repeat after 2^(41 - j) steps (997 = 5 mod 8).
    // A state on a finer grid is rounded onto this one as soon as z * 997
    // reaches 512, usually within a step or two; the rounding can land on a
    // coarse point of the grid (a state next to (k + 0.5) / 997 becomes 0.5
    // for good), so the point reached is what counts, not the state itself.
    constexpr double kGrid = 0x1p43;
    double z = zs;
    for (int step = 0; step < 64 && z * kGrid != std::floor(z * kGrid); ++step)
        random_number(z, 100);
    if (z * kGrid != std::floor(z * kGrid)) return true;
    const auto m = static_cast<std::uint64_t>(z * kGrid);
    if (m == 0) return true;
    // A period of 2^20 draws and more is plenty; fewer counts as a short cycle.
    constexpr int kLeastFractionBits = 22;
    const int fraction_bits = 43 - std::countr_zero(m);
    return fraction_bits < kLeastFractionBits;
}

}  // namespace qx
