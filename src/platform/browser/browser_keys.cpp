#include "platform/browser/browser_keys.h"

#include <array>
#include <utility>

#include "platform/keyboard.h"
#include "text/cp437.h"

namespace qx::platform {
namespace {

// The letter of a "KeyA".."KeyZ" place, 0 for any other: the letter the key
// has on a US keyboard, whatever the layout or Option on a Mac types there.
// Only for a press whose text is no letter of its own.
char place_letter(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<char>(code[3] - 'A' + 'a');
    return 0;
}

char ascii_letter(std::string_view key) {
    if (key.size() != 1) return 0;
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return 0;
}

// One character of text (the key of a printable press), or nullopt.
std::optional<char32_t> single_character(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (utf8.size() != len) return std::nullopt;
    char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (b & 0x3F);
    }
    return cp;
}

int key_of_text(char32_t cp) {
    if (cp < 128) return cp < 32 || cp == 127 ? key::Other : static_cast<int>(cp);
    const auto b = text::unicode_to_cp437(cp);
    return b && *b >= 32 && *b != 127 ? *b : key::Other;
}

constexpr std::array<std::pair<std::string_view, int>, 11> kNamed = {{
    {"F1", key::F1},
    {"ArrowUp", key::Up},
    {"ArrowDown", key::Down},
    {"ArrowLeft", key::Left},
    {"ArrowRight", key::Right},
    {"PageDown", key::PgDn},
    {"Delete", key::Del},
    {"Backspace", key::Backspace},
    {"Enter", key::Enter},
    {"Escape", key::Esc},
    {"Tab", 9},
}};

// Keys the game has no use for but a player may well press: they are keys
// all the same, as in the window.
constexpr std::array<std::string_view, 12> kOthers = {
    "Home",  "End",         "PageUp",     "Insert", "Clear",  "PrintScreen",
    "Pause", "ContextMenu", "ScrollLock", "Help",   "Cancel", "Unidentified"};

bool is_function_key(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
    for (char c : key.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::optional<int> key_from_page(const PageKey& p) {
    if (p.meta) return std::nullopt;
    const std::optional<char32_t> text = single_character(p.key);
    // Ctrl-\ is F1, as the terminal sends it.
    if (p.ctrl && !p.alt && (p.key == "\\" || p.code == "Backslash")) return key::F1;
    if (text) {
        // The right Alt of many layouts types a sign ("@" for AltGr-Q): the
        // sign is the key. Windows reports it as Ctrl and Alt together.
        if (p.altgraph) return key_of_text(*text);
        // Alt-O is the O of the layout, as in the window: a Dvorak O sits
        // where a US keyboard has its S.
        if (p.alt) {
            const char letter = ascii_letter(p.key) ? ascii_letter(p.key) : place_letter(p.code);
            if (letter) return alt_code(letter);
            return key::Other;  // Alt with a digit or a sign, as in a terminal
        }
        if (p.ctrl) {
            const char letter = ascii_letter(p.key) ? ascii_letter(p.key) : place_letter(p.code);
            if (letter) return letter - 'a' + 1;  // Ctrl-S is Left, as ever
            return std::nullopt;
        }
        return key_of_text(*text);
    }
    for (const auto& [name, k] : kNamed)
        if (p.key == name) return k;
    if (is_function_key(p.key)) return key::Other;
    for (std::string_view name : kOthers)
        if (p.key == name) return key::Other;
    // Shift, Control, Alt and the locks alone, dead keys, an input method.
    return std::nullopt;
}

std::optional<PageKey> parse_page_key(std::string_view fields) {
    constexpr char kSeparator = '\x1F';
    const std::size_t first = fields.find(kSeparator);
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = fields.find(kSeparator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    PageKey p;
    p.key = std::string(fields.substr(0, first));
    p.code = std::string(fields.substr(first + 1, second - first - 1));
    for (char c : fields.substr(second + 1)) {
        switch (c) {
            case 'a':
                p.alt = true;
                break;
            case 'c':
                p.ctrl = true;
                break;
            case 's':
                p.shift = true;
                break;
            case 'm':
                p.meta = true;
                break;
            case 'g':
                p.altgraph = true;
                break;
            default:
                break;
        }
    }
    return p;
}

}  // namespace qx::platform
