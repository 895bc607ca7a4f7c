// What the game's own screens tell the player about where it keeps its files
// and where to read more (the exit screen and the help screen). They are the
// installed program's answers unless the program's entry gives others: the
// web page keeps its files in the browser's storage and has no manual page.
#pragma once

#include <array>
#include <string_view>

#include "text/text.h"

namespace qx {

struct Signposts {
    // The exit screen's second line, after "Quorix keeps QRX1.MEM, the
    // settings and top four, in".
    std::string_view files_folder = "its folder: where it starts, or ~/.local/share/quorix.";
    // The exit screen's line about the manual; none when empty.
    std::string_view manual = "Help: man quorix";
    // The help screen's last two lines, after "Found a problem or a wrong
    // answer? Please report it on the".
    std::array<std::string_view, 2> reporting = {
        "Quorix project's issue tracker, with ERROR.LOG from the game's",
        "folder if there is one. The manual: man quorix."};
};

// The widths the two screens have for them: the exit screen's box holds 54
// columns, the help screen's lines are centred in 80.
constexpr bool fits_the_screens(const Signposts& s) {
    return s.files_folder.size() <= 54 && s.manual.size() <= 54 && text::all_fit(s.reporting, 80);
}

static_assert(fits_the_screens(Signposts{}));

}  // namespace qx
