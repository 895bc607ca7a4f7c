/*
 * Paints the farewell screen, stores the settings, hands the terminal back and ends the program by
 * throwing ProgramExit, which run() turns into the exit status. The fixed texts are measured at
 * compile time against the widths they are later padded to. XIT does not return, so the question
 * table has to be closed before the throw.
 */
#include "game/exit.h"

#include <array>
#include <string>

#include "game/screenkit.h"
#include "game/settings.h"
#include "support/box.h"

namespace qx {
namespace {

constexpr std::array<std::string_view, 4> kSupport = {
    "Quorix keeps QRX1.MEM, the settings and top four, in",
    "its folder: where it starts, or ~/.local/share/quorix.",
    "Run-time failures are written to ERROR.LOG there.",
    "Press F1 at any prompt for help while you play."};
constexpr std::array<std::string_view, 3> kContact = {"Help: man quorix", "Bugs: the Quorix",
                                                      "issue tracker"};

constexpr bool fits(auto lines, std::size_t width) {
    for (auto l : lines)
        if (l.size() > width) return false;
    return true;
}
static_assert(fits(kSupport, 54) && fits(kContact, 23));

// Equal lengths give the lines of a block the same start column: at 54 characters CNTR begins at
// 40 - 27 = 13. Longer text would be cut, which the assertion above rules out.
std::string padded(std::string_view s, std::size_t width) {
    std::string p(s);
    p.resize(width, ' ');
    return p;
}

}  // namespace

void XIT(GameState& g, int status) {
    ProcScope scope(g, "XIT");
    BACKGROUND(g);
    g.colour(5);
    g.screen.clear(4, 7, 20, 72);
    BOX(g, 4, 7, 20, 72, g.COLOR[10].text, g.COLOR[13].attr, 1, 8);
    g.colour(7);
    CNTR(g, " " + g.MEMVAR[8] + ", Ver. " + g.MEMVAR[9] + " ", 4);
    g.colour(6);
    CNTR(g, "Thank you for using this software!", 6);
    g.colour(5);
    // One row for each kSupport line; a fifth line needs a fifth row here.
    const int support_rows[] = {8, 9, 11, 13};
    for (std::size_t i = 0; i < kSupport.size(); ++i)
        CNTR(g, padded(kSupport[i], 54), support_rows[i]);
    g.colour(7);
    for (std::size_t i = 0; i < kContact.size(); ++i)
        CNTR(g, padded(kContact[i], 23), 15 + static_cast<int>(i));

    save_settings(g);

    // OLDCOLOR is the colour QRX1 found at start-up.
    g.screen.set_colour(g.OLDCOLOR);
    g.screen.say(23, 0, "");
    g.screen.move_cursor(23, 0);
    g.screen.show_cursor(true);
    g.EX1.reset();  // closes the question table with its marks
    throw ProgramExit{status};
}

}  // namespace qx
