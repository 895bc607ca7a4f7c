/*
 * Draws framed boxes, with an optional fill and shadow, into the display's character cells. The
 * draw_window functions clear the area and choose the colours, then go through the short draw_box
 * to the one taking BoxArgs, which paints frame and inside first and the shadow last. Frame
 * characters and shadow settings given in one call stay in d.box and serve later calls that leave
 * them out, so the order of calls can change how a box looks.
 */
#include "support/box.h"

#include <algorithm>
#include <utility>

#include "support/display.h"

namespace qx {
namespace {

// The cell store comes from the screen layer; the geometry is taken once.
void take_geometry(BoxState& s) {
    if (s.geometry_taken) return;
    s.last_row = platform::kRows - 1;
    s.last_col = platform::kColumns - 1;
    s.geometry_taken = true;
}

// The position is laid out like a numeric keypad: 1, 3, 7 and 9 put the shadow on two sides
// meeting at that corner, 2, 4, 6 and 8 on one side, and other values draw none.
void paint_shadow(Display& d, int T, int L, int B, int R) {
    BoxState& s = d.box;
    const auto attr = static_cast<std::uint8_t>(s.shadow_attr & 0xFF);
    std::uint8_t hch = s.shadow_chars[0];
    std::uint8_t vch = s.shadow_chars[1];
    // An attribute above 255 with no first shadow character asks for blanks, which hide the text
    // beneath; only its low byte is used as the colour.
    if (s.shadow_attr > 255 && hch == 0) hch = vch = ' ';
    // A third character other than 0 widens the side strip of a corner shadow to two columns.
    const int thick = s.shadow_chars[2] != 0 ? 1 : 0;
    auto put = [&](int r, int c, std::uint8_t ch) {
        // The cell is read first because character 255 means keep what is there and change only
        // its colour.
        platform::Cell cell = std::as_const(d.screen).cell(r, c);
        if (ch != 255) cell.ch = ch;
        cell.attr = attr;
        d.screen.set_cell(r, c, cell);
    };
    auto vertical = [&](int col, int from, int to) {
        for (int r = std::max(from, 0); r <= std::min(to, s.last_row); ++r) put(r, col, vch);
    };
    auto horizontal = [&](int row, int from, int to) {
        for (int c = std::max(from, 0); c <= std::min(to, s.last_col); ++c) put(row, c, hch);
    };
    const int last_row = s.last_row, last_col = s.last_col;
    switch (s.shadow_position) {
        case 1:
            if (L > 0) {
                // The strip starts one row below the top and runs one past the bottom to fill the
                // corner, unless the box already stands on the last row.
                const int to = B == last_row ? B : B + 1;
                vertical(L - 1, T + 1, to);
                if (thick == 1 && L >= 2) vertical(L - 2, T + 1, to);
            }
            // Stops short on the right so that the shadow looks like the box moved sideways. For
            // columns 10-20 the thin shadow covers 9-19 and the thick one 8-18, each 11 wide like
            // the box.
            if (B < last_row) horizontal(B + 1, L, R - 1 - thick);
            break;
        case 2:
            if (B < last_row) horizontal(B + 1, L, R);
            break;
        case 3:
            if (R < last_col) {
                const int to = B == last_row ? B : B + 1;
                vertical(R + 1, T + 1, to);
                if (thick == 1 && R + 1 < last_col) vertical(R + 2, T + 1, to);
            }
            if (B < last_row) horizontal(B + 1, L + 1 + thick, R);
            break;
        case 4:
            if (L > 0) vertical(L - 1, T, B);
            break;
        case 6:
            if (R < last_col) vertical(R + 1, T, B);
            break;
        case 7:
            if (L > 0) {
                // The upward shadows mirror this: the strip starts a row above the box and ends a
                // row above its bottom, and at row 0 it starts level with the box.
                const int from = T == 0 ? T : T - 1;
                vertical(L - 1, from, B - 1);
                if (thick == 1 && L >= 2) vertical(L - 2, from, B - 1);
            }
            if (T > 0) horizontal(T - 1, L, R - 1 - thick);
            break;
        case 8:
            if (T > 0) horizontal(T - 1, L, R);
            break;
        case 9:
            if (R < last_col) {
                const int from = T == 0 ? T : T - 1;
                vertical(R + 1, from, B - 1);
                if (thick == 1 && R + 1 < last_col) vertical(R + 2, from, B - 1);
            }
            if (T > 0) horizontal(T - 1, L + 1 + thick, R);
            break;
        default:
            break;
    }
}

}  // namespace

void draw_box(Display& d, int top, int left, int bottom, int right, const BoxArgs& args) {
    BoxState& s = d.box;
    // Must come first: the clamping below relies on last_row and last_col.
    take_geometry(s);

    // No frame, or an empty one, reuses the stored characters and blanks the inside. A frame of up
    // to eight characters leaves the inside as it was, and a ninth character is the fill.
    std::optional<std::uint8_t> fill;
    if (!args.frame || args.frame->empty()) {
        fill = ' ';
    } else {
        const std::string& f = *args.frame;
        for (std::size_t i = 0; i < f.size() && i < 8; ++i)
            s.frame[i] = static_cast<std::uint8_t>(f[i]);
        if (f.size() >= 9) fill = static_cast<std::uint8_t>(f[8]);
    }
    const std::uint8_t attr = (!args.attr || *args.attr < 0)
                                  ? s.default_attr
                                  : static_cast<std::uint8_t>(*args.attr & 0xFF);
    // Giving a position draws a shadow for this call even when shadow_on is false. A shadow
    // attribute counts only together with a position.
    const bool shadow_given = args.shadow_position.has_value();
    if (shadow_given) {
        s.shadow_position = static_cast<std::int16_t>(*args.shadow_position);
        s.shadow_attr = static_cast<std::uint16_t>(args.shadow_attr.value_or(s.shadow_attr));
    }
    if (args.shadow_chars && args.shadow_chars->size() >= 3)
        for (std::size_t i = 0; i < 3; ++i)
            s.shadow_chars[i] = static_cast<std::uint8_t>((*args.shadow_chars)[i]);

    // Edges are brought onto the screen first and put in order afterwards: with 24 as the last
    // row, top 30 and bottom 5 become rows 5 to 24.
    int T = std::clamp(top, 0, s.last_row), B = std::clamp(bottom, 0, s.last_row);
    int L = std::clamp(left, 0, s.last_col), R = std::clamp(right, 0, s.last_col);
    if (T > B) std::swap(T, B);
    if (L > R) std::swap(L, R);

    auto put = [&](int r, int c, std::uint8_t ch) {
        d.screen.set_cell(r, c, platform::Cell{ch, attr});
    };
    // The frame characters run clockwise from the top left corner: 0 to 2 along the top, 3 the
    // right side, 4 to 6 back along the bottom, 7 the left side. A box one column wide gets only
    // its left edge, and one a single row high only its top.
    put(T, L, s.frame[0]);
    if (R > L) {
        for (int c = L + 1; c < R; ++c) put(T, c, s.frame[1]);
        put(T, R, s.frame[2]);
    }
    for (int r = T + 1; r < B; ++r) {
        put(r, L, s.frame[7]);
        if (fill && R > L + 1)
            for (int c = L + 1; c < R; ++c) put(r, c, *fill);
        if (R > L) put(r, R, s.frame[3]);
    }
    if (B > T) {
        put(B, L, s.frame[6]);
        if (R > L) {
            for (int c = L + 1; c < R; ++c) put(B, c, s.frame[5]);
            put(B, R, s.frame[4]);
        }
    }
    if (s.shadow_on || shadow_given) paint_shadow(d, T, L, B, R);
}

void draw_box(Display& d, int top, int left, int bottom, int right, std::string_view frame,
              int attr, int shadow_position, int shadow_attr) {
    draw_box(d, top, left, bottom, right,
             BoxArgs{std::string(frame), attr, shadow_position, shadow_attr, std::nullopt});
}

void draw_window(Display& d, int top, int left, int bottom, int right, int fill_attr) {
    d.screen.clear(top, left, bottom, right);
    // Position 1 and attribute 8 are passed every time, so a window has its shadow at the lower
    // left whatever set_shadow says, and both values remain stored for later boxes.
    draw_box(d, top, left, bottom, right, d.colours[colour::kFrame].text, fill_attr, 1, 8);
}

void draw_window(Display& d, int top, int left, int bottom, int right, Window kind) {
    draw_window(d, top, left, bottom, right,
                d.colours[kind == Window::Large ? colour::kLargeFill : colour::kSmallFill].attr);
}

// Returns the earlier setting, so that a caller can put it back after a temporary change.
bool set_shadow(BoxState& box, bool on) {
    const bool before = box.shadow_on;
    box.shadow_on = on;
    return before;
}

}  // namespace qx
