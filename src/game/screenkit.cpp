#include "game/screenkit.h"

#include <array>

#include "game/menubar.h"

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
    for (int n = 1; n <= 15; ++n) {
        ColourEntry& e = g.COLOR[n];
        e.text = colour_table_value(g.MONO, n);
        if (n == 13 || n == 14)
            e.attr = std::stoi(e.text);
        else if (n != 10 && n != 12)
            e.setting = platform::parse_colour(e.text);
    }
}

std::string product_name(const GameState& g) {
    const std::string& title = g.MEMVAR[8];
    const std::size_t blank = title.find(' ');
    std::string name = title.substr(0, blank);
    return name.empty() ? "QUORIX" : name;
}

void BACKGROUND(GameState& g) {
    g.colour(1);
    const std::string fill(80, g.COLOR[12].text.empty() ? ' ' : g.COLOR[12].text[0]);
    for (int row = 0; row <= 24; ++row) g.screen.say(row, 0, fill);
}

void BAR(GameState& g) {
    g.colour(2);
    g.screen.say(0, 0, std::string(80, ' '));
    g.screen.say(0, 1, "Options    Score    High Scores    eXit");
    g.colour(3);
    g.screen.say(0, 1, "O");
    g.screen.say(0, 12, "S");
    g.screen.say(0, 21, "H");
    g.screen.say(0, 37, "X");
}

int MDL(std::string_view text) {
    return 40 - static_cast<int>(text.size()) / 2;
}

void CNTR(GameState& g, std::string_view text, int row) {
    g.screen.say(row, MDL(text), text);
}

void CNTR(GameState& g, std::string_view text, int row, int left, int right) {
    g.screen.say(row, left + (right - left) / 2 - static_cast<int>(text.size()) / 2, text);
}

void SQUARE(GameState& g, std::string_view text, const SquareArg& a, const SquareArg& b) {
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
    if (flag) g.colour(9);
    const int m = two_lines && second.size() >= text.size() ? MDL(second) : MDL(text);
    const int left = m - 2, right = (79 - m) + 2;
    const int bottom = top + (two_lines ? 5 : 4);
    g.screen.clear(top, left, bottom, right);
    g.screen.frame(top, left, bottom, right, true);
    CNTR(g, text, top + 2);
    if (two_lines) CNTR(g, second, top + 3);
    g.screen.set_colour(kept);
}

void FIXUP(GameState& g, bool reset, int screen) {
    const std::string& saved = screen == 1 ? g.MEMVAR[5] : g.MEMVAR[6];
    if (!saved.empty()) g.screen.restore(saved);
    if (reset) {
        g.colour(6);
        KEYSET(g, " ", " ", false);
    }
}

}  // namespace qx
