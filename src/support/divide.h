// Division as the game's arithmetic has it: dividing by zero is not a
// failure, it yields 0 and the program goes on (an accuracy with no attempts
// is 0, not an error screen). Whole numbers divide as whole numbers, the
// quotient truncated towards zero.
#pragma once

#include <concepts>
#include <type_traits>

namespace qx {

constexpr double divide(double dividend, double divisor) {
    return divisor == 0 ? 0.0 : dividend / divisor;
}

template <std::integral A, std::integral B>
constexpr std::common_type_t<A, B> divide(A dividend, B divisor) {
    using T = std::common_type_t<A, B>;
    return divisor == 0 ? T{0} : static_cast<T>(dividend) / static_cast<T>(divisor);
}

}  // namespace qx
