/*
 * Both functions wait for one key; edit_fields returns it, menu_choice turns 27 into 0, others
 * into 1.
 */
#include "game/entry.h"

namespace qx {

int edit_fields(GameState& g, std::string_view, std::vector<EntryField>&) {
    return g.keyboard.wait(std::nullopt);
}

int menu_choice(GameState& g, std::string_view, const std::vector<MenuItem>&, int) {
    return g.keyboard.wait(std::nullopt) == 27 ? 0 : 1;
}

}  // namespace qx
