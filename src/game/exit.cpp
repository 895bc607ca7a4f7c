#include "game/exit.h"

#include <array>
#include <string>

#include "game/settings.h"
#include "support/box.h"
#include "support/display.h"
#include "text/text.h"

namespace qx {
namespace {

constexpr std::array<std::string_view, 4> kSupport = {
    "Quorix keeps QRX1.MEM, the settings and top four, in",
    "its folder: where it starts, or ~/.local/share/quorix.",
    "Run-time failures are written to ERROR.LOG there.",
    "Press F1 or Ctrl-\\ at any prompt for help as you play."};
constexpr std::array<std::string_view, 3> kContact = {"Help: man quorix", "Bugs: the Quorix",
                                                      "issue tracker"};

static_assert(text::all_fit(kSupport, 54) && text::all_fit(kContact, 23));

}  // namespace

void exit_screen(GameState& g, int status) {
    ProcScope scope("XIT");
    draw_background(g.display);
    g.display.colour(colour::kLargeBox);
    draw_window(g.display, 4, 7, 20, 72, Window::Large);
    g.display.colour(colour::kHeading);
    centre_text(g.screen, " " + g.texts[slot::kTitle] + ", Ver. " + g.texts[slot::kVersion] + " ",
                4);
    g.display.colour(colour::kPrompt);
    centre_text(g.screen, "Thank you for using this software!", 6);
    g.display.colour(colour::kLargeBox);
    const int support_rows[] = {8, 9, 11, 13};
    for (std::size_t i = 0; i < kSupport.size(); ++i)
        centre_text(g.screen, text::padded(kSupport[i], 54), support_rows[i]);
    g.display.colour(colour::kHeading);
    for (std::size_t i = 0; i < kContact.size(); ++i)
        centre_text(g.screen, text::padded(kContact[i], 23), 15 + static_cast<int>(i));

    save_settings(g);

    g.screen.set_colour(g.display.saved_colour);
    g.screen.say(23, 0, "");
    g.screen.move_cursor(23, 0);
    g.screen.show_cursor(true);
    g.questions.table.reset();  // closes the question table with its marks
    throw ProgramExit{status};
}

}  // namespace qx
