// The achievement certificates at the end of a game.
#pragma once

#include <string>
#include <string_view>

#include "game/state.h"

namespace qx {

// One certificate per player, player 1 first, each shown until a key and
// printed on P.
void certificates(GameState& g);

// Appends the centred screen line (centring blanks, the text, CR LF) to
// slot 4 and returns the print line: the left margin, the same centring
// blanks except on printer type 2 (which centres by itself), the text.
std::string spaced_capitals(GameState& g, std::string_view text);

// n with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 21st ...
std::string ordinal_suffix(int n);

// Builds player p's certificate: the screen text in slot 4, the print text in
// slot 1 (slot 2 holds the printer's line break meanwhile; CERT sets it back).
void build_certificate(GameState& g, int p);

}  // namespace qx
