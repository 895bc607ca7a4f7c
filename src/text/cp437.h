// The PC screen's code page: every text the game stores, draws or compares is
// a string of CP437 bytes; only the terminal and the tools see Unicode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx::text {

namespace cp437_table {
// Glyphs of the PC screen, codes 0-31 and 127-255 (32-126 are ASCII).
inline constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

inline constexpr std::array<char32_t, 129> kHigh = {
    0x2302,  // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
}  // namespace cp437_table

constexpr char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 32) return cp437_table::kLow[byte];
    if (byte < 127) return byte;
    return cp437_table::kHigh[static_cast<std::size_t>(byte - 127)];
}
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// The UTF-8 bytes of one code point.
struct Utf8 {
    char bytes[4];
    std::uint8_t size;
};
constexpr Utf8 utf8_of(char32_t cp) {
    const auto byte = [](char32_t v) { return static_cast<char>(v); };
    if (cp < 0x80) return {{byte(cp)}, 1};
    if (cp < 0x800) return {{byte(0xC0 | (cp >> 6)), byte(0x80 | (cp & 0x3F))}, 2};
    if (cp < 0x10000)
        return {
            {byte(0xE0 | (cp >> 12)), byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F))},
            3};
    return {{byte(0xF0 | (cp >> 18)), byte(0x80 | ((cp >> 12) & 0x3F)),
             byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F))},
            4};
}
void append_utf8(std::string& out, char32_t code_point);

// The UTF-8 of every CP437 byte's glyph, worked out when the game is built.
inline constexpr std::array<Utf8, 256> kCp437Utf8 = [] {
    std::array<Utf8, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = utf8_of(cp437_to_unicode(static_cast<std::uint8_t>(b)));
    return t;
}();
std::string cp437_to_utf8(std::string_view bytes);

// The printable ASCII character nearest to a glyph, for a terminal that has
// nothing better: a letter without its accent, '+' for a corner or a
// crossing of lines, '-', '=' and '|' for lines, ':' and '#' for the shades
// and blocks; the glyph itself for ASCII, and a blank for 0.
char cp437_to_ascii(std::uint8_t byte);

struct Cp437Conversion {
    std::string bytes;                // the converted text, as far as it went
    std::optional<char32_t> missing;  // first code point CP437 lacks (or U+FFFD for bad UTF-8)
    std::size_t offset = 0;           // byte offset of that code point in the input
    bool invalid = false;             // the input is not UTF-8 there (missing is U+FFFD)
};
Cp437Conversion utf8_to_cp437(std::string_view utf8);

}  // namespace qx::text
