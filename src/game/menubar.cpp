/*
 * Keeps the table of hot keys and runs the procedure a key is bound to. The two bind functions
 * switch the table between its closed and pull-down states, while run_hot_key looks a key up,
 * saves the screen state, runs the procedure and puts the state back. PulldownScope keeps the
 * count that stops arrows from nesting pull-downs without end.
 */
#include "game/menubar.h"

#include "game/state.h"

namespace qx {

void bind_closed_bar_keys(MenuBar& bar) {
    using namespace platform;
    auto& keys = bar.hotkeys;
    keys[key::AltO] = HotProcedure::Options;
    keys[key::AltS] = HotProcedure::Scoreboard;
    keys[key::AltH] = HotProcedure::TopScores;
    keys[key::AltX] = HotProcedure::Exit;
    keys.erase(key::Left);
    keys.erase(key::Right);
    keys.erase(key::Esc);
}

void bind_pulldown_keys(MenuBar& bar, HotProcedure left, HotProcedure right) {
    using namespace platform;
    auto& keys = bar.hotkeys;
    keys.erase(key::AltO);
    keys.erase(key::AltS);
    keys.erase(key::AltX);
    keys[key::Left] = left;
    keys[key::Right] = right;
}

HotProc find_procedure(const MenuBar& bar, HotProcedure which) {
    return bar.procedures.at(static_cast<std::size_t>(which));
}

bool pulldown_may_open(const GameState& g) {
    return g.bar.pulldowns_open < kMaxPulldowns;
}

PulldownScope::PulldownScope(GameState& g) : g_(g) {
    ++g_.bar.pulldowns_open;
}

PulldownScope::~PulldownScope() {
    // Runs during unwinding too, so the count stays right when a procedure ends the program by an
    // exception.
    --g_.bar.pulldowns_open;
}

bool run_hot_key(GameState& g, int key, Caller caller) {
    using namespace platform;
    const auto it = g.bar.hotkeys.find(key);
    if (it == g.bar.hotkeys.end()) return false;
    HotProc proc = find_procedure(g.bar, it->second);
    if (!proc) return true;
    // The arrows open neighbours; at the bound they do nothing.
    if ((key == key::Left || key == key::Right) && !pulldown_may_open(g)) return true;

    const std::string screen = g.screen.save();
    const ColourSetting colour = g.screen.colour();
    const bool cursor = g.screen.cursor_visible();
    const int cursor_row = g.screen.cursor_row(), cursor_col = g.screen.cursor_col();
    // A copy, because the procedure may rebind keys in the live table while it runs.
    const auto bindings = g.bar.hotkeys;

    g.screen.show_cursor(false);
    proc(g, caller);

    // If the bar is closing, the bindings the procedure left stay in force; restoring the copy
    // could bring back a pull-down's arrows.
    if (!g.bar.closing) g.bar.hotkeys = bindings;
    g.screen.restore(screen);
    g.screen.set_colour(colour);
    g.screen.move_cursor(cursor_row, cursor_col);
    g.screen.show_cursor(cursor);
    return true;
}

}  // namespace qx
