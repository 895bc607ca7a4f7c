// The program-wide state of the game, created once by the main procedure
// and handed by reference to every procedure: its own text slots, colour
// table, flags and saved settings, and the parts other owners keep (the
// player arrays, the control centre's variables, the menu bar's state, what
// BOX remembers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/dbf.h"
#include "formats/mem.h"
#include "game/control.h"
#include "game/menubar.h"
#include "platform/platform.h"
#include "questions/draw_index.h"
#include "results/players.h"
#include "support/array1.h"
#include "support/display.h"
#include "support/errors.h"
#include "support/saved_settings.h"

namespace qx {

// The text slots of texts, at their numbers.
namespace slot {
inline constexpr int kWork = 1;           // the question block, the certificate being built
inline constexpr int kLineEnd = 2;        // CR LF; wider while a certificate prints
inline constexpr int kBlankLine = 3;      // a line end and an empty line
inline constexpr int kReport = 4;         // the typed answer; the text print_report prints
inline constexpr int kControlCentre = 5;  // the plain control-centre screen
inline constexpr int kLastPick = 6;       // the screen as the topic picker last left it
inline constexpr int kContinue = 7;       // "PRESS <ENTER> TO CONTINUE"
inline constexpr int kTitle = 8;          // "QUORIX Part 1"
inline constexpr int kVersion = 9;        // the version number
inline constexpr int kPrintPrompt = 10;   // "Press <P> to Print"
// The printer control strings that set_up_printer fills, in this order.
inline constexpr int kPrintEnd = 11;
inline constexpr int kItalicOn = 12;
inline constexpr int kItalicOff = 13;
inline constexpr int kPrintStart = 14;
inline constexpr int kHeadingOn = 15;
inline constexpr int kHeadingOff = 16;
inline constexpr int kNormalPitch = 17;
inline constexpr int kHeadingPitch = 18;
inline constexpr int kBodyEmphasis = 19;
inline constexpr int kGraphicsOn = 20;
inline constexpr int kGraphicsOff = 21;
inline constexpr int kBorderLine = 22;   // a printed certificate's side borders
inline constexpr int kExtraBanner = 23;  // "E X T R A !"
inline constexpr int kCount = 23;
}  // namespace slot

class GameState {
  public:
    explicit GameState(platform::Platform io);

    platform::Platform io;
    platform::Screen& screen;
    platform::Keyboard& keyboard;
    Display display;

    // Flags and values of the main procedure.
    bool game_over = false;
    int player_count = 1;

    SavedSettings mem;

    Array1<std::string, slot::kCount> texts{"MEMVAR"};
    // The topic boxes' first caption lines and the scoreboard's "TOTAL:".
    Array1<std::string, kCellsPerPlayer> topic_captions{"CATEGORY"};

    Players players;
    Control control;
    MenuBar bar;

    // A sign-in is running: no game is in progress, so none can be ended.
    bool signing_in = false;

    // The question table, open under the alias table for the whole run.
    std::optional<platform::DbfTable> table;
    // Where the draw finds the questions of table (see draw_question).
    DrawIndex draw_index;
    // Where the command line said the table may be ("" for nowhere).
    std::string table_location;
};

}  // namespace qx
