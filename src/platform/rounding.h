// Rounding to the nearest whole number, halves away from zero (as llround),
// without the maths library: the game needs nothing else from it, and
// loading it cost start-up time and memory.
#pragma once

#include <cstdint>

namespace qx::platform {

constexpr std::int64_t round_half_away(double v) {
    // The difference from the truncated value is exact for every double
    // that is not already whole.
    auto whole = static_cast<std::int64_t>(v);
    const double rest = v - static_cast<double>(whole);
    if (rest >= 0.5) ++whole;
    if (rest <= -0.5) --whole;
    return whole;
}

}  // namespace qx::platform
