// The program-wide state of the game: text slots, colour table, flags, saved
// settings, player arrays and the control centre's variables, created once by
// the main procedure and handed by reference to every procedure.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf.h"
#include "platform/platform.h"
#include "questions/draw_index.h"
#include "support/box.h"
#include "support/errors.h"

namespace qx {

// A 1-based subscript that remembers where it was written, so that an index
// out of range is reported with the line of the statement that used it.
struct Subscript {
    Subscript(long v, std::source_location w = std::source_location::current())  // NOLINT
        : value(v), where(w) {}
    long value;
    std::source_location where;
};

// A fixed-size array indexed from 1, as the game's tables are numbered.
template <class T, std::size_t N>
class Array1 {
  public:
    explicit Array1(const char* name, const T& fill = T{}) : name_(name) { cells_.fill(fill); }

    T& operator[](Subscript s) { return cells_[check(s)]; }
    const T& operator[](Subscript s) const { return cells_[check(s)]; }

    static constexpr long size() { return static_cast<long>(N); }
    const char* name() const { return name_; }
    void fill(const T& value) { cells_.fill(value); }
    auto begin() { return cells_.begin(); }
    auto end() { return cells_.end(); }
    auto begin() const { return cells_.begin(); }
    auto end() const { return cells_.end(); }

  private:
    std::size_t check(const Subscript& s) const {
        if (s.value < 1 || s.value > size())
            fail_subscript(std::string(name_) + "[_1]", s.value, s.where);
        return static_cast<std::size_t>(s.value - 1);
    }
    const char* name_;
    std::array<T, N> cells_{};
};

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

// A procedure that a hot key can start: (caller, line, variable).
using HotProc = void (*)(GameState&, std::string_view, int, std::string_view);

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
    bool GETOUT = false;
    int PLAYERS = 1;
    bool STAYING = true;

    SavedSettings mem;

    Array1<std::string, 23> MEMVAR{"MEMVAR"};
    Array1<ColourEntry, 15> COLOR{"COLOR"};
    Array1<std::string, 6> CATEGORY{"CATEGORY"};
    Array1<int, 24> SCORE{"SCORE", 0};
    Array1<std::string, 4> PLAYER{"PLAYER", std::string(15, ' ')};
    Array1<int, 24> TRIES{"TRIES", 0};
    Array1<int, 4> COMPLETE{"COMPLETE", 0};
    Array1<std::string, 24> RATE{"RATE", " NC"};

    // The control centre's variables.
    int WHICHONE = 1;
    int CHOICE = 1;
    int XNUM = 0;
    int ROW = 0;
    int COLUMN = 0;
    bool POPPING = false;

    // A sign-in is running: no game is in progress, so none can be ended.
    bool signing_in = false;

    // The question table, open under the alias EX1 for the whole run.
    std::optional<platform::DbfTable> EX1;
    // Where the draw finds the questions of EX1 (see draw_question).
    DrawIndex draw_index;
    // Where the command line said the table may be ("" for nowhere).
    std::string table_location;

    // Hot keys: key code to the name of the procedure it starts.
    std::map<int, std::string> hotkeys;
    // Pull-downs open at once, each neighbour nested in the one it was
    // opened from (see PulldownScope).
    int pulldowns_open = 0;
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
