// Small text helpers the result screens share.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "questions/question.h"

namespace qx::results {

inline std::string trimmed(std::string_view s) {
    return strip_blanks(s);
}

// Blanks added or the text cut, to exactly `width` characters.
inline std::string padded(std::string_view s, std::size_t width) {
    std::string p(s.substr(0, std::min(s.size(), width)));
    p.resize(width, ' ');
    return p;
}

// A number right-aligned in `width` characters (wider numbers stand whole).
inline std::string right(long long n, std::size_t width = 3) {
    std::string s = std::to_string(n);
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

inline std::string upper(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    return u;
}

inline bool is_yes(int key) {
    return key == 'Y' || key == 'y';
}

}  // namespace qx::results
