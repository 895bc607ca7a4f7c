#include "game/pulldown.h"

namespace qx {

// Not built yet: the pull-downs and the help screen open nothing.
void SMENU(GameState& g, std::string_view, int, std::string_view) {
    ProcScope scope(g, "SMENU");
}
void X1(GameState& g, std::string_view, int, std::string_view) {
    ProcScope scope(g, "X1");
}
void ESC(GameState& g, std::string_view) {
    ProcScope scope(g, "ESC");
}
void HELP(GameState& g, std::string_view, int, std::string_view) {
    ProcScope scope(g, "HELP");
}

}  // namespace qx
