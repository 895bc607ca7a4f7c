/*
 * Keeps the menu bar's shared state in g.bar and runs hot keys against it. A key leads to a name
 * in hotkeys and the name to a function in procedures, so both maps must be filled before a key
 * can start anything. A neighbour runs inside the pull-down that opened it, so pulldowns_open is
 * also the nesting depth.
 */
#include "game/menubar.h"

#include <string>

#include "game/state.h"

namespace qx {

void KEYSET(GameState& g, std::string_view left, std::string_view right, bool open) {
    using namespace platform;
    auto& keys = g.bar.hotkeys;
    if (open) {
        keys.erase(key::AltO);
        keys.erase(key::AltS);
        keys.erase(key::AltX);
        keys[key::Left] = std::string(left);
        keys[key::Right] = std::string(right);
    } else {
        keys[key::AltO] = "SMENU";
        keys[key::AltS] = "SCORE";
        keys[key::AltH] = "DEAN";
        keys[key::AltX] = "X1";
        keys.erase(key::Left);
        keys.erase(key::Right);
        keys.erase(key::Esc);
    }
}

// The map's std::less<> lets a string_view be looked up without building a std::string.
HotProc find_procedure(const GameState& g, std::string_view name) {
    const auto it = g.bar.procedures.find(name);
    return it == g.bar.procedures.end() ? nullptr : it->second;
}

// With a bound of 32, one more may open while 31 are counted, and none at 32.
bool pulldown_may_open(const GameState& g) {
    return g.bar.pulldowns_open < kMaxPulldowns;
}

PulldownScope::PulldownScope(GameState& g) : g_(g) {
    ++g_.bar.pulldowns_open;
}

// Runs on early returns and during exceptions too, so the count cannot stay raised.
PulldownScope::~PulldownScope() {
    --g_.bar.pulldowns_open;
}

bool run_hot_key(GameState& g, int key, std::string_view caller, int line,
                 std::string_view variable) {
    using namespace platform;
    const auto it = g.bar.hotkeys.find(key);
    if (it == g.bar.hotkeys.end()) return false;
    const std::string name = it->second;  // the procedure may rebind the table
    HotProc proc = find_procedure(g, name);
    if (!proc) return true;
    // The arrows open neighbours; at the bound they do nothing.
    if ((key == key::Left || key == key::Right) && !pulldown_may_open(g)) return true;

    const std::string screen = g.screen.save();
    const ColourSetting colour = g.screen.colour();
    const bool cursor = g.screen.cursor_visible();
    const int cursor_row = g.screen.cursor_row(), cursor_col = g.screen.cursor_col();
    // A copy, because the procedure may change the live table through KEYSET.
    const auto bindings = g.bar.hotkeys;

    g.screen.show_cursor(false);
    proc(g, caller, line, variable);

    if (!g.bar.GETOUT) g.bar.hotkeys = bindings;
    g.screen.restore(screen);
    g.screen.set_colour(colour);
    g.screen.move_cursor(cursor_row, cursor_col);
    g.screen.show_cursor(cursor);
    return true;
}

}  // namespace qx
