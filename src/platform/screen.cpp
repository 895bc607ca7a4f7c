/*
 * Keeps the text screen as an array of cells in row order and draws into it with the colour
 * setting in force. Colour notation is parsed into one attribute byte per role, and most drawing
 * uses the standard one. Drawing calls clip to the screen, while cell() throws outside it. Each
 * change raises version_, which is how a backend learns that there is something new to present.
 */
#include "platform/screen.h"

#include <algorithm>
#include <stdexcept>

#include "text/text.h"
#include "text/wrap.h"

namespace qx::platform {
namespace {

// N B G R W add up to the PC's colour numbers.
int colour_letters(std::string_view s, bool& bright, bool& blink) {
    // Letters are combined with OR, so GR gives 2 | 4 = 6 and a repeated letter changes nothing.
    // The flags are only ever set here, so the caller must start them as false.
    int c = 0;
    for (char ch : s) {
        switch (ch) {
            case 'B':
            case 'b':
                c |= 1;
                break;
            case 'G':
            case 'g':
                c |= 2;
                break;
            case 'R':
            case 'r':
                c |= 4;
                break;
            case 'W':
            case 'w':
                c |= 7;
                break;
            case '+':
                bright = true;
                break;
            case '*':
                blink = true;
                break;
            default:
                break;  // N and blanks add nothing
        }
    }
    return c;
}

}  // namespace

// Packs a pair into an attribute: "GR+/B" has foreground 6, background 1 and the bright bit 8,
// which makes 0x1E. Without a slash the whole text is the foreground, on black.
std::uint8_t parse_colour_pair(std::string_view pair) {
    bool bright = false, blink = false;
    const std::size_t slash = pair.find('/');
    const int fg = colour_letters(pair.substr(0, slash), bright, blink);
    bool bg_bright = false;
    const int bg = slash == std::string_view::npos
                       ? 0
                       : colour_letters(pair.substr(slash + 1), bg_bright, blink);
    // Bit 7 is taken by blink, so the background has no bright bit, and a "+" after the slash
    // brightens the foreground: "N/W+" gives 0x78.
    if (bg_bright) bright = true;
    return static_cast<std::uint8_t>((blink ? 0x80 : 0) | (bg << 4) | fg | (bright ? 8 : 0));
}

ColourSetting parse_colour(std::string_view notation) {
    ColourSetting s;
    s.text = std::string(notation);
    std::uint8_t* roles[] = {&s.standard, &s.enhanced, &s.border, &s.background, &s.unselected};
    std::size_t start = 0;
    // Pairs go to the roles by position, and a blank pair keeps its role's default: "W/B,,N" sets
    // standard to 0x17, leaves enhanced at 0x70 and sets border to 0. Pairs beyond the last role
    // are ignored.
    for (std::uint8_t* role : roles) {
        if (start > notation.size()) break;
        const std::size_t comma = notation.find(',', start);
        const std::string_view pair = notation.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (pair.find_first_not_of(' ') != std::string_view::npos) *role = parse_colour_pair(pair);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return s;
}

Screen::Screen() {
    for (auto& c : cells_) c = Cell{' ', 0x07};
}

Cell& Screen::cell(int row, int col) {
    if (row < 0 || row >= kRows || col < 0 || col >= kColumns)
        throw std::out_of_range("screen cell");
    return cells_[static_cast<std::size_t>(row * kColumns + col)];
}

const Cell& Screen::cell(int row, int col) const {
    // The cast only serves to share the bounds check; the other overload changes nothing itself.
    return const_cast<Screen*>(this)->cell(row, col);
}

void Screen::say(int row, int col, std::string_view text) {
    say_attr(row, col, text, colour_.standard);
}

void Screen::say_attr(int row, int col, std::string_view text, std::uint8_t attr) {
    if (row < 0 || row >= kRows) return;
    int c = col;
    // Characters left of column 0 are counted but not drawn: "ABCD" at column -2 shows C in column
    // 0. Reading them as unsigned keeps codes above 127 intact.
    for (unsigned char ch : text) {
        if (c >= kColumns) break;
        if (c >= 0) cells_[static_cast<std::size_t>(row * kColumns + c)] = Cell{ch, attr};
        ++c;
    }
    move_cursor(row, c < kColumns ? c : kColumns - 1);
    ++version_;
}

void Screen::clear(int top, int left, int bottom, int right) {
    // Corners may come in either order. Parts off the screen are skipped, and the cursor ends at
    // the top left corner, clamped to the screen.
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    for (int r = std::max(top, 0); r <= std::min(bottom, kRows - 1); ++r)
        for (int c = std::max(left, 0); c <= std::min(right, kColumns - 1); ++c)
            cells_[static_cast<std::size_t>(r * kColumns + c)] = Cell{' ', colour_.standard};
    move_cursor(std::clamp(top, 0, kRows - 1), std::clamp(left, 0, kColumns - 1));
    ++version_;
}

void Screen::clear_to_end(int row, int col) {
    // Works on the flat cell index: row 24, column 78 starts at 24 * 80 + 78 = 1998 and blanks the
    // last two cells.
    const int from = std::clamp(row, 0, kRows - 1) * kColumns + std::clamp(col, 0, kColumns - 1);
    for (int i = from; i < kRows * kColumns; ++i)
        cells_[static_cast<std::size_t>(i)] = Cell{' ', colour_.standard};
    move_cursor(row, col);
    ++version_;
}

void Screen::frame(int top, int left, int bottom, int right, bool double_line) {
    // Both tables run clockwise from the top left corner, corners at even indexes and edges at odd
    // ones.
    static constexpr std::uint8_t single[8] = {218, 196, 191, 179, 217, 196, 192, 179};
    static constexpr std::uint8_t dbl[8] = {201, 205, 187, 186, 188, 205, 200, 186};
    const std::uint8_t* f = double_line ? dbl : single;
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    const std::uint8_t a = colour_.standard;
    auto put = [&](int r, int c, std::uint8_t ch) {
        if (r >= 0 && r < kRows && c >= 0 && c < kColumns)
            cells_[static_cast<std::size_t>(r * kColumns + c)] = Cell{ch, a};
    };
    for (int c = left + 1; c < right; ++c) {
        put(top, c, f[1]);
        // In a frame one row high the bottom edge is left out, or it would overwrite the top one;
        // the column and corner tests do the same.
        if (bottom > top) put(bottom, c, f[5]);
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(r, left, f[7]);
        if (right > left) put(r, right, f[3]);
    }
    put(top, left, f[0]);
    if (right > left) put(top, right, f[2]);
    if (bottom > top) {
        put(bottom, left, f[6]);
        if (right > left) put(bottom, right, f[4]);
    }
    ++version_;
}

void Screen::text_window(int top, int left, int bottom, int right, std::string_view text) {
    // Corners are not swapped here, so right must not be less than left. Each row is padded to the
    // full width to cover what was there before.
    const int width = right - left + 1;
    const auto lines = text::wrap_lines(text, std::max(width - 1, 1));
    for (int r = top; r <= bottom; ++r) {
        const auto i = static_cast<std::size_t>(r - top);
        say(r, left,
            text::padded(i < lines.size() ? lines[i] : std::string(),
                         static_cast<std::size_t>(width)));
    }
}

std::string Screen::save() const {
    std::string out;
    out.reserve(cells_.size() * 2);
    for (const Cell& c : cells_) {
        out += static_cast<char>(c.ch);
        out += static_cast<char>(c.attr);
    }
    return out;
}

void Screen::restore(std::string_view saved) {
    // The size check also keeps the indexes 2 * i and 2 * i + 1 inside the value. Cursor and
    // colour setting are not part of it and stay as they are.
    if (saved.size() != cells_.size() * 2) return;
    for (std::size_t i = 0; i < cells_.size(); ++i)
        cells_[i] = Cell{static_cast<std::uint8_t>(saved[2 * i]),
                         static_cast<std::uint8_t>(saved[2 * i + 1])};
    ++version_;
}

void Screen::move_cursor(int row, int col) {
    cursor_row_ = std::clamp(row, 0, kRows - 1);
    cursor_col_ = std::clamp(col, 0, kColumns - 1);
    ++version_;
}

std::string Screen::row_text(int row) const {
    std::string s;
    // The result has 80 bytes, trailing blanks included; a row off the screen makes cell() throw.
    for (int c = 0; c < kColumns; ++c) s += static_cast<char>(cell(row, c).ch);
    return s;
}

}  // namespace qx::platform
