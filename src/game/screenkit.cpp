/*
 * Cuts the product name from the title slot and repaints a screen kept in a text slot.
 */
#include "game/screenkit.h"

#include "game/menubar.h"

namespace qx {

std::string product_name(const GameState& g) {
    const std::string& title = g.texts[slot::kTitle];
    const std::size_t blank = title.find(' ');
    // Without a blank, npos takes the whole title; "QUORIX Part 1" gives "QUORIX".
    std::string name = title.substr(0, blank);
    return name.empty() ? "QUORIX" : name;
}

void restore_control_centre(GameState& g, bool reset, int screen) {
    const std::string& saved =
        screen == 1 ? g.texts[slot::kControlCentre] : g.texts[slot::kLastPick];
    // An empty slot leaves the display as it stands.
    if (!saved.empty()) g.screen.restore(saved);
    if (reset) {
        g.display.colour(colour::kPrompt);
        bind_closed_bar_keys(g.bar);
    }
}

}  // namespace qx
