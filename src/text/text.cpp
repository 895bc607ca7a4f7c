/*
 * Trims, pads and capitalises CP437 strings, counting one byte as one character and code 32 as the
 * only blank.
 */
#include "text/text.h"

namespace qx::text {

std::string strip_blanks(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::string_view without_trailing_blanks(std::string_view s) {
    const std::size_t end = s.find_last_not_of(' ');
    // The result points into the caller's bytes and must not outlive them.
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = upper(c);
    return u;
}

std::string padded(std::string_view s, std::size_t width) {
    std::string p(s.substr(0, width));
    p.resize(width, ' ');
    return p;
}

std::string right_aligned(std::string_view s, std::size_t width) {
    std::string r(s);
    // Without this test the unsigned difference would wrap round for a text wider than the field.
    if (r.size() < width) r.insert(0, width - r.size(), ' ');
    return r;
}

std::string right_aligned(long long n, std::size_t width) {
    return right_aligned(std::to_string(n), width);
}

}  // namespace qx::text
