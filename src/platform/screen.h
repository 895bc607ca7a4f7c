// The 80 x 25 text screen as the game sees it: cells of a CP437 character and
// a PC attribute byte (low nibble foreground, bits 4-6 background, bit 7
// blink). The backends only present these cells; all drawing happens here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qx::platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

// A colour setting in the standard notation: up to five pairs, comma separated,
// for the roles standard, enhanced, border, background and unselected. A pair
// is foreground/background written with N B G R W (letters add up), "+" for a
// bright foreground and "*" for blink, e.g. "GR+/BR,N/W".
struct ColourSetting {
    std::uint8_t standard = 0x07;
    std::uint8_t enhanced = 0x70;
    std::uint8_t border = 0x00;
    std::uint8_t background = 0x00;
    std::uint8_t unselected = 0x70;
    std::string text;  // as given
    bool operator==(const ColourSetting&) const = default;
};

// Roles left out keep the defaults above (light grey on black, enhanced and
// unselected black on light grey). Unknown letters are ignored.
ColourSetting parse_colour(std::string_view notation);
std::uint8_t parse_colour_pair(std::string_view pair);

class Screen {
  public:
    Screen();

    // Colour setting in force for everything drawn from now on.
    void set_colour(const ColourSetting& setting) { colour_ = setting; }
    void set_colour(std::string_view notation) { colour_ = parse_colour(notation); }
    const ColourSetting& colour() const { return colour_; }

    // Writes CP437 bytes at a position in the standard colour; never wraps,
    // whatever runs past column 79 is dropped. The cursor ends after the text.
    void say(int row, int col, std::string_view text);
    // Same, in a given attribute (field entry and menus use the other roles).
    void say_attr(int row, int col, std::string_view text, std::uint8_t attr);

    // Blank a rectangle (inclusive corners) in the standard colour.
    void clear(int top, int left, int bottom, int right);
    void clear_all() { clear(0, 0, kRows - 1, kColumns - 1); }
    // Blank from a position to the end of the screen.
    void clear_to_end(int row, int col);

    // Single- or double-line frame on the rectangle's edge, standard colour.
    void frame(int top, int left, int bottom, int right, bool double_line);

    // Read-only text window: the text wrapped at right - left columns (the
    // rectangle's last column stays free, as in the game's viewers: the
    // question window over columns 12-70 wraps at 58), as many lines as fit,
    // in the standard colour; the rest of the rectangle is blanked.
    void text_window(int top, int left, int bottom, int right, std::string_view text);

    // The whole screen as a value: 4000 bytes, character then attribute.
    std::string save() const;
    // Puts back a value made by save(); anything else leaves the screen alone.
    void restore(std::string_view saved);

    void show_cursor(bool visible) {
        cursor_visible_ = visible;
        ++version_;
    }
    bool cursor_visible() const { return cursor_visible_; }
    void move_cursor(int row, int col);
    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }

    // Direct cell access; out-of-range positions are a programming error and
    // throw std::out_of_range.
    Cell& cell(int row, int col);
    const Cell& cell(int row, int col) const;
    void touch() { ++version_; }
    // Sets one cell and marks the screen changed, as every other drawing
    // call does; a write through cell() needs a touch() of its own.
    void set_cell(int row, int col, Cell value) {
        cell(row, col) = value;
        ++version_;
    }

    // The text of a row (CP437 bytes), for tests and diagnostics.
    std::string row_text(int row) const;

    // Puts what was drawn on the display now, without waiting for a key:
    // before a pause, a tune or a timed wait. The backend installs how.
    void show() {
        if (presenter_) presenter_();
    }
    void set_presenter(std::function<void()> presenter) { presenter_ = std::move(presenter); }

    // Grows with every change, so a backend can tell whether to present.
    std::uint64_t version() const { return version_; }

  private:
    std::array<Cell, kRows * kColumns> cells_{};
    ColourSetting colour_{};
    int cursor_row_ = 0;
    int cursor_col_ = 0;
    bool cursor_visible_ = true;
    std::uint64_t version_ = 0;
    std::function<void()> presenter_;
};

}  // namespace qx::platform
