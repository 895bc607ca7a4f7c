/*
 * Checks draw_box cell by cell on a headless screen: frame, interior, shadow, clipping and very
 * small boxes. The screen is first filled with x in a known attribute, so a cell that keeps both
 * was not touched. Frame characters and the shadow switch are state held in the display between
 * calls, so the order of calls matters within a test. Each test builds its own display and starts
 * afresh.
 */
#include "support/box.h"

#include <gtest/gtest.h>

#include "game/state.h"
#include "helpers.h"
#include "platform/headless/headless.h"

namespace qx {
namespace {

// The characters run clockwise from the top left corner, so the fifth is the bottom right one. A
// ninth character, where given, fills the interior.
const std::string kFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";

class BoxTest : public ::testing::Test {
  protected:
    BoxTest() : io(testing::scratch_folder()), g(io.platform()) {
        // A screen of 'x' in attribute 0x1E shows what draw_box touches.
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) io.screen.cell(r, c) = platform::Cell{'x', 0x1E};
    }
    // The screen as characters, with '#' for cells whose attribute is `attr`.
    char ch(int r, int c) const { return static_cast<char>(io.screen.cell(r, c).ch); }
    int attr(int r, int c) const { return io.screen.cell(r, c).attr; }
    // Counting an attribute over the whole screen also catches cells changed outside the expected
    // area.
    int count_attr(int a) const {
        int n = 0;
        for (int r = 0; r < 25; ++r)
            for (int c = 0; c < 80; ++c) n += attr(r, c) == a;
        return n;
    }

    // Must be declared before g: members are built in declaration order, and g is built from
    // io.platform().
    platform::Headless io;
    GameState g;
};

// The shadow falls to the left and below. For rows 2 to 5 and columns 10 to 20 it covers column 9
// on rows 3 to 6 and row 6 on columns 10 to 19, 4 + 10 = 14 cells, and changes the attribute only.
TEST_F(BoxTest, GameCallDrawsFrameAndShadowKeepingCharacters) {
    const auto version = io.screen.version();
    draw_box(g.display, 2, 10, 5, 20, kFrame, 112, 1, 8);
    EXPECT_GT(io.screen.version(), version) << "the backend must see that the screen changed";
    // The cast is needed because char may be signed, and 218 would then compare as a negative
    // number.
    EXPECT_EQ(static_cast<unsigned char>(ch(2, 10)), 218);
    EXPECT_EQ(static_cast<unsigned char>(ch(2, 15)), 196);
    EXPECT_EQ(static_cast<unsigned char>(ch(5, 20)), 217);
    EXPECT_EQ(static_cast<unsigned char>(ch(3, 20)), 179);
    EXPECT_EQ(attr(2, 10), 112);
    EXPECT_EQ(ch(3, 15), 'x') << "an eight-character frame leaves the interior";
    EXPECT_EQ(attr(3, 15), 0x1E);
    for (int r = 3; r <= 6; ++r) {
        EXPECT_EQ(attr(r, 9), 8) << r;
        EXPECT_EQ(ch(r, 9), 'x');
    }
    for (int c = 10; c <= 19; ++c) EXPECT_EQ(attr(6, c), 8) << c;
    EXPECT_EQ(attr(6, 20), 0x1E) << "the strip stops one short of the right column";
    EXPECT_EQ(attr(2, 9), 0x1E);
    EXPECT_EQ(count_attr(8), 4 + 10);
}

// The rows may reach past the box, where an x stands for background left as it was.
struct Shape {
    const char* name;
    int top, left, bottom, right;
    std::vector<std::string> rows;  // the drawn area, row by row, frame as ASCII
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the one
// that holds Shape.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

std::string ascii(unsigned char c) {
    switch (c) {
        case 218:
            return "[";
        case 191:
            return "]";
        case 192:
            return "{";
        case 217:
            return "}";
        case 196:
            return "-";
        case 179:
            return "|";
        default:
            return std::string(1, static_cast<char>(c));
    }
}

class BoxShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(BoxShapes, DegenerateBoxes) {
    platform::Headless io(testing::scratch_folder());
    GameState g(io.platform());
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) io.screen.cell(r, c) = platform::Cell{'x', 7};
    const Shape& s = GetParam();
    // Position 5 draws no shadow, so only the frame is in play here.
    draw_box(g.display, s.top, s.left, s.bottom, s.right, BoxArgs{kFrame, 7, 5, 8, std::nullopt});
    // Corners may come in either order: for 5, 6, 3, 3 the comparison starts at row 3, column 3.
    const int t = std::min(s.top, s.bottom), l = std::min(s.left, s.right);
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        std::string got;
        for (std::size_t j = 0; j < s.rows[i].size(); ++j)
            got += ascii(io.screen.cell(t + static_cast<int>(i), l + static_cast<int>(j)).ch);
        EXPECT_EQ(got, s.rows[i]) << "row " << i;
    }
}

