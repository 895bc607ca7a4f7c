#include "results/dean.h"

namespace qx {

// Not built yet: the pull-down opens nothing.
void DEAN(GameState& g, std::string_view /*caller*/, int /*line*/, std::string_view /*variable*/) {
    ProcScope scope(g, "DEAN");
}

}  // namespace qx
