// Keys of a window as the game's key codes: what the PC keyboard gives,
// straight from SDL's key and text events.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qx::platform {

// A key press (SDL key code and modifier state) as a key of the game, or
// nullopt when the press types text (its text event brings the key) or is a
// modifier on its own.
std::optional<int> key_from_press(std::int32_t sdl_keycode, std::uint16_t sdl_mod);

// Ctrl-C: not a key but the interrupt, which ends the game (status 130) as
// it does in a terminal.
bool is_interrupt(std::int32_t sdl_keycode, std::uint16_t sdl_mod);

// Typed text (UTF-8) as keys: ASCII as itself, the letters of the PC code
// page as their CP437 code, anything else as key::Other.
std::vector<int> keys_from_text(std::string_view utf8);

}  // namespace qx::platform
