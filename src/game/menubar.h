// The menu bar's state: whether it is closing, whether Options keeps
// looping, the hot-key bindings with their two states (bar closed or a
// pull-down open), the procedures a binding can start, and how many
// pull-downs are open.
#pragma once

#include <array>
#include <map>

namespace qx {

class GameState;

// Who is waiting for a key when a procedure starts: a procedure that the
// waiting one is itself returns at once, and some screens differ by who
// called them (the final scoreboard, the end of a game, the control centre).
enum class Caller {
    ControlCentre,
    TopicPicker,
    FinalScoring,
    SignIn,
    QuestionTurn,
    Certificates,
    Scoreboard,
    TopScores,
    OptionsPulldown,
    ExitPulldown,
    Help,
    CloseBar,
};

// What a hot key can start. `None` is a binding that does nothing: the key
// is taken, and no procedure runs.
enum class HotProcedure { None, Help, Options, Scoreboard, TopScores, Exit };
inline constexpr std::size_t kHotProcedures = 6;

using HotProc = void (*)(GameState&, Caller);

struct MenuBar {
    bool closing = false;         // pull-downs return at once: the bar is closing
    bool options_looping = true;  // the Options pull-down keeps looping
    // Key code to the procedure it starts.
    std::map<int, HotProcedure> hotkeys;
    // The procedures, filled by the start-up with its hot keys; one left
    // empty here has no procedure and its binding does nothing.
    std::array<HotProc, kHotProcedures> procedures{};
    // Pull-downs open at once, each neighbour nested in the one it was
    // opened from (see PulldownScope).
    int pulldowns_open = 0;
};

// The bindings while the bar is closed: F1 and the Alt keys of the bar.
void bind_closed_bar_keys(MenuBar& bar);
// The bindings while a pull-down is open: no Alt keys of the bar, and Left
// and Right open the neighbours.
void bind_pulldown_keys(MenuBar& bar, HotProcedure left, HotProcedure right);

// The procedure a hot key may start; nullptr for one that has none, whose
// binding then does nothing.
HotProc find_procedure(const MenuBar& bar, HotProcedure which);

// Runs the procedure bound to `key`, if any, for the waiting procedure
// `caller`; true when the key is bound (whether or not anything ran). The
// procedure runs with the cursor hidden. Afterwards the screen, the colour
// and the cursor are put back as they were, and so are the bindings unless
// the menu bar was closed meanwhile (the normal ones then stand): a
// pull-down that returns without closing the bar leaves the waiting entry
// or menu as it found it.
bool run_hot_key(GameState& g, int key, Caller caller);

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
