// The PC screen's code page: every text the game stores, draws or compares is
// a string of CP437 bytes; only the terminal and the tools see Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::platform {

char32_t cp437_to_unicode(std::uint8_t byte);
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

void append_utf8(std::string& out, char32_t code_point);
std::string cp437_to_utf8(std::string_view bytes);

struct Cp437Conversion {
    std::string bytes;                // the converted text, as far as it went
    std::optional<char32_t> missing;  // first code point CP437 lacks (or U+FFFD for bad UTF-8)
    std::size_t offset = 0;           // byte offset of that code point in the input
    bool invalid = false;             // the input is not UTF-8 there (missing is U+FFFD)
};
Cp437Conversion utf8_to_cp437(std::string_view utf8);

}  // namespace qx::platform
