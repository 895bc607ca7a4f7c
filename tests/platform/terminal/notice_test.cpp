/*
 * Checks the plain lines built for a terminal smaller than the game's 80 x 25: the notice asking
 * for a larger one, and the texts saved from the last screen. Both are wrapped to the given width,
 * and the second first picks the text out of frames and shading.
 */
#include "platform/terminal/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx::platform {
namespace {

using Lines = std::vector<std::string>;

TEST(SizeNotice, WrapsSoTheSizesStayWhole) {
    // "terminal of 80 x 25." is exactly 20 characters, so a line may fill the full width.
    EXPECT_EQ(size_notice(20, 5), (Lines{"Quorix needs a", "terminal of 80 x 25.",
                                         "This one is 20 x 5:", "please make it", "larger."}));
    EXPECT_EQ(size_notice(79, 24), (Lines{"Quorix needs a terminal of 80 x 25.",
                                          "This one is 79 x 24:", "please make it larger."}));
    // With its full stop "80 x 25." takes 8 characters, so 8 columns is the narrowest width that
    // can hold it unbroken.
    for (int cols = 8; cols <= 80; ++cols) {
        const Lines lines = size_notice(cols, 25);
        bool whole = false;
        for (const std::string& l : lines) {
            EXPECT_LE(l.size(), static_cast<std::size_t>(cols)) << l;
            whole = whole || l.find("80 x 25") != std::string::npos;
        }
        EXPECT_TRUE(whole) << cols << " columns";
    }
    EXPECT_EQ(size_notice(20, 2).size(), 2u) << "cut to the rows there are";
}

// The exit screen as the game leaves it: a shaded background, a framed box
// and centred lines, some of them padded with blanks.
Screen exit_like_screen() {
    Screen s;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) s.cell(r, c).ch = 0xB0;
    // The order matters: the box is cleared out of the shading, then framed, and the title on row
    // 4 overwrites part of the frame's top edge.
    s.clear(4, 7, 20, 72);
    s.frame(4, 7, 20, 72, false);
    s.say(4, 27, " QUORIX Part 1, Ver. 1.23 ");
    s.say(6, 23, "Thank you for using this software!");
    s.say(8, 13, "Help: press F1 at any prompt \x82t\x82    ");
    return s;
}

TEST(LastScreenText, KeepsTheTextsAndDropsTheGraphics) {
    const Screen s = exit_like_screen();
    EXPECT_TRUE(text_from_row(s, 8));
    EXPECT_FALSE(text_from_row(s, 9)) << "frames and shades are not text";
    EXPECT_EQ(last_screen_text(s, 80),
              (Lines{"Quorix needs a terminal of 80 x 25; its last screen read:",
                     "QUORIX Part 1, Ver. 1.23", "Thank you for using this software!",
                     "Help: press F1 at any prompt \x82t\x82"}));
    const Lines narrow = last_screen_text(s, 20);
    EXPECT_EQ(narrow.at(0), "Quorix needs a");
    EXPECT_EQ(narrow.at(1), "terminal of") << "the blank after \"25;\" is character 21";
    // The strings hold code page bytes, one per character, so size() is also the width on screen.
    for (const std::string& l : narrow) EXPECT_LE(l.size(), 20u) << l;
    EXPECT_EQ(narrow.back(), "any prompt \x82t\x82");
}

TEST(LastScreenText, GlyphsThatAreText) {
    for (int ch : {0x41, 0x7A, 0x30, 0x21, 0x7E, 0x82, 0x9C, 0xA8, 0xE0, 0xE8})
        EXPECT_TRUE(is_text_glyph(static_cast<std::uint8_t>(ch))) << ch;
    // The blanks 0x20 and 0xFF count as no text, so padding alone does not make a row worth
    // keeping.
    for (int ch : {0x00, 0x20, 0x01, 0x1F, 0x7F, 0xB0, 0xB3, 0xC4, 0xDA, 0xDB, 0xFF})
        EXPECT_FALSE(is_text_glyph(static_cast<std::uint8_t>(ch))) << ch;
}

}  // namespace
}  // namespace qx::platform
