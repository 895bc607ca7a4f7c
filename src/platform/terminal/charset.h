// The character set of the locale the game runs under, as far as the
// terminal's glyphs and keys go. No locale is loaded where the name in the
// environment says its set (loading one took a tenth of the start-up).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qx::platform {

// The character set of LC_CTYPE as LC_ALL, LC_CTYPE and LANG give it:
// "UTF-8", "ISO-8859-1" ..., or "ANSI_X3.4-1968" (ASCII) for C and POSIX.
std::string locale_codeset();

bool is_utf8(std::string_view codeset);

// The byte of each CP437 glyph in `codeset`, for the glyphs that are not
// ASCII; 0 where the set has none, has it only as a control byte (below
// 0x20 or from 0x7F to 0x9F), or is not known at all.
std::array<unsigned char, 256> cp437_in_codeset(const std::string& codeset);

}  // namespace qx::platform
