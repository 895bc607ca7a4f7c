/*
 * Checks colour notation and the 80 x 25 screen model. Colour pairs become attribute bytes, which
 * the screen stores beside each character; writing, saving and wrapping are then read back cell by
 * cell.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace qx::platform {
namespace {

TEST(ColourNotation, PairsBecomeAttributes) {
    struct Case {
        const char* pair;
        int attr;
    };
    for (const Case c : {Case{"W/N", 0x07}, Case{"N/W", 0x70}, Case{"GR+/BR", 0x5E},
                         Case{"W+/B", 0x1F}, Case{"B*/W", 0xF1}, Case{"W+*/N", 0x8F},
                         Case{"N+/W", 0x78}, Case{"RB/BG", 0x35}, Case{"R/W", 0x74}})
        EXPECT_EQ(parse_colour_pair(c.pair), c.attr) << c.pair;
}

TEST(ColourNotation, RolesInOrder) {
    const ColourSetting s = parse_colour("N/BR,W+/N,N/BR,N/BR,W+/BR");
    EXPECT_EQ(s.standard, 0x50);
    EXPECT_EQ(s.enhanced, 0x0F);
    // Unselected is the fifth pair, not the third.
    EXPECT_EQ(s.unselected, 0x5F);
    const ColourSetting one = parse_colour("B/W");
    EXPECT_EQ(one.standard, 0x71);
    EXPECT_EQ(one.enhanced, 0x70) << "roles left out keep their defaults";
}

TEST(ScreenModel, TextsNeverWrapAndSavedScreensComeBack) {
    Screen s;
    s.set_colour("W+/B");
    s.say(24, 75, "abcdefgh");
    // Columns 75 to 79 take five letters; "fgh" is dropped.
    EXPECT_EQ(s.row_text(24).substr(75), "abcde");
    EXPECT_EQ(s.cell(24, 79).attr, 0x1F);
    EXPECT_EQ(s.row_text(23), std::string(80, ' '));
    const std::string saved = s.save();
    // 80 x 25 cells of two bytes each.
    ASSERT_EQ(saved.size(), 4000u);
    s.clear_all();
    // A string of the wrong length leaves the screen as it was.
    s.restore("too short to be a screen");
    EXPECT_EQ(s.cell(24, 79).ch, ' ');
    s.restore(saved);
    EXPECT_EQ(s.cell(24, 79).ch, 'e');
}

TEST(ScreenModel, TextWindowWrapsAndBlanksTheRest) {
    Screen s;
    for (int c = 0; c < 80; ++c) s.cell(3, c).ch = 'x';
    s.text_window(1, 10, 3, 20, "one two three four\r\nfive");
    EXPECT_EQ(s.row_text(1).substr(10, 11), "one two    ");
    EXPECT_EQ(s.row_text(2).substr(10, 11), "three four ");
    // Columns 9 and 21 lie just outside the window and keep their x.
    EXPECT_EQ(s.row_text(3).substr(9, 13), "xfive       x");
    // The question window: columns 12-70, lines of at most 58.
    s.text_window(4, 12, 10, 70, std::string(58, 'a') + " b");
    EXPECT_EQ(s.row_text(4).substr(12, 59), std::string(58, 'a') + " ");
    EXPECT_EQ(s.row_text(5).substr(12, 3), " b ") << "the blank is character 59";
}

}  // namespace
}  // namespace qx::platform
