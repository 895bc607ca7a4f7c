// The text rules every layer shares, the platform's included: texts are CP437
// bytes, blanks are only the blank (code 32), and upper case is the ASCII
// letters' (the code page's other letters stay as they are).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::text {

// Blanks removed from both ends.
std::string strip_blanks(std::string_view s);
// Blanks removed from the end: texts compare so, as whole texts that ignore
// trailing blanks.
std::string_view without_trailing_blanks(std::string_view s);
// a-z as A-Z.
constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upper(std::string_view s);
// Blanks added or the text cut, to exactly `width` characters.
std::string padded(std::string_view s, std::size_t width);
// A number right-aligned in `width` characters (a wider number stands whole).
std::string right_aligned(long long n, std::size_t width);

// Every line at most `width` characters: for fixed texts laid out in a box.
constexpr bool all_fit(const auto& lines, std::size_t width) {
    for (std::string_view l : lines)
        if (l.size() > width) return false;
    return true;
}

// A yes/no question reads one key: Y or y is yes, every other key no.
constexpr bool is_yes(int key) {
    return key == 'Y' || key == 'y';
}

}  // namespace qx::text
