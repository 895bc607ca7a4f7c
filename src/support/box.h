// Shadowed boxes drawn straight into the screen's cells.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

struct Display;

// What draw_box remembers from one call to the next.
struct BoxState {
    std::array<std::uint8_t, 8> frame{218, 196, 191, 179, 217, 196, 192, 179};
    std::uint8_t default_attr = 7;
    bool shadow_on = true;
    std::int16_t shadow_position = 1;
    std::uint16_t shadow_attr = 8;
    std::array<std::uint8_t, 3> shadow_chars{255, 255, 0};
    bool geometry_taken = false;
    int last_row = 24;
    int last_col = 79;
};

// The optional arguments of draw_box: the frame's eight characters (and a
// ninth that fills the inside), the attribute, the shadow's position and
// attribute (given together) and the shadow's three characters.
struct BoxArgs {
    std::optional<std::string> frame;
    std::optional<int> attr;
    std::optional<int> shadow_position;
    std::optional<int> shadow_attr;
    std::optional<std::string> shadow_chars;
};

void draw_box(Display& d, int top, int left, int bottom, int right, const BoxArgs& args = {});
// The game's usual call: a frame, an attribute, and a shadow.
void draw_box(Display& d, int top, int left, int bottom, int right, std::string_view frame,
              int attr, int shadow_position, int shadow_attr);
// Switches the shadow of later boxes on or off; returns what it was.
bool set_shadow(BoxState& box, bool on);

// A window as every screen draws one: its rectangle cleared in the colour in
// force, then framed by draw_box with the frame characters of colour::kFrame
// and the fill of a large box (colour::kLargeFill), of a small one
// (colour::kSmallFill) or a given one.
enum class Window { Large, Small };
void draw_window(Display& d, int top, int left, int bottom, int right, Window kind);
void draw_window(Display& d, int top, int left, int bottom, int right, int fill_attr);

}  // namespace qx
