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

#include "game/control.h"
#include "game/menubar.h"
#include "platform/dbf.h"
#include "platform/platform.h"
#include "questions/draw_index.h"
#include "results/players.h"
#include "support/array1.h"
#include "support/box.h"
#include "support/errors.h"

namespace qx {

// One record of the settings file: a variable whose name begins with "_".
struct MemVar {
    std::string name;
    char type = 0;  // 'C', 'N', 'L', 'D'; 0: no value
    std::string text;
    double number = 0;
    bool logical = false;
    std::uint8_t width = 0, decimals = 0;  // of a numeric record, kept as read
};

// The saved settings: the variables stored in QRX1.MEM under the names
// "_HIGHNAME1".."_HIGHNAME4", "_HIGHNUM1".."_HIGHNUM4", "_LIMIT", "_LPT1",
// "_PTYPE", "_SOUND" and "_ZS". (A leading underscore before a capital is
// reserved in C++, so the members drop it.)
struct SavedSettings {
    Array1<std::string, 4> HIGHNAME{"_HIGHNAME"};
    Array1<double, 4> HIGHNUM{"_HIGHNUM", 0.0};
    double LIMIT = 30;
    std::string LPT1 = "LPT1";
    double PTYPE = 2;
    bool SOUND = true;
    double ZS = 0;
    // Other "_" variables found in the file, written back unchanged.
    std::vector<MemVar> others;
};

// One entry of the colour table: a colour setting, the frame or fill
// characters, or an attribute byte.
struct ColourEntry {
    std::string text;                 // notation, or characters (entries 10, 12)
    platform::ColourSetting setting;  // parsed notation
    int attr = 0;                     // entries 13 and 14
};

class GameState {
  public:
    explicit GameState(platform::Platform io);

    platform::Platform io;
    platform::Screen& screen;
    platform::Keyboard& keyboard;

    // Flags and values of the main procedure.
    bool MONO = false;
    platform::ColourSetting OLDCOLOR;
    bool FINAL = false;
    int PLAYERS = 1;

    SavedSettings mem;

    Array1<std::string, 23> MEMVAR{"MEMVAR"};
    Array1<ColourEntry, 15> COLOR{"COLOR"};
    Array1<std::string, 6> CATEGORY{"CATEGORY"};

    Players players;
    Control control;
    MenuBar bar;

    // A sign-in is running: no game is in progress, so none can be ended.
    bool signing_in = false;

    // The question table, open under the alias EX1 for the whole run.
    std::optional<platform::DbfTable> EX1;
    // Where the draw finds the questions of EX1 (see draw_question).
    DrawIndex draw_index;
    // Where the command line said the table may be ("" for nowhere).
    std::string table_location;

    // The device printer output goes to.
    std::string printer_device;

    BoxState box;

    // Selects colour entry n.
    void colour(int n);
    // The innermost procedure an exception other than a Failure (which names
    // its own) is unwinding through; "" while none is (see ProcScope).
    std::string failed_in;
};

// Marks a procedure as running, so failures can name it: a Failure made
// while it is the innermost one names it.
class ProcScope {
  public:
    ProcScope(GameState& g, const char* name);
    ~ProcScope();
    ProcScope(const ProcScope&) = delete;
    ProcScope& operator=(const ProcScope&) = delete;

  private:
    GameState& g_;
    const char* name_;
    int uncaught_;
    const char* outer_;
};

}  // namespace qx
