#include "game/screenkit.h"

#include <array>
#include <charconv>

#include "game/menubar.h"
#include "support/divide.h"

namespace qx {
namespace {

struct ColourRow {
    const char* colour;
    const char* mono;
};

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
    if (n < 1 || n > static_cast<int>(kColourTable.size())) fail_subscript("COLOR[_1]", n);
    const ColourRow& row = kColourTable[static_cast<std::size_t>(n - 1)];
    return mono ? row.mono : row.colour;
}

void fill_colour_table(GameState& g) {
    for (int n = 1; n <= colour::kCount; ++n) {
        ColourEntry& e = g.colours[n];
        e.text = colour_table_value(g.monochrome, n);
        if (n == colour::kLargeFill || n == colour::kSmallFill)
            // from_chars, not stoi: the C library's locale tables stay untouched at start.
            std::from_chars(e.text.data(), e.text.data() + e.text.size(), e.attr);
        else if (n != colour::kFrame && n != colour::kFillChar)
            e.setting = platform::parse_colour(e.text);
    }
}

std::string product_name(const GameState& g) {
    const std::string& title = g.texts[slot::kTitle];
    const std::size_t blank = title.find(' ');
    std::string name = title.substr(0, blank);
    return name.empty() ? "QUORIX" : name;
}

void draw_background(GameState& g) {
    g.colour(colour::kBackground);
    const std::string fill(
        80, g.colours[colour::kFillChar].text.empty() ? ' ' : g.colours[colour::kFillChar].text[0]);
    for (int row = 0; row <= 24; ++row) g.screen.say(row, 0, fill);
}

void draw_menu_bar(GameState& g) {
    g.colour(colour::kMenuBar);
    g.screen.say(0, 0, std::string(80, ' '));
    g.screen.say(0, 1, "Options    Score    High Scores    eXit");
    g.colour(colour::kHotLetter);
    g.screen.say(0, 1, "O");
    g.screen.say(0, 12, "S");
    g.screen.say(0, 21, "H");
    g.screen.say(0, 37, "X");
}

int centring_indent(std::string_view text) {
    return 40 - divide(static_cast<int>(text.size()), 2);
}

void centre_text(GameState& g, std::string_view text, int row) {
    g.screen.say(row, centring_indent(text), text);
}

void centre_text(GameState& g, std::string_view text, int row, int left, int right) {
    g.screen.say(row, left + divide(right - left, 2) - divide(static_cast<int>(text.size()), 2),
                 text);
}

void message_box(GameState& g, std::string_view text, const SquareArg& a, const SquareArg& b) {
    using Kind = SquareArg::Kind;
    const platform::ColourSetting kept = g.screen.colour();
    int top = 7;
    bool flag = true;
    std::string second;
    bool two_lines = false;
    for (const SquareArg* arg : {&a, &b}) {
        switch (arg->kind) {
            case Kind::Text:
                second = arg->text;
                two_lines = true;
                break;
            case Kind::Row:
                top = arg->row;
                break;
            case Kind::Flag:
                flag = arg->flag;
                break;
            case Kind::None:
                break;
        }
    }
    if (flag) g.colour(colour::kSmallBox);
    const int m =
        two_lines && second.size() >= text.size() ? centring_indent(second) : centring_indent(text);
    const int left = m - 2, right = (79 - m) + 2;
    const int bottom = top + (two_lines ? 5 : 4);
    g.screen.clear(top, left, bottom, right);
    g.screen.frame(top, left, bottom, right, true);
    centre_text(g, text, top + 2);
    if (two_lines) centre_text(g, second, top + 3);
    g.screen.set_colour(kept);
}

void restore_control_centre(GameState& g, bool reset, int screen) {
    const std::string& saved =
        screen == 1 ? g.texts[slot::kControlCentre] : g.texts[slot::kLastPick];
    if (!saved.empty()) g.screen.restore(saved);
    if (reset) {
        g.colour(colour::kPrompt);
        bind_closed_bar_keys(g.bar);
    }
}

}  // namespace qx
