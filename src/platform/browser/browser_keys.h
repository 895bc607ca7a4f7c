// Keys of a web page as the game's key codes, with the meanings they have in
// the window: what a KeyboardEvent says (its `key`, its `code` and the
// modifiers held) becomes what the PC keyboard would have given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qx::platform {

struct PageKey {
    std::string key;   // KeyboardEvent.key: "a", "é", "ArrowUp", "F1" ...
    std::string code;  // KeyboardEvent.code: the key's place, "KeyO", "Backslash" ...
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    bool meta = false;
    bool altgraph = false;  // getModifierState("AltGraph"): the right Alt typing a sign
};

// The game's key for a key press, or nullopt for a press that is no key of
// its own (a modifier, a dead key, an input method at work, anything with
// the Command or Windows key, which belongs to the browser).
std::optional<int> key_from_page(const PageKey& press);

// The fields of a press as the page hands them over: key, code and the
// modifier letters (a c s m g), separated by the byte 0x1F. Anything shorter
// is no press.
std::optional<PageKey> parse_page_key(std::string_view fields);

}  // namespace qx::platform
