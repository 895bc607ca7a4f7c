/*
 * Finds the name of the locale's character set from the environment and works out which single
 * bytes of a set stand for the CP437 glyphs. The name is cut out of the variable's text where
 * possible, and the C library is asked only when the text has no set in it. The glyph table is
 * built by converting each code point through iconv, with 0 for whatever does not fit.
 */
#include "platform/terminal/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>

#include "text/cp437.h"

namespace qx::platform {

namespace {
constexpr const char* kAscii = "ANSI_X3.4-1968";
}  // namespace

std::string locale_codeset() {
    std::string_view name;
    // The first variable that is not empty decides; an empty one counts as unset.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* v = std::getenv(variable); v && *v) {
            name = v;
            break;
        }
    if (name.empty() || name == "C" || name == "POSIX") return kAscii;
    // language_TERRITORY.set@modifier
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
        // For "de_DE.ISO-8859-1@euro" this leaves "ISO-8859-1"; without an '@' the length comes
        // out huge and substr stops at the end.
        const std::string_view set = name.substr(dot + 1, name.find('@', dot) - dot - 1);
        if (!set.empty()) return std::string(set);
    }
    // A name without its set ("de_DE", "en_US@euro"): the locale's own, where
    // it is installed, as the C library would take it.
    std::string set = kAscii;
    // The name is copied before the locale goes back to "C", as nl_langinfo's buffer may not
    // outlive the change.
    if (std::setlocale(LC_CTYPE, "") != nullptr) set = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return set;
}

bool is_utf8(std::string_view codeset) {
    // As the C library compares set names: case and punctuation aside.
    std::string letters;
    for (const char c : codeset) {
        if (c >= 'A' && c <= 'Z')
            letters += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            letters += c;
    }
    return letters == "utf8";
}

std::array<unsigned char, 256> cp437_in_codeset(const std::string& codeset) {
    std::array<unsigned char, 256> out{};
    // Naming the byte order matches the bytes laid out below and keeps a byte order mark out of
    // it.
    const iconv_t cd = iconv_open(codeset.c_str(), "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x20 && c < 0x7F) continue;
        const char32_t cp = text::cp437_to_unicode(static_cast<std::uint8_t>(c));
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                      static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        char converted[8];
        char* in_at = in;
        char* out_at = converted;
        std::size_t in_left = sizeof in, out_left = sizeof converted;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
        if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1))
            continue;
        const auto b = static_cast<unsigned char>(converted[0]);
        // In ISO-8859-1 glyph 0x82 (é) becomes 0xE9; in UTF-8 it takes two bytes, so its entry
        // stays 0.
        if (out_at - converted == 1 && b >= 0xA0) out[static_cast<std::size_t>(c)] = b;
    }
    iconv_close(cd);
    return out;
}

}  // namespace qx::platform
