/*
 * Keeps the game's colours as pairs of texts and paints the shared screen pieces from them.
 * fill_colour_table parses one column into d.colours, from which the background, the menu bar and
 * message boxes pick entries by number, so it has to run before they draw. Only message_box puts
 * the earlier colour back.
 */
#include "support/display.h"

#include <array>
#include <charconv>

#include "support/divide.h"

namespace qx {
namespace {

struct ColourRow {
    const char* colour;
    const char* mono;
};

// Position is the number: the first row is entry 1 (kBackground), the fifteenth kTopScores. A row
// inserted or moved parts later entries from their constants.
const std::array<ColourRow, 15> kColourTable = {{
    {"GR+/BR,N/W,GR+/W,GR+/W", "W/N,N+/W,W+/W,W+/W"},
    {"N/BR,W+/N,N/BR,N/BR,W+/BR", "W/N,N/W,W/N,W/N,W+/N"},
    {"W+/BR", "W+/N"},
    {"W+/N", "N/W"},
    {"N/W,W/B,W+/W,W+/W,W+/W", "W/N,N/W,W/N,W/N,N+/W"},
    {"R/W,W/B,W+/W,W+/W,W+/W", "W+/N,N/W,W/N,W/N,N+/W"},
    {"B/W", "W+/N"},
    {"B*/W", "W+*/N"},
    {"W+/B,N/W,N/B,N/B,W+/W", "N/W,W+/N,N/W,N/W,N+/W"},
    {"\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3"},
    {"W+/W", "W+/W"},
    {"\xB0", "\xB0"},
    {"112", "7"},
    {"31", "112"},
    {"GR+/B", "N/W"},
}};

}  // namespace

std::string colour_table_value(bool mono, int n) {
    const ColourRow& row = numbered(kColourTable, "COLOR", n);
    return mono ? row.mono : row.colour;
}

void fill_colour_table(Display& d) {
    for (int n = 1; n <= colour::kCount; ++n) {
        ColourEntry& e = d.colours[n];
        e.text = colour_table_value(d.monochrome, n);
        // The two fills become numbers in attr (kLargeFill is 112 in colour, 7 in monochrome); the
        // frame and background characters are no colour notation and stay as text.
        if (n == colour::kLargeFill || n == colour::kSmallFill)
            // from_chars, not stoi: the C library's locale tables stay untouched at start.
            std::from_chars(e.text.data(), e.text.data() + e.text.size(), e.attr);
        else if (n != colour::kFrame && n != colour::kFillChar)
            e.setting = platform::parse_colour(e.text);
    }
}

void draw_background(Display& d) {
    d.colour(colour::kBackground);
    const std::string& pattern = d.colours[colour::kFillChar].text;
    const std::string fill(platform::kColumns, pattern.empty() ? ' ' : pattern[0]);
    for (int row = 0; row < platform::kRows; ++row) d.screen.say(row, 0, fill);
}

void blank_menu_bar(Display& d) {
    d.colour(colour::kMenuBar);
    d.screen.say(0, 0, std::string(platform::kColumns, ' '));
}

void draw_menu_bar(Display& d) {
    blank_menu_bar(d);
    // The text starts at column 1, so a hot letter's column is its index plus one: the S of Score
    // has index 11, hence column 12 below.
    d.screen.say(0, 1, "Options    Score    High Scores    eXit");
    d.colour(colour::kHotLetter);
    d.screen.say(0, 1, "O");
    d.screen.say(0, 12, "S");
    d.screen.say(0, 21, "H");
    d.screen.say(0, 37, "X");
}

int centring_indent(std::string_view text) {
    return platform::kColumns / 2 - divide(static_cast<int>(text.size()), 2);
}

void centre_text(platform::Screen& screen, std::string_view text, int row) {
    screen.say(row, centring_indent(text), text);
}

void centre_text(platform::Screen& screen, std::string_view text, int row, int left, int right) {
    // Between columns 10 and 20 a four-character text starts at 10 + 5 - 2 = 13.
    screen.say(row, left + divide(right - left, 2) - divide(static_cast<int>(text.size()), 2),
               text);
}

void message_box(Display& d, std::string_view text, const MessageBoxLayout& layout) {
    const platform::ColourSetting kept = d.screen.colour();
    const std::string_view second = layout.second_line;
    const bool two_lines = !second.empty();
    const int top = layout.top_row;
    if (layout.in_small_box_colour) d.colour(colour::kSmallBox);
    const int m =
        two_lines && second.size() >= text.size() ? centring_indent(second) : centring_indent(text);
    // Two columns out on each side leave room for the frame and a blank: on 80 columns a
    // 20-character text gives m = 30, left 28, right 51.
    const int left = m - 2, right = (platform::kColumns - 1 - m) + 2;
    const int bottom = top + (two_lines ? 5 : 4);
    d.screen.clear(top, left, bottom, right);
    d.screen.frame(top, left, bottom, right, true);
    centre_text(d.screen, text, top + 2);
    if (two_lines) centre_text(d.screen, second, top + 3);
    d.screen.set_colour(kept);
}

}  // namespace qx
