/*
 * Converts text between code page 437 and UTF-8, and reduces code page bytes to plain ASCII
 * look-alikes. Going to UTF-8 is a table lookup per byte; coming back, utf8_to_cp437 decodes and
 * checks each sequence, then asks unicode_to_cp437, which searches a reverse map built on first
 * use. Conversion back stops at the first character it cannot place and reports where that was.
 */
#include "text/cp437.h"

#include <array>
#include <unordered_map>

namespace qx::text {
namespace {

const std::unordered_map<char32_t, std::uint8_t>& reverse_table() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        // kHigh starts at byte 127, hence the offset; 127 itself is added by hand below.
        for (int b = 128; b < 256; ++b)
            t.emplace(cp437_table::kHigh[static_cast<std::size_t>(b - 127)], b);
        t.emplace(0x2302, 127);
        t.emplace(0x03B2, 225);  // beta shares its glyph with sharp s
        return t;
    }();
    return table;
}

// Codes 0-31, then 127-255, in the order of the code page.
constexpr std::string_view kAsciiLow = " oo****oooooodd*><|!PS-|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "^"                                         // 127
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"          // 128-159: letters and currencies
    "aiounNao?--//!<>"                          // 160-175
    ":##"                                       // 176-178: shades
    "|++++++|+++++++++-++++++++=+++++++++++++"  // 179-218: lines
    "#####"                                     // 219-223: blocks
    "aBGpSsutFOOd8fen"                          // 224-239
    "=+><()/~o..vn2# ";                         // 240-255
// The lengths keep the lookups in cp437_to_ascii in bounds: 32 low codes, and 255 - 127 + 1 = 129
// high ones. Byte 176, for example, reads index 49, the ":" that begins the shades.
static_assert(kAsciiLow.size() == 32 && kAsciiHigh.size() == 129);

}  // namespace

char cp437_to_ascii(std::uint8_t byte) {
    if (byte < 32) return byte == 0 ? ' ' : kAsciiLow[byte];
    if (byte < 127) return static_cast<char>(byte);
    return kAsciiHigh[static_cast<std::size_t>(byte - 127)];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t cp) {
    // The limit is 127 and not 128 because byte 127 stands for U+2302, so U+007F must not pass
    // through as itself.
    if (cp < 127) return static_cast<std::uint8_t>(cp);
    const auto& table = reverse_table();
    if (auto it = table.find(cp); it != table.end()) return it->second;
    return std::nullopt;
}

void append_utf8(std::string& out, char32_t cp) {
    const Utf8 u = utf8_of(cp);
    out.append(u.bytes, u.size);
}

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        // Control bytes pass through as text; only the screen shows their glyphs.
        if (b < 32)
            out += static_cast<char>(b);
        else
            out.append(kCp437Utf8[b].bytes, kCp437Utf8[b].size);
    }
    return out;
}

Cp437Conversion utf8_to_cp437(std::string_view in) {
    Cp437Conversion r;
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t start = i;
        const auto lead = static_cast<unsigned char>(in[i]);
        char32_t cp = 0;
        // The number of continuation bytes still to read; -1 marks a malformed sequence from here
        // on.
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
        // Each continuation byte adds six bits: E2 8C 82 starts as 2, becomes 0x8C, then 0x2302,
        // which maps to byte 127. The end of the input is tested before the byte is read, so a
        // cut-off sequence counts as malformed.
        for (int k = 0; k < extra; ++k, ++i) {
            if (i >= in.size() || (static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                extra = -1;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(in[i]) & 0x3F);
        }
        // Only the shortest form of a code point is UTF-8: C0 AF is not "/".
        // Surrogates and code points above U+10FFFF are not characters.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // extra > 0 comes first because it also guards the index into kLeast, which -1 would
        // overrun.
        if (extra > 0 && (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            extra = -1;
        std::optional<std::uint8_t> b;
        if (extra >= 0) b = unicode_to_cp437(cp);
        // Two failures meet here: malformed input reports U+FFFD with invalid set, a valid
        // character outside the code page reports itself. Either way r.bytes keeps what was
        // converted before, and offset points at the lead byte.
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

}  // namespace qx::text
