// Word wrapping shared by every text window, the printer and the question
// tools, so that what the checker measures is exactly what the screen shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx::text {

// CR LF ends a line; a longer line breaks at its last blank within `width`
// columns (the blank is dropped) or after exactly `width` characters when it
// has none; a tab advances to the next multiple of 4 columns; a final CR LF
// starts no further line. An empty text has no lines.
std::vector<std::string> wrap_lines(std::string_view text, int width);

}  // namespace qx::text
