// Division as the game's arithmetic has it: dividing by zero is not a
// failure, it yields 0 and the program goes on (an accuracy with no attempts
// is 0, not an error screen).
#pragma once

namespace qx {

constexpr double divide(double dividend, double divisor) {
    return divisor == 0 ? 0.0 : dividend / divisor;
}

}  // namespace qx
