// The pieces every screen is built from: the colour table, the background
// pattern, the menu bar, centred texts, message boxes, and putting a saved
// control-centre screen back.
#pragma once

#include <string>
#include <string_view>

#include "game/state.h"

namespace qx {

// Entry n (1-15) of the colour table's colour or monochrome column, as text
// (entries 13 and 14 as their numbers).
std::string colour_table_value(bool mono, int n);
// Fills COLOR from the column MONO selects.
void fill_colour_table(GameState& g);

// The title of slot 8 without its part label ("QUORIX").
std::string product_name(const GameState& g);

void draw_background(GameState& g);
void draw_menu_bar(GameState& g);
int centring_indent(std::string_view text);
void centre_text(GameState& g, std::string_view text, int row);
void centre_text(GameState& g, std::string_view text, int row, int left, int right);

// The optional arguments of message_box, told apart by their types as the game
// passes them: a second text, a row, or a colour flag.
struct SquareArg {
    enum class Kind { None, Text, Row, Flag };
    SquareArg() = default;
    SquareArg(const char* t) : kind(Kind::Text), text(t) {}         // NOLINT
    SquareArg(std::string_view t) : kind(Kind::Text), text(t) {}    // NOLINT
    SquareArg(const std::string& t) : kind(Kind::Text), text(t) {}  // NOLINT
    SquareArg(int r) : kind(Kind::Row), row(r) {}                   // NOLINT
    SquareArg(bool f) : kind(Kind::Flag), flag(f) {}                // NOLINT
    Kind kind = Kind::None;
    std::string text;
    int row = 0;
    bool flag = true;
};
void message_box(GameState& g, std::string_view text, const SquareArg& a = {},
                 const SquareArg& b = {});

void restore_control_centre(GameState& g, bool reset, int screen = 1);

}  // namespace qx
