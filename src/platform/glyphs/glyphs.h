// The PC text screen as pixels: 8 x 16 glyphs of the 256 CP437 codes, the
// 16 colours of its palette, and a frame buffer of 640 x 400 that is painted
// cell by cell. Shared by the two backends that show pixels: the window
// shows the buffer, the browser hands it to the page, tests look at it
// directly.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace qx::platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kPixelWidth = kColumns * kGlyphWidth;  // 640
inline constexpr int kPixelHeight = kRows * kGlyphHeight;   // 400

// One row of a glyph a byte, the leftmost pixel in the top bit.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// 0xRRGGBB of the 16 PC colours (6 is brown, not dark yellow).
std::uint32_t pc_colour(int index);

// The codes the game draws itself so that lines and shades meet pixel for
// pixel: the shades (176-178), the box-drawing characters (179-218) and the
// blocks (219-223).
bool drawn_by_game(std::uint8_t code);
Glyph line_glyph(std::uint8_t code);
// What a code no font has is drawn as: an outlined box, never a blank.
Glyph missing_glyph();

// An 8 x 16 console font (PSF1 or PSF2, uncompressed bytes) with its table
// of Unicode code points.
struct ConsoleFont {
    std::vector<Glyph> glyphs;
    std::vector<std::pair<char32_t, std::uint32_t>> unicode;  // code point, glyph index
    const Glyph* find(char32_t code_point) const;
};
// Throws std::runtime_error when the bytes are no 8 x 16 font with a Unicode table.
ConsoleFont parse_psf(std::span<const std::uint8_t> bytes);

// The 256 glyphs: the game's own, then from the fonts in order (the first
// that has a glyph of the code's own: not one it draws for another
// character of the code page as well, as some fonts draw the arrow ↑ for
// the triangle ▲), then the first font's stand-in, else the missing box.
// 0, 32 and 255 are blank.
struct GlyphSet {
    std::array<Glyph, 256> glyphs{};
    int missing = 0;  // codes no font had
};
GlyphSet build_glyphs(std::span<const ConsoleFont> fonts);

// The half-period of attribute and cursor blinking: the PC's, about 0.27 s
// on and 0.27 s off. A slower blink hides a blinking text that stands only
// a moment (the last Extra-Points banner stands about 0.45 s) for the whole
// of it. Each change costs the window two wake-ups (the timer and the
// display's reply to the frame), on the screens that blink only.
inline constexpr std::int64_t kBlinkHalfMs = 267;
inline bool blink_visible(std::int64_t monotonic_ms) {
    return (monotonic_ms / kBlinkHalfMs) % 2 == 0;
}

// The screen in pixels (0xRRGGBB, row after row), painted only where a cell,
// the blink phase of a blinking cell or the cursor changed.
class PixelScreen {
  public:
    explicit PixelScreen(const GlyphSet& glyphs);

    // Paints what differs from the last paint; returns the first and last
    // cell rows painted, or {-1, -1} when nothing changed.
    std::pair<int, int> paint(const Screen& screen, bool blink_on);
    // Whether anything on the screen as last painted changes with the blink
    // phase (a blinking cell or the cursor).
    bool blinks() const { return blinking_cells_ > 0 || cursor_wanted_; }
    void invalidate() { valid_ = false; }

    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const;

  private:
    void paint_cell(int row, int col, Cell cell, bool blink_on, bool cursor);

    const GlyphSet& glyphs_;
    std::vector<std::uint32_t> pixels_;
    std::array<Cell, kRows * kColumns> shown_{};
    bool valid_ = false;
    bool shown_blink_ = true;
    bool cursor_shown_ = false;   // drawn in the last paint
    bool cursor_wanted_ = false;  // shown by the game, in either phase
    int cursor_row_ = -1, cursor_col_ = -1;
    int blinking_cells_ = 0;
};

}  // namespace qx::platform
