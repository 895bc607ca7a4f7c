/*
 * Applies the repeating key to a copy of the text, byte by byte.
 */
#include "questions/scramble.h"

#include "build_config.h"

namespace qx {

std::string descramble(std::string_view text) {
    return descramble(text, build::kTableKey);
}

std::string descramble(std::string_view text, std::string_view key) {
    key = key.substr(0, key.find('\0'));
    std::string out(text);
    // Returning here keeps the remainder below from dividing by zero.
    if (key.empty()) return out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

}  // namespace qx
