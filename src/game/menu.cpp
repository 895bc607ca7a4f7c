/*
 * Turns a key press into a procedure call: the key finds a name in g.hotkeys, the name finds a
 * function, and the function runs between a save and a restore of the screen. KEYSET switches the
 * table between its two states, and a procedure may call it while it runs. pulldown_may_open
 * limits how deep the arrow keys can nest.
 */
#include "game/menu.h"

#include <string>

#include "game/pulldown.h"
#include "results/dean.h"
#include "results/score.h"

namespace qx {

// The names left and right are ignored when open is false. Keys not named in a branch keep their
// binding, F1 among them.
void KEYSET(GameState& g, std::string_view left, std::string_view right, bool open) {
    using namespace platform;
    auto& keys = g.hotkeys;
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

HotProc find_procedure(std::string_view name) {
    struct Entry {
        std::string_view name;
        HotProc proc;
    };
    static constexpr Entry kProcs[] = {
        {"HELP", &HELP}, {"SMENU", &SMENU}, {"SCORE", &SCORE}, {"DEAN", &DEAN}, {"X1", &X1}};
    for (const Entry& e : kProcs)
        if (e.name == name) return e.proc;
    return nullptr;
}

bool pulldown_may_open(const GameState& g) {
    return g.pulldowns_open < kMaxPulldowns;
}

bool run_hot_key(GameState& g, int key, std::string_view caller, int line,
                 std::string_view variable) {
    using namespace platform;
    const auto it = g.hotkeys.find(key);
    if (it == g.hotkeys.end()) return false;
    const std::string name = it->second;  // the procedure may rebind the table
    HotProc proc = find_procedure(name);
    if (!proc) return true;
    // The arrows open neighbours; at the bound they do nothing.
    if ((key == key::Left || key == key::Right) && !pulldown_may_open(g)) return true;

    // None of this is put back if the procedure throws, as XIT does to end the program.
    const std::string screen = g.screen.save();
    const ColourSetting colour = g.screen.colour();
    const bool cursor = g.screen.cursor_visible();
    const int cursor_row = g.screen.cursor_row(), cursor_col = g.screen.cursor_col();
    const auto bindings = g.hotkeys;

    g.screen.show_cursor(false);
    proc(g, caller, line, variable);

    // A closing bar has already set the normal bindings; putting the copy back would revive the
    // arrows of a pull-down.
    if (!g.GETOUT) g.hotkeys = bindings;
    g.screen.restore(screen);
    g.screen.set_colour(colour);
    g.screen.move_cursor(cursor_row, cursor_col);
    g.screen.show_cursor(cursor);
    return true;
}

}  // namespace qx
