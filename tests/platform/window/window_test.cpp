// The window backend on SDL's offscreen video driver: what reaches the
// window's pixels, glyphs from the system's console fonts included.
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/glyphs.h"

namespace qx::platform {
namespace {

class WindowDevice : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        window_ = new Window();
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    static Screen& screen() { return window_->platform().screen; }
    static Window* window_;
};
Window* WindowDevice::window_ = nullptr;

// The pixels lit in a cell: those that are not its background colour.
int lit_in_cell(const Window::Pixels& p, int row, int col, std::uint32_t bg) {
    int n = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            n += p.at(col * kGlyphWidth + x, row * kGlyphHeight + y) != bg;
    return n;
}

TEST_F(WindowDevice, EveryGlyphIsDrawnButTheBlankOnes) {
    Screen& s = screen();
    s.show_cursor(false);
    for (int code = 0; code < 256; ++code)
        s.cell(code / 16, (code % 16) * 2) = {static_cast<std::uint8_t>(code), 0x07};
    window_->show_at(0);
    const Window::Pixels p = window_->read_pixels();
    ASSERT_GE(p.width, kPixelWidth);
    for (int code = 0; code < 256; ++code) {
        const int n = lit_in_cell(p, code / 16, (code % 16) * 2, pc_colour(0));
        if (code == 0 || code == 32 || code == 255)
            EXPECT_EQ(n, 0) << code;
        else
            EXPECT_GT(n, 0) << "glyph " << code << " is blank";
    }
    // Between them the console fonts have every glyph the game does not draw.
    EXPECT_EQ(window_->missing_glyphs(), 0);
}

TEST_F(WindowDevice, FrameReachesTheWindowInThePcColours) {
    Screen& s = screen();
    s.clear_all();
    s.show_cursor(false);
    // A double frame corner with its neighbours, a shade, a bright letter
    // and a blinking one.
    s.cell(2, 2) = {201, 0x1F};
    s.cell(2, 3) = {205, 0x1F};
    s.cell(3, 2) = {186, 0x1F};
    s.cell(5, 10) = {176, 0x5D};  // light magenta dots on magenta
    s.cell(7, 20) = {219, 0x0E};  // a full block of yellow
    s.cell(9, 30) = {219, 0x86};  // a blinking brown block
    s.touch();
    window_->show_at(0);  // the blink's on phase
    Window::Pixels p = window_->read_pixels();
    auto px = [&](int row, int col, int x, int y) {
        return p.at(col * kGlyphWidth + x, row * kGlyphHeight + y);
    };
    const std::uint32_t white = pc_colour(15), blue = pc_colour(1);
    // The corner's two lines run on into the cell to its right ...
    for (int y : {5, 9}) {
        EXPECT_EQ(px(2, 2, 7, y), white) << y;
        EXPECT_EQ(px(2, 3, 0, y), white) << y;
    }
    EXPECT_EQ(px(2, 2, 7, 7), blue);
    // ... and into the one below, in the same columns.
    for (int x : {1, 2, 5, 6}) {
        EXPECT_EQ(px(2, 2, x, 15), white) << x;
        EXPECT_EQ(px(3, 2, x, 0), white) << x;
    }
    EXPECT_EQ(px(3, 2, 3, 0), blue);
    // The light shade: a quarter of the pixels, in the pattern of the PC.
    int dots = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            const std::uint32_t c = px(5, 10, x, y);
            const bool expected = (y % 2 == 0) ? (x == 2 || x == 6) : (x == 0 || x == 4);
            EXPECT_EQ(c, expected ? pc_colour(13) : pc_colour(5)) << x << "," << y;
            dots += c == pc_colour(13);
        }
    EXPECT_EQ(dots, 32);
    EXPECT_EQ(px(7, 20, 4, 8), 0xFFFF55u) << "bright yellow";
    EXPECT_EQ(px(9, 30, 4, 8), 0xAA5500u) << "brown in the on phase";

    window_->show_at(kBlinkHalfMs);  // the off phase
    p = window_->read_pixels();
    EXPECT_EQ(px(9, 30, 4, 8), pc_colour(0)) << "the blinking block hidden";
    EXPECT_EQ(px(7, 20, 4, 8), 0xFFFF55u) << "what does not blink stays";
    window_->show_at(2 * kBlinkHalfMs);
    p = window_->read_pixels();
    EXPECT_EQ(px(9, 30, 4, 8), 0xAA5500u);
}

TEST_F(WindowDevice, CursorIsABlinkingUnderlineWhereTheGameShowsIt) {
    Screen& s = screen();
    s.set_colour("W+/B");
    s.clear_all();
    s.move_cursor(12, 40);
    s.show_cursor(true);
    window_->show_at(0);
    Window::Pixels p = window_->read_pixels();
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 15), pc_colour(15));
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 12), pc_colour(1));
    window_->show_at(kBlinkHalfMs);
    p = window_->read_pixels();
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 15), pc_colour(1));
    s.show_cursor(false);
    window_->show_at(2 * kBlinkHalfMs);
    p = window_->read_pixels();
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 15), pc_colour(1));
}

}  // namespace
}  // namespace qx::platform
