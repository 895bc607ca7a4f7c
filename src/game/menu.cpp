#include "game/menu.h"

#include <string>

namespace qx {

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

HotProc find_procedure(std::string_view /*name*/) {
    // The help screen and the pull-downs register here as they are built.
    return nullptr;
}

bool run_hot_key(GameState& g, int key, std::string_view caller, int line,
                 std::string_view variable) {
    const auto it = g.hotkeys.find(key);
    if (it == g.hotkeys.end()) return false;
    const std::string name = it->second;  // the procedure may rebind the table
    if (HotProc proc = find_procedure(name)) proc(g, caller, line, variable);
    return true;
}

}  // namespace qx
