// The achievement certificates at the end of a game.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "results/players.h"
#include "support/saved_settings.h"
#include "support/text_slots.h"
#include "support/ui.h"

namespace qx {

// One certificate per player, player 1 first, each shown until a key and
// printed on P.
void certificates(Ui& ui, const Players& players, const SavedSettings& settings);

// Appends the centred screen line (centring blanks, the text, CR LF) to the
// report (slot::kReport) and returns the print line: the left margin, the
// same centring blanks except on ptype::kDotMatrix (which centres by
// itself), the text.
std::string certificate_line(TextSlots& texts, int printer_type, std::string_view text);

// n with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 21st ...
std::string ordinal_suffix(int n);

// Builds player p's certificate, dated by `clock`: the screen text in the
// report (slot::kReport), the print text in slot::kWork. Meanwhile the line
// end (slot::kLineEnd) is the printer's line break, which certificates sets
// back.
void build_certificate(TextSlots& texts, const Players& players, const SavedSettings& settings,
                       platform::Clock& clock, int p);

}  // namespace qx
