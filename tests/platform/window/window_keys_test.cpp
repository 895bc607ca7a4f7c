#include "platform/window/window_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace qx::platform {
namespace {

TEST(WindowKeys, PressesAsTheGamesCodes) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        std::optional<int> key;
    };
    const Case cases[] = {
        {SDLK_F1, KMOD_NONE, key::F1},
        {SDLK_o, KMOD_LALT, key::AltO},
        {SDLK_s, KMOD_RALT, key::AltS},
        {SDLK_h, KMOD_LALT | KMOD_CAPS, key::AltH},
        {SDLK_x, KMOD_LALT, key::AltX},
        {SDLK_1, KMOD_LALT, key::Other},
        {SDLK_UP, KMOD_NONE, key::Up},
        {SDLK_DOWN, KMOD_NONE, key::Down},
        {SDLK_LEFT, KMOD_NONE, key::Left},
        {SDLK_RIGHT, KMOD_NONE, key::Right},
        {SDLK_PAGEDOWN, KMOD_NONE, key::PgDn},
        {SDLK_DELETE, KMOD_NONE, key::Del},
        {SDLK_BACKSPACE, KMOD_NONE, key::Backspace},
        {SDLK_RETURN, KMOD_NONE, key::Enter},
        {SDLK_KP_ENTER, KMOD_NUM, key::Enter},
        {SDLK_ESCAPE, KMOD_NONE, key::Esc},
        {SDLK_s, KMOD_LCTRL, 19},  // Ctrl-S moves left, as in a terminal
        // The other control keys mean what they mean in a terminal.
        {SDLK_BACKSLASH, KMOD_RCTRL, key::F1},
        {SDLK_LEFTBRACKET, KMOD_LCTRL, key::Esc},
        {SDLK_RIGHTBRACKET, KMOD_LCTRL, 29},
        {SDLK_h, KMOD_LCTRL, key::Backspace},
        {SDLK_j, KMOD_LCTRL, key::Enter},
        {SDLK_m, KMOD_LCTRL, key::Enter},
        {SDLK_SPACE, KMOD_LCTRL, key::Other},
        {SDLK_3, KMOD_LCTRL, key::Esc},
        {SDLK_4, KMOD_LCTRL, key::F1},
        {SDLK_8, KMOD_LCTRL, key::Backspace},
        {SDLK_c, KMOD_LCTRL, std::nullopt},  // the interrupt
        {SDLK_F2, KMOD_NONE, key::Other},
        {SDLK_HOME, KMOD_NONE, key::Other},
        // Keys that type text come with their text event instead.
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_a, KMOD_LSHIFT, std::nullopt},
        {SDLK_5, KMOD_NONE, std::nullopt},
        {SDLK_KP_8, KMOD_NUM, std::nullopt},
        {SDLK_KP_MINUS, KMOD_NONE, std::nullopt},
        // The keypad without Num Lock moves.
        {SDLK_KP_8, KMOD_NONE, key::Up},
        {SDLK_KP_2, KMOD_NONE, key::Down},
        {SDLK_KP_3, KMOD_NONE, key::PgDn},
        {SDLK_KP_PERIOD, KMOD_NONE, key::Del},
        // Modifiers alone are no keys.
        {SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
        {SDLK_LALT, KMOD_LALT, std::nullopt},
        {SDLK_CAPSLOCK, KMOD_NONE, std::nullopt},
        {SDLK_SCROLLLOCK, KMOD_NONE, std::nullopt},
        {SDLK_PAUSE, KMOD_NONE, std::nullopt},
        {SDLK_PRINTSCREEN, KMOD_NONE, std::nullopt},
        // Alt-Tab goes to another window.
        {SDLK_TAB, KMOD_LALT, std::nullopt},
        {SDLK_TAB, KMOD_NONE, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_from_press(c.sym, c.mod), c.key) << "key " << c.sym << " mod " << c.mod;
}

TEST(WindowKeys, CtrlCIsTheInterrupt) {
    EXPECT_TRUE(is_interrupt(SDLK_c, KMOD_LCTRL));
    EXPECT_TRUE(is_interrupt(SDLK_c, KMOD_RCTRL | KMOD_CAPS));
    EXPECT_FALSE(is_interrupt(SDLK_c, KMOD_NONE));
    EXPECT_FALSE(is_interrupt(SDLK_c, KMOD_LCTRL | KMOD_LALT));
    EXPECT_FALSE(is_interrupt(SDLK_x, KMOD_LCTRL));
}

TEST(WindowKeys, TextAsTyped) {
    EXPECT_EQ(keys_from_text("aZ5 ?"), (std::vector<int>{'a', 'Z', '5', ' ', '?'}));
    // Letters of the code page as their CP437 code, others as a key of no use.
    EXPECT_EQ(keys_from_text("\xC3\xA9\xC3\x9C"), (std::vector<int>{0x82, 0x9A}));
    EXPECT_EQ(keys_from_text("\xE2\x82\xAC"), (std::vector<int>{key::Other}));  // euro sign
    EXPECT_EQ(keys_from_text("\xC3"), (std::vector<int>{key::Other}));          // cut short
}

}  // namespace
}  // namespace qx::platform
