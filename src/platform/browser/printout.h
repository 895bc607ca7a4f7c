// What the printer was sent, as a page offers it for download: the bytes
// as they went to the port, or the text a person reads on the paper.
#pragma once

#include <string>
#include <string_view>

namespace qx::platform {

// The printed text as UTF-8: the printers' control strings (the laser
// printer's ESC & ... and ESC ( ... sequences, the dot-matrix printer's
// ESC and one letter, with one parameter byte after ESC x and ESC t) and
// the other control bytes left out, CR LF as one line end, form feeds kept
// between pages, the PC's characters as their Unicode ones.
std::string printout_text(std::string_view raw);

}  // namespace qx::platform
