// The system's console fonts, which the glyphs are made from: the window
// reads them when it opens, the web build when the page is built.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/glyphs/glyphs.h"

namespace qx::platform {

// Where the console fonts are looked for, best first.
std::vector<std::string> console_font_paths();
// A console font file, compressed or not; nullopt when it cannot be read or
// is no 8 x 16 font with a Unicode table (zlib is loaded for it).
std::optional<ConsoleFont> read_console_font(const std::string& path);
// Why no console font could be read, for the player: zlib, which the
// compressed fonts need, is missing, or there is no font.
std::string why_no_console_font();

}  // namespace qx::platform
