// The main procedure: start-up in its fixed order, then the control centre.
#pragma once

#include <string>
#include <vector>

#include "game/state.h"

namespace qx {

struct CommandLine {
    bool mono = false;     // MONO was given
    std::string location;  // put in front of "QRX1.DAT" when it is not here
};
// At most the first two words count.
CommandLine parse_command_line(const std::vector<std::string>& words);

// Runs the program to its end; returns the exit status.
int run(GameState& g, const std::vector<std::string>& words);

// The start-up state as the main procedure builds it before it opens the
// question table: printer margin, hot keys and their procedures, the saved
// settings (their defaults, then QRX1.MEM when `saved_settings`), text
// slots and flags, printer control strings, colour table, topic captions and
// empty player arrays. The display settings (colour column, cursor) are the
// caller's.
void prepare(GameState& g, bool saved_settings);

// The program's entry; ends only by throwing ProgramExit (or a Failure,
// which run() hands to the error handling).
void run_game(GameState& g, const std::vector<std::string>& words);

// The missing-file screen; ends the program through exit_screen.
[[noreturn]] void missing_table_screen(GameState& g, const std::string& file);

// Paints the control centre (it stays empty of players until the turn shows them).
void paint_control_centre(GameState& g);

}  // namespace qx
