#include "platform/window/window_keys.h"

// Key codes and modifier bits only: no SDL function is called here.
#include <SDL_keycode.h>

#include "platform/keyboard.h"
#include "text/cp437.h"

namespace qx::platform {

std::optional<int> key_from_press(std::int32_t sym, std::uint16_t mod) {
    const bool alt = mod & KMOD_ALT;
    const bool ctrl = mod & KMOD_CTRL;
    const bool printable = sym >= 32 && sym < 127;
    if (alt && printable) {
        if (sym >= 'a' && sym <= 'z') return alt_code(static_cast<char>(sym));
        return key::Other;  // Alt with a digit or a sign, as in a terminal
    }
    // The control keys as a terminal sends them, read as the terminal's keys
    // are: Ctrl-S is Left as ever, Ctrl-H a Backspace, Ctrl-J an Enter,
    // Ctrl-[ an Esc and Ctrl-\ the F1 it is in a terminal, and the digits
    // as xterm and VTE send them (Ctrl-3 Esc, Ctrl-4 F1, Ctrl-8 Backspace).
    // Ctrl-C is no key.
    if (ctrl && sym >= 'a' && sym <= 'z') {
        if (sym == 'c') return std::nullopt;
        if (sym == 'j') return key::Enter;
        return sym - 'a' + 1;
    }
    if (ctrl) {
        switch (sym) {
            case '[':
            case '3':
                return key::Esc;
            case '\\':
            case '4':
                return key::F1;
            case ']':
            case '5':
                return 29;
            case '6':
                return 30;
            case '7':
            case '/':
                return 31;
            case '8':
                return key::Backspace;
            case ' ':
            case '@':
            case '2':
                return key::Other;  // NUL, which the terminal reads as no key of use
            default:
                break;
        }
    }
    if (alt && sym == SDLK_TAB) return std::nullopt;  // on the way to another window
    if (printable) return std::nullopt;

    // The keypad's second meaning when Num Lock is off; with it on the
    // digits come as text.
    const bool num = mod & KMOD_NUM;
    switch (sym) {
        case SDLK_F1:
            return key::F1;
        case SDLK_UP:
            return key::Up;
        case SDLK_DOWN:
            return key::Down;
        case SDLK_LEFT:
            return key::Left;
        case SDLK_RIGHT:
            return key::Right;
        case SDLK_PAGEDOWN:
            return key::PgDn;
        case SDLK_DELETE:
            return key::Del;
        case SDLK_BACKSPACE:
            return key::Backspace;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return key::Enter;
        case SDLK_ESCAPE:
            return key::Esc;
        case SDLK_TAB:
            return 9;
        case SDLK_KP_8:
            return num ? std::nullopt : std::optional<int>(key::Up);
        case SDLK_KP_2:
            return num ? std::nullopt : std::optional<int>(key::Down);
        case SDLK_KP_4:
            return num ? std::nullopt : std::optional<int>(key::Left);
        case SDLK_KP_6:
            return num ? std::nullopt : std::optional<int>(key::Right);
        case SDLK_KP_3:
            return num ? std::nullopt : std::optional<int>(key::PgDn);
        case SDLK_KP_PERIOD:
            return num ? std::nullopt : std::optional<int>(key::Del);
        case SDLK_KP_0:
        case SDLK_KP_1:
        case SDLK_KP_5:
        case SDLK_KP_7:
        case SDLK_KP_9:
            return num ? std::nullopt : std::optional<int>(key::Other);
        case SDLK_KP_DIVIDE:
        case SDLK_KP_MULTIPLY:
        case SDLK_KP_MINUS:
        case SDLK_KP_PLUS:
            return std::nullopt;  // they type their sign
        default:
            break;
    }
    // Shift, Ctrl, Alt and the locks are no keys of their own, nor Print
    // Screen and Pause, which send nothing to a terminal; a letter of another
    // alphabet types its text.
    if (sym == SDLK_PRINTSCREEN || sym == SDLK_SCROLLLOCK || sym == SDLK_PAUSE) return std::nullopt;
    if ((sym >= SDLK_F1 && sym <= SDLK_F12) || (sym >= SDLK_PRINTSCREEN && sym <= SDLK_UP) ||
        (sym >= SDLK_F13 && sym <= SDLK_F24))
        return key::Other;
    return std::nullopt;
}

bool is_interrupt(std::int32_t sym, std::uint16_t mod) {
    return sym == 'c' && (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
}

std::vector<int> keys_from_text(std::string_view utf8) {
    std::vector<int> keys;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const text::Cp437Conversion c = text::utf8_to_cp437(utf8.substr(at, len));
        at += len;
        if (c.missing || c.bytes.size() != 1) {
            keys.push_back(key::Other);
            continue;
        }
        const auto b = static_cast<unsigned char>(c.bytes[0]);
        keys.push_back(b < 32 || b == 127 ? key::Other : b);
    }
    return keys;
}

}  // namespace qx::platform
