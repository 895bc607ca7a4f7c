// The text rules every layer shares, the platform's included: texts are CP437
// bytes, and blanks are only the blank (code 32).
//
// Upper case is a-z made A-Z. A name typed into a field takes, beyond that,
// the capitals the code page has for its own small letters (the keyboard
// delivers them as their CP437 byte); texts that are compared (answers,
// field names, words of the command line) keep every other byte as it is,
// and no answer holds such a letter: a player could not type it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qx::text {

// The line end of every text the game writes or shows as lines: the report,
// the certificate, ERROR.LOG and the question window.
inline constexpr std::string_view kCrLf = "\r\n";
// A line end and an empty line after it.
inline constexpr std::string_view kBlankLine = "\r\n\r\n";
static_assert(kBlankLine.substr(0, 2) == kCrLf && kBlankLine.substr(2) == kCrLf);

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

// The letters of the code page that a typed field takes beyond plain ASCII:
// Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü, á í ó ú ñ Ñ, and ß.
constexpr bool is_code_page_letter(int byte) {
    return (byte >= 128 && byte <= 154) || (byte >= 160 && byte <= 165) || byte == 225;
}
// What a typed field takes: printable ASCII and the code page's letters.
constexpr bool is_field_character(int key) {
    return (key >= 32 && key <= 126) || is_code_page_letter(key);
}
// The capital a name takes for a typed key: A-Z for a-z, and the code page's
// own capital for ü é ä å ç æ ö ñ; every other key stays as typed.
constexpr int name_upper(int key) {
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    switch (key) {
        case 129:
            return 154;  // ü
        case 130:
            return 144;  // é
        case 132:
            return 142;  // ä
        case 134:
            return 143;  // å
        case 135:
            return 128;  // ç
        case 145:
            return 146;  // æ
        case 148:
            return 153;  // ö
        case 164:
            return 165;  // ñ
        default:
            return key;
    }
}
// Blanks added or the text cut, to exactly `width` characters.
std::string padded(std::string_view s, std::size_t width);
// Blanks put in front, to `width` characters (a wider text stands whole).
std::string right_aligned(std::string_view s, std::size_t width);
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
