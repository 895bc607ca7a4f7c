// The menu bar: the hot-key bindings with their two states (bar closed or a
// pull-down open), the procedures a binding can start, whether the bar is
// closing, whether the Options pull-down keeps looping, how many pull-downs
// are open and the move to a neighbour under way; the wait that runs a hot
// key, and putting the control centre back under a pull-down.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/display.h"
#include "support/text_slots.h"

namespace qx {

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

// A procedure a binding starts, told who waited for the key. The start-up
// fills them in with the game state they run on, so the bar and the screens
// that consult it need not know that state.
using HotProc = std::function<void(Caller)>;

class MenuBar {
  public:
    // Key code to the procedure it starts.
    using Bindings = std::map<int, HotProcedure>;
    // The bindings in force; only the bar's own calls below change them.
    const Bindings& hotkeys() const { return hotkeys_; }
    // The procedures, by HotProcedure; one left empty has no procedure and
    // its binding does nothing.
    std::array<HotProc, kHotProcedures> procedures{};

    // The bindings while the bar is closed: F1 and the Alt keys of the bar.
    void bind_closed_bar_keys();
    // The bindings while a pull-down is open: no Alt keys of the bar, and
    // Left and Right open the neighbours.
    void bind_pulldown_keys(HotProcedure left, HotProcedure right);

    // Starts the procedure `which` for `caller`, as a binding would but
    // without a key (a screen its help, the control centre a pull-down),
    // then each neighbour that a pull-down moves to in its place, so the
    // arrows can walk the bar for as long as they are held. Nothing runs
    // when `which` has no procedure.
    //
    // Options and eXit wait in a menu, and neither returns without closing
    // the bar: one of them opened from the other's menu takes its place, as
    // does one that Score or High Scores moves to over such a menu. Score
    // and High Scores opened from a menu lie over it: a printout from Score
    // returns there.
    void start(HotProcedure which, Caller caller);
    // A pull-down that has had its key moves to its neighbour: it returns,
    // and `neighbour` opens in its place, told that `from` opened it.
    void move_to(HotProcedure neighbour, Caller from) { move_ = Move{neighbour, from}; }
    // A move is under way. Seen by Options or eXit once a hot key returns,
    // it is a move to one of them: the menu returns at once, leaving the
    // screen as it is, and the neighbour opens where the menu was started.
    bool moving() const { return move_.has_value(); }

    // Pull-downs return at once: the bar is closing.
    bool closing() const { return closing_; }
    // The Esc presses the bar's closing queued ended a wait: that wait must
    // not read them as its own.
    bool just_closed() const { return just_closed_; }
    bool options_looping() const { return options_looping_; }
    int pulldowns_open() const { return pulldowns_open_; }

    // The bar closes: the closed bar's bindings, no more Options loop, no
    // move, and every pull-down still open returns.
    void close();
    // Back where the bar was opened from: pull-downs may open again.
    void settle() { closing_ = false; }
    // The wait that the closing's Esc presses ended has taken them.
    void forget_just_closed() { just_closed_ = false; }
    // The Options pull-down starts its loop.
    void loop_options() { options_looping_ = true; }

  private:
    friend class PulldownScope;
    // Puts back the bindings it saved before a hot key's procedure ran.
    friend bool run_hot_key(MenuBar& bar, platform::Screen& screen, int key, Caller caller);
    Bindings hotkeys_;
    struct Move {
        HotProcedure to;
        Caller from;
    };
    bool closing_ = false;
    bool just_closed_ = false;
    bool options_looping_ = true;
    // Pull-downs open at once: one, or Score or High Scores over the menu
    // it was opened from (see PulldownScope).
    int pulldowns_open_ = 0;
    std::optional<Move> move_;
};

// The procedure a hot key may start; empty for one that has none, whose
// binding then does nothing.
const HotProc& find_procedure(const MenuBar& bar, HotProcedure which);

// Runs the procedure bound to `key`, if any, for the waiting procedure
// `caller`; true when the key is bound (whether or not anything ran). The
// procedure runs with the cursor hidden. Afterwards the screen, the colour
// and the cursor are put back as they were, and so are the bindings unless
// the menu bar was closed meanwhile (the normal ones then stand): a
// pull-down that returns without closing the bar leaves the waiting entry
// or menu as it found it. When the waiting menu is to give way to a
// neighbour (MenuBar::moving), nothing is put back: the neighbour opens over
// the screen as it stands.
bool run_hot_key(MenuBar& bar, platform::Screen& screen, int key, Caller caller);

// Closes the bar (unless the bar's closing itself is the caller) and queues
// two Esc presses in place of whatever was typed ahead: the waits of the
// pull-downs still open take them and return.
void close_menu_bar(MenuBar& bar, platform::Keyboard& keyboard, Caller caller);

// Counts a pull-down as open for as long as it lives. Every pull-down holds
// one from the moment it has passed its opening checks.
class PulldownScope {
  public:
    explicit PulldownScope(MenuBar& bar);
    ~PulldownScope();
    PulldownScope(const PulldownScope&) = delete;
    PulldownScope& operator=(const PulldownScope&) = delete;

  private:
    MenuBar& bar_;
};

// Which kept control-centre screen to put back: the plain one, or the one
// the topic picker last left (with the player's name and the highlight).
enum class CentreScreen { Plain, LastPick };

// Puts a kept control-centre screen back, when one is kept; with `reset`
// also the prompt colour and the closed bar's bindings.
void restore_control_centre(Display& display, const TextSlots& texts, MenuBar& bar, bool reset,
                            CentreScreen which = CentreScreen::Plain);

}  // namespace qx
