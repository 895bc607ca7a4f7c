#include "game/exit.h"

#include <algorithm>
#include <array>
#include <string>

#include "build_config.h"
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
constexpr std::string_view kHelp = "Help: man quorix";
constexpr std::string_view kBugs = "Bugs: ";
// The project's address, where there is one (the build setting QUORIX_HOME_URL).
constexpr std::string_view kHome = build::kHomeUrl;

static_assert(text::all_fit(kSupport, 54) && kBugs.size() + kHome.size() <= 54);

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
    // One block, its lines flush left; the line of the address only where
    // the build names one.
    const std::string bugs = kHome.empty() ? "" : std::string(kBugs) + std::string(kHome);
    const std::size_t width = std::max(kHelp.size(), bugs.size());
    centre_text(g.screen, text::padded(kHelp, width), 15);
    if (!bugs.empty()) centre_text(g.screen, text::padded(bugs, width), 16);

    save_settings(g);

    g.screen.set_colour(g.display.saved_colour);
    g.screen.say(23, 0, "");
    g.screen.move_cursor(23, 0);
    g.screen.show_cursor(true);
    g.questions.table.reset();  // closes the question table with its marks
    throw ProgramExit{status};
}

}  // namespace qx
