#include "platform/browser/browser_keys.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace qx::platform {
namespace {

// A press as the page reports it: key, code and the modifier letters.
PageKey press(std::string key, std::string code, std::string_view mods = "") {
    PageKey p{std::move(key), std::move(code)};
    p.alt = mods.find('a') != std::string_view::npos;
    p.ctrl = mods.find('c') != std::string_view::npos;
    p.shift = mods.find('s') != std::string_view::npos;
    p.meta = mods.find('m') != std::string_view::npos;
    p.altgraph = mods.find('g') != std::string_view::npos;
    return p;
}

TEST(BrowserKeys, PressesMeanWhatTheyMeanInTheWindow) {
    struct Case {
        PageKey press;
        std::optional<int> key;
    };
    const Case cases[] = {
        {press("F1", "F1"), key::F1},
        {press("F1", "F1", "s"), key::F1},
        {press("\\", "Backslash", "c"), key::F1},  // Ctrl-\, as a terminal sends it
        {press("o", "KeyO", "a"), key::AltO},
        {press("S", "KeyS", "as"), key::AltS},
        {press("h", "KeyH", "a"), key::AltH},
        {press("x", "KeyX", "a"), key::AltX},
        // The layout's letter, as in the window: Dvorak's O and S sit where
        // a US keyboard has S and semicolon.
        {press("o", "KeyS", "a"), key::AltO},
        {press("s", "Semicolon", "a"), key::AltS},
        // Option-O on a Mac types "ø", a Russian layout "щ": the key's place
        // names the letter.
        {press("\xC3\xB8", "KeyO", "a"), key::AltO},
        {press("\xD1\x89", "KeyO", "a"), key::AltO},
        {press("1", "Digit1", "a"), key::Other},
        {press("ArrowUp", "ArrowUp"), key::Up},
        {press("ArrowDown", "Numpad2"), key::Down},  // the keypad without Num Lock
        {press("ArrowLeft", "ArrowLeft"), key::Left},
        {press("ArrowRight", "ArrowRight"), key::Right},
        {press("PageDown", "PageDown"), key::PgDn},
        {press("Delete", "NumpadDecimal"), key::Del},
        {press("Backspace", "Backspace"), key::Backspace},
        {press("Enter", "NumpadEnter"), key::Enter},
        {press("Escape", "Escape"), key::Esc},
        {press("Tab", "Tab"), 9},
        {press("s", "KeyS", "c"), 19},  // Ctrl-S moves left, as ever
        {press("c", "KeyC", "c"), 3},   // Ctrl-C is PgDn, not a copy
        {press("F2", "F2"), key::Other},
        {press("F12", "F12"), key::Other},
        {press("Home", "Home"), key::Other},
        {press("Clear", "Numpad5"), key::Other},
        // Text as typed, the code page's letters as their CP437 code.
        {press("a", "KeyA"), 'a'},
        {press("Z", "KeyZ", "s"), 'Z'},
        {press(" ", "Space"), ' '},
        {press("5", "Numpad5"), '5'},
        {press("\xC3\xA9", "Digit2"), 0x82},               // é on a French keyboard
        {press("\xE2\x82\xAC", "KeyE", "g"), key::Other},  // AltGr-E types a sign CP437 lacks
        {press("@", "KeyQ", "acg"), '@'},                  // AltGr on Windows: Ctrl and Alt as well
        {press("\xE2\x8C\x82", "KeyX"), key::Other},       // ⌂ is code 127, no key
        // No keys of their own: modifiers alone, dead keys, the system's keys.
        {press("Shift", "ShiftLeft", "s"), std::nullopt},
        {press("Alt", "AltLeft", "a"), std::nullopt},
        {press("CapsLock", "CapsLock"), std::nullopt},
        {press("Dead", "BracketLeft"), std::nullopt},
        {press("r", "KeyR", "m"), std::nullopt},
        {press("1", "Digit1", "c"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_from_page(c.press), c.key)
            << "key " << c.press.key << " code " << c.press.code << (c.press.alt ? " alt" : "")
            << (c.press.ctrl ? " ctrl" : "") << (c.press.altgraph ? " altgraph" : "");
}

TEST(BrowserKeys, FieldsAsThePageSendsThem) {
    const auto p = parse_page_key("o\037KeyO\037as");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->key, "o");
    EXPECT_EQ(p->code, "KeyO");
    EXPECT_TRUE(p->alt && p->shift);
    EXPECT_FALSE(p->ctrl || p->meta || p->altgraph);
    // An empty key field is a press of nothing the game knows, not an error.
    const auto empty = parse_page_key("\x1F\x1F");
    ASSERT_TRUE(empty);
    EXPECT_EQ(key_from_page(*empty), std::nullopt);
    EXPECT_FALSE(parse_page_key("a\x1FKeyA"));
    EXPECT_FALSE(parse_page_key(""));
}

}  // namespace
}  // namespace qx::platform
