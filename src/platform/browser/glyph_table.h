// The 256 glyphs of the window, made when the web build is built: the
// console fonts are read by the build (make_glyph_table), not by the page.
#pragma once

#include "platform/glyphs/glyphs.h"

namespace qx::platform {

const GlyphSet& glyph_table();

}  // namespace qx::platform
