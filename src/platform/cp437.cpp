/*
 * Converts text between CP437 bytes, Unicode code points and UTF-8. Two constant tables give the
 * code point of a byte, and a map built from the upper one at first use gives the way back.
 * cp437_to_utf8 goes from byte to code point to UTF-8 and has a result for every byte.
 * utf8_to_cp437 decodes and checks one sequence at a time, looks up its byte, and stops at the
 * first character it cannot convert. Codes below 32 pass through both as themselves.
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace qx::platform {
namespace {

// Glyphs of the PC screen, codes 0-31 and 127-255 (32-126 are ASCII).
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by the byte less 127: byte 130 is at index 3, U+00E9. The order is the code page's own,
// so an entry moved or left out shifts the meaning of those after it.
constexpr std::array<char32_t, 129> kHigh = {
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

// The glyphs of kLow are not entered, so U+263A has no byte here although cp437_to_unicode(1)
// gives it. The map is a static local, built once, when a code point of 127 or more is first
// looked up.
const std::unordered_map<char32_t, std::uint8_t>& reverse_table() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        for (int b = 128; b < 256; ++b) t.emplace(kHigh[static_cast<std::size_t>(b - 127)], b);
        t.emplace(0x2302, 127);
        t.emplace(0x03B2, 225);  // beta shares its glyph with sharp s
        return t;
    }();
    return table;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 32) return kLow[byte];
    if (byte < 127) return byte;
    return kHigh[static_cast<std::size_t>(byte - 127)];
}

// Code points below 127 are their own byte, control codes included, so a line feed stays 10.
// U+007F is not found, since byte 127 stands for U+2302.
std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    if (cp < 127) return static_cast<std::uint8_t>(cp);
    const auto& table = reverse_table();
    if (auto it = table.find(cp); it != table.end()) return it->second;
    return std::nullopt;
}

// Each continuation byte carries six bits and the lead byte the rest: U+00E9 becomes C3 A9. The
// code point is not checked here, so it must be a valid one.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        // Control bytes pass through as text; only the screen shows their glyphs.
        if (b < 32)
            out += static_cast<char>(b);
        else
            append_utf8(out, cp437_to_unicode(b));
    }
    return out;
}

// On failure, bytes holds what was converted before offset, and the rest of the input is not
// looked at. The euro sign, good UTF-8 but not in CP437, gives missing U+20AC with invalid false;
// a stray 0x80 gives U+FFFD with invalid true.
Cp437Conversion utf8_to_cp437(std::string_view in) {
    Cp437Conversion r;
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t start = i;
        const auto lead = static_cast<unsigned char>(in[i]);
        char32_t cp = 0;
        // Continuation bytes still to come; -1 marks a broken sequence, and the loop below then
        // does not run.
        int extra = 0;
        if (lead < 0x80)
            cp = lead;
        else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else
            extra = -1;
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // Input that ends inside a character is caught here too, before in[i] is read.
            if (i >= in.size() || (static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                extra = -1;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(in[i]) & 0x3F);
        }
        // Only the shortest form of a code point is UTF-8: C0 AF is not "/".
        // Surrogates and code points above U+10FFFF are not characters.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // For C0 AF extra is 1 and cp 0x2F, below the 0x80 that two bytes must reach. ASCII has
        // extra 0 and skips the test.
        if (extra > 0 && (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            extra = -1;
        std::optional<std::uint8_t> b;
        if (extra >= 0) b = unicode_to_cp437(cp);
        if (!b) {
            r.missing = extra < 0 ? char32_t{0xFFFD} : cp;
            r.invalid = extra < 0;
            r.offset = start;
            return r;
        }
        r.bytes += static_cast<char>(*b);
    }
    return r;
}

}  // namespace qx::platform
