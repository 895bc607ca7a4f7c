// Printer control strings for the chosen printer type, and printing.
#pragma once

#include <functional>

#include "game/state.h"

namespace qx {

// The printer type in force, 1-4. A saved type that is none of these (a
// hand-edited settings file) prints as type 4, plain text with "|" and "_"
// borders; `_PTYPE` itself keeps the value as read.
int printer_type(const GameState& g);

// Fills slots 11-21 for the printer type in force.
void set_up_printer(GameState& g);

// Prints the text of slot 4 on the printer channel: each line, word-wrapped
// at 70, after a line break, indented 4 and padded to 70; then a page eject.
void print_report(GameState& g);

// Runs one print on behalf of the procedure `proc`. When the port's spool
// file cannot be opened or written, the top row shows "proc <name>, printer
// error" and "  Continue? "; after a key the print is abandoned and the game
// goes on with the screen, the printer margin, slot 2 and the output
// switches as they were before the print. False when the print failed.
bool print_job(GameState& g, const char* proc, const std::function<void()>& body);

}  // namespace qx
