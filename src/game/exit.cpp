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

// The second line is where this program keeps its folder (the signposts).
constexpr std::array<std::string_view, 3> kSupport = {
    "Quorix keeps QRX1.MEM, the settings and top four, in",
    "Run-time failures are written to ERROR.LOG there.",
    "Press F1 or Ctrl-\\ at any prompt for help as you play."};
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
    const std::string_view support[] = {kSupport[0], g.signposts.files_folder, kSupport[1],
                                        kSupport[2]};
    const int support_rows[] = {8, 9, 11, 13};
    for (std::size_t i = 0; i < std::size(support); ++i)
        centre_text(g.screen, text::padded(support[i], 54), support_rows[i]);
    g.display.colour(colour::kHeading);
    // One block, its lines flush left from row 15; the line of the manual
    // where there is one, the line of the address where the build names one.
    const std::string bugs = kHome.empty() ? "" : std::string(kBugs) + std::string(kHome);
    const std::string_view manual = g.signposts.manual;
    const std::size_t width = std::max(manual.size(), bugs.size());
    int row = 15;
    for (std::string_view line : {manual, std::string_view(bugs)})
        if (!line.empty()) centre_text(g.screen, text::padded(line, width), row++);

    save_settings(g);

    g.screen.set_colour(g.display.saved_colour);
    g.screen.say(23, 0, "");
    g.screen.move_cursor(23, 0);
    g.screen.show_cursor(true);
    g.questions.table.reset();  // closes the question table with its marks
    throw ProgramExit{status};
}

}  // namespace qx
