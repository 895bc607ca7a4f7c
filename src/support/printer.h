// Printer control strings for the chosen printer type, and printing.
#pragma once

#include <functional>
#include <string_view>

#include "platform/platform.h"
#include "support/saved_settings.h"
#include "support/text_slots.h"

namespace qx {

// The printer types (_PTYPE), as the Options pull-down lists them.
namespace ptype {
inline constexpr int kLaser = 1;      // HP-compatible laser
inline constexpr int kDotMatrix = 2;  // Epson-compatible dot matrix, which centres by itself
inline constexpr int kGraphics = 3;   // any other, printing graphics characters
inline constexpr int kPlain = 4;      // any other, plain text: borders of "|" and "_"
inline constexpr int kCount = 4;
}  // namespace ptype

// The printer type in force, ptype::kLaser to ptype::kPlain. A saved type
// that is none of these (a hand-edited settings file) prints as
// ptype::kGraphics: the borders of "|" and "_" are ptype::kPlain's alone.
// `_PTYPE` itself keeps the value as read.
int printer_type(const SavedSettings& settings);

// Puts the control strings of the printer type in force in their slots
// (slot::kPrintEnd to slot::kGraphicsOff).
void set_up_printer(const SavedSettings& settings, TextSlots& texts);

// Prints the report (slot::kReport) to `port`: each line, word-wrapped at 70,
// after a line break, indented 4 and padded to 70; then a page eject.
void print_report(platform::Platform& io, TextSlots& texts, std::string_view port);

// Runs one print to `port` on behalf of the running procedure (its
// ProcScope). When the port's spool file cannot be opened or written, the top
// row shows "proc <name>, printer error" and "  Continue? "; after a key the print is
// abandoned and the game goes on with the screen, the printer margin, the
// line end (slot::kLineEnd) and the output switches as they were before the
// print. False when the print failed.
bool print_job(platform::Platform& io, TextSlots& texts, std::string_view port,
               const std::function<void()>& body);

}  // namespace qx
