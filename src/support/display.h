// The display: the screen drawn on, its colour table, what draw_box
// remembers and which column of the colour table is in use; and the pieces
// every screen is built from (the background pattern, the menu bar, centred
// texts, message boxes).
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"
#include "support/array1.h"
#include "support/box.h"

namespace qx {

// The entries of the colour table, at their numbers.
namespace colour {
inline constexpr int kBackground = 1;  // the background pattern
inline constexpr int kMenuBar = 2;     // the bar, and its blanked row while a game ends
inline constexpr int kHotLetter = 3;   // the bar's hot letters; the answer line
inline constexpr int kOpenTitle = 4;   // the open pull-down's name on the bar
inline constexpr int kLargeBox = 5;    // large boxes
inline constexpr int kPrompt = 6;      // prompts and messages
inline constexpr int kHeading = 7;     // headings and emphasis
inline constexpr int kBlinking = 8;    // "GAME OVER!", the picked topic, the banner
inline constexpr int kSmallBox = 9;    // small boxes and menus
inline constexpr int kFrame = 10;      // draw_box's eight frame characters
inline constexpr int kCompleted = 11;  // the highlight of a completed topic
inline constexpr int kFillChar = 12;   // the background pattern's character
inline constexpr int kLargeFill = 13;  // the fill attribute of large boxes
inline constexpr int kSmallFill = 14;  // the fill attribute of small boxes
inline constexpr int kTopScores = 15;  // the top-score box's heading; the correct answer's
inline constexpr int kCount = 15;
}  // namespace colour

// One entry of the colour table: a colour setting, the frame or fill
// characters, or an attribute byte.
struct ColourEntry {
    std::string text;                 // notation, or characters (kFrame, kFillChar)
    platform::ColourSetting setting;  // parsed notation
    int attr = 0;                     // kLargeFill and kSmallFill
};

struct Display {
    explicit Display(platform::Screen& s) : screen(s) {}

    platform::Screen& screen;
    // The colour table takes its monochrome column: the display shows no
    // colours, or MONO was asked for.
    bool monochrome = false;
    // The colour the screen had before the game, put back when it ends.
    platform::ColourSetting saved_colour;
    Array1<ColourEntry, colour::kCount> colours{"COLOR"};
    BoxState box;

    // Selects colour entry n.
    void colour(int n) { screen.set_colour(colours[n].setting); }
};

// Entry n (1-15) of the colour table's colour or monochrome column, as text
// (kLargeFill and kSmallFill as their numbers).
std::string colour_table_value(bool mono, int n);
// Fills the colour table from the column `monochrome` selects.
void fill_colour_table(Display& d);

void draw_background(Display& d);
void draw_menu_bar(Display& d);
// The menu bar's row in its colour with no titles, as the final scoreboard
// and the final top scores leave it.
void blank_menu_bar(Display& d);

// The column at which a text starts that stands centred on a screen row.
int centring_indent(std::string_view text);
void centre_text(platform::Screen& screen, std::string_view text, int row);
// Centred between two columns.
void centre_text(platform::Screen& screen, std::string_view text, int row, int left, int right);

// How a message box stands: its second line (none when empty), the row of
// its top edge, and whether it takes the small boxes' colour or the colour
// in force.
struct MessageBoxLayout {
    std::string_view second_line = {};
    int top_row = 7;
    bool in_small_box_colour = true;
};
// A double-framed box of one or two centred lines, as wide as the longer
// one; the colour in force is kept.
void message_box(Display& d, std::string_view text, const MessageBoxLayout& layout = {});

}  // namespace qx
