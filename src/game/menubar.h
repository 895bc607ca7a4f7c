// The menu bar's state: whether it is closing, whether Options keeps
// looping, the hot-key bindings with their two states (bar closed or a
// pull-down open), the procedures a binding can start, and how many
// pull-downs are open.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace qx {

class GameState;

// A procedure that a hot key can start: (caller, line, variable).
using HotProc = void (*)(GameState&, std::string_view, int, std::string_view);

struct MenuBar {
    bool GETOUT = false;  // pull-downs return at once: the bar is closing
    bool STAYING = true;  // the Options pull-down keeps looping
    // Key code to the name of the procedure it starts.
    std::map<int, std::string> hotkeys;
    // The procedures by name, filled by the main procedure with its hot
    // keys; a name missing here has no procedure and its binding does nothing.
    std::map<std::string, HotProc, std::less<>> procedures;
    // Pull-downs open at once, each neighbour nested in the one it was
    // opened from (see PulldownScope).
    int pulldowns_open = 0;
};

// Open true: the pull-down state, Left bound to `left`, Right to `right`.
// Open false: the normal bindings.
void KEYSET(GameState& g, std::string_view left, std::string_view right, bool open);

// The procedure a hot key may start, by name; nullptr for a name that has no
// procedure, whose binding then does nothing.
HotProc find_procedure(const GameState& g, std::string_view name);

// Runs the procedure bound to `key`, if any, for the waiting procedure
// `caller`; true when the key is bound (whether or not anything ran). The
// procedure runs with the cursor hidden. Afterwards the screen, the colour
// and the cursor are put back as they were, and so are the bindings unless
// the menu bar was closed meanwhile (the normal ones then stand): a
// pull-down that returns without closing the bar leaves the waiting entry
// or menu as it found it.
bool run_hot_key(GameState& g, int key, std::string_view caller, int line = 0,
                 std::string_view variable = {});

// Each move to a neighbouring pull-down opens it inside the current one.
// Beyond this many open at once a further neighbour does not open, so a
// held arrow key cannot exhaust the stack; one Esc still closes them all.
inline constexpr int kMaxPulldowns = 32;

// False once kMaxPulldowns pull-downs are open: the arrows then do nothing.
bool pulldown_may_open(const GameState& g);

// Counts a pull-down as open for as long as it lives. Every pull-down holds
// one from the moment it has passed its opening checks.
class PulldownScope {
  public:
    explicit PulldownScope(GameState& g);
    ~PulldownScope();
    PulldownScope(const PulldownScope&) = delete;
    PulldownScope& operator=(const PulldownScope&) = delete;

  private:
    GameState& g_;
};

}  // namespace qx
