/*
 * Serves keys from two places: those the program pushed come first, then those from the input
 * source. Each kind of read turns its limit into a monotonic deadline, or none, and goes through
 * take(), which also remembers the last key.
 */
#include "platform/keyboard.h"

#include <cctype>
#include <cmath>

#include "platform/rounding.h"

namespace qx::platform {

int alt_code(char letter) {
    // PC scan codes of the letter keys, in keyboard order.
    static constexpr int scan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    const int c = std::tolower(static_cast<unsigned char>(letter));
    if (c < 'a' || c > 'z') return 0;
    // For example 'x' or 'X' is index 23, scan code 45, giving 301, which is key::AltX.
    return 256 + scan[c - 'a'];
}

void Keyboard::clear_typeahead() {
    queued_.clear();
    source_.drain();
}

void Keyboard::push(std::initializer_list<int> keys) {
    for (int k : keys) queued_.push_back(k);
}

int Keyboard::take(std::optional<std::int64_t> deadline_ms) {
    if (!queued_.empty()) {
        last_ = queued_.front();
        queued_.pop_front();
        return last_;
    }
    if (auto k = source_.next_key(deadline_ms)) {
        last_ = *k;
        return last_;
    }
    // A timeout leaves last_ at the previous key.
    return 0;
}

int Keyboard::wait(std::optional<double> seconds) {
    if (!seconds) return take(std::nullopt);
    const auto ms = static_cast<std::int64_t>(round_half_away(*seconds * 1000.0));
    return take(clock_.monotonic_ms() + ms);
}

int Keyboard::wait_until(std::int64_t deadline_ms) {
    return take(deadline_ms);
}

int Keyboard::inkey() {
    // A deadline of now has already come, so the source need not wait.
    return take(clock_.monotonic_ms());
}

}  // namespace qx::platform
