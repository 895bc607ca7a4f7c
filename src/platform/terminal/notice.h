// What a terminal smaller than the game's 80 x 25 screen shows instead: the
// size notice while the game runs, and the text of the last screen once it
// has ended, so that the exit or error screen is not lost.
#pragma once

#include <string>
#include <vector>

#include "platform/screen.h"

namespace qx::platform {

// "Quorix needs a terminal of 80 x 25. This one is C x R: please make it
// larger.", wrapped to `cols` and cut to `rows` lines; a size ("80 x 25") is
// never split across lines.
std::vector<std::string> size_notice(int cols, int rows);

// True when a character of the code page is part of a text rather than a
// frame, a shade or another graphic.
bool is_text_glyph(std::uint8_t ch);

// True when some row from `first_row` down holds text.
bool text_from_row(const Screen& screen, int first_row);

// The texts of the screen, top to bottom: each row with its graphics
// blanked and outer blanks dropped, empty rows left out, wrapped to `width`
// columns. CP437 bytes.
std::vector<std::string> screen_text(const Screen& screen, int width);

// What is left on a terminal too small for the screen when the game ends:
// a line saying what the game needs, then the screen's text, wrapped to
// `cols`.
std::vector<std::string> last_screen_text(const Screen& screen, int cols);

}  // namespace qx::platform