// With a single row the top edge wins over the bottom one, with a single column the left side
// wins, and a single cell shows the top left corner. The names become part of the test names, so
// they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxShapes,
    ::testing::Values(Shape{"OneRow", 3, 3, 3, 6, {"[--]", "xxxx"}},
                      Shape{"OneColumn", 3, 3, 6, 3, {"[x", "|x", "|x", "{x"}},
                      Shape{"OneCell", 3, 3, 3, 3, {"[x", "xx"}},
                      Shape{"TwoRows", 3, 3, 4, 6, {"[--]", "{--}", "xxxx"}},
                      Shape{"TwoColumns", 3, 3, 5, 4, {"[]", "||", "{}"}},
                      Shape{"CornersReversed", 5, 6, 3, 3, {"[--]", "|xx|", "{--}"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Corners off the screen are moved to its edge, so the frame runs along rows 0 to 24 and columns 0
// to 79. That leaves no column to the left and no row below for a shadow.
TEST_F(BoxTest, ClipsToTheScreenAndDrawsNoShadowThere) {
    draw_box(g.display, -3, -3, 30, 90, kFrame, 7, 1, 8);
    EXPECT_EQ(static_cast<unsigned char>(ch(0, 0)), 218);
    EXPECT_EQ(static_cast<unsigned char>(ch(24, 79)), 217);
    EXPECT_EQ(static_cast<unsigned char>(ch(12, 79)), 179);
    EXPECT_EQ(count_attr(8), 0);
}

// The second call depends on the first: it takes over the frame characters set there but not the
// star, so its interior is blank.
TEST_F(BoxTest, FillFrameAndEmptyFrame) {
    draw_box(g.display, 2, 2, 5, 8,
             BoxArgs{kFrame + "*", 112, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(ch(3, 4), '*');
    EXPECT_EQ(attr(3, 4), 112);
    // An empty frame keeps the last frame characters and blanks the interior.
    draw_box(g.display, 10, 2, 13, 8,
             BoxArgs{std::string(), -1, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(static_cast<unsigned char>(ch(10, 2)), 218);
    EXPECT_EQ(ch(11, 4), ' ');
    EXPECT_EQ(attr(11, 4), 7) << "a negative attribute is the default 7";
}

TEST_F(BoxTest, ShadowSwitchAndPositions) {
    // set_shadow returns the previous state of the switch: on at first, and off when it is called
    // again below.
    EXPECT_TRUE(set_shadow(g.display.box, false));
    draw_box(g.display, 2, 10, 5, 20,
             BoxArgs{kFrame, 112, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(count_attr(8), 0) << "switch off and no shadow arguments";
    draw_box(g.display, 2, 10, 5, 20, kFrame, 112, 1, 8);
    EXPECT_EQ(count_attr(8), 14) << "shadow arguments draw it all the same";
    EXPECT_FALSE(set_shadow(g.display.box, true)) << "and leave the switch off";
    // Attribute 9 keeps these counts apart from the cells with 8 drawn above. The switch is on
    // again by now, so it is the position that prevents the shadow.
    for (int position : {5, 0, 12}) {
        draw_box(g.display, 10, 10, 12, 20, kFrame, 112, position, 9);
        EXPECT_EQ(count_attr(9), 0) << position;
    }
}

}  // namespace
}  // namespace qx
