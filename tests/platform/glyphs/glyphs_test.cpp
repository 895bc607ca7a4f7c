#include "platform/glyphs/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "platform/glyphs/console_fonts.h"
#include "text/cp437.h"

namespace qx::platform {
namespace {

int lit(const Glyph& g) {
    int n = 0;
    for (std::uint8_t row : g) n += static_cast<int>(std::bitset<8>(row).count());
    return n;
}

bool on(const Glyph& g, int x, int y) {
    return g[static_cast<std::size_t>(y)] & (0x80 >> x);
}

TEST(LineGlyphs, ShadesAreTheDotPatternsOfTheirShare) {
    struct Case {
        std::uint8_t code;
        int pixels;
    };
    for (const Case c : {Case{176, 32}, Case{177, 64}, Case{178, 96}, Case{219, 128}, Case{220, 72},
                         Case{221, 64}, Case{222, 64}, Case{223, 56}})
        EXPECT_EQ(lit(line_glyph(c.code)), c.pixels) << int(c.code);
    // Dots, not stripes: no two neighbours lit in a row or a column of the light shade.
    const Glyph light = line_glyph(176);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            if (on(light, x, y)) {
                EXPECT_FALSE(on(light, (x + 1) % 8, y)) << x << "," << y;
                EXPECT_FALSE(on(light, x, (y + 1) % 16)) << x << "," << y;
            }
    // The medium shade is a checkerboard; the dark one the light one inverted, shifted.
    const Glyph medium = line_glyph(177);
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            EXPECT_NE(on(medium, x, y), on(medium, x, y + 1 - 2 * (y % 2)));
}

// What a glyph has on one of its edges: the rows lit in its first or last
// column, the columns lit in its top or bottom row.
std::set<int> edge(const Glyph& g, char side) {
    std::set<int> s;
    for (int i = 0; i < (side == 'l' || side == 'r' ? kGlyphHeight : kGlyphWidth); ++i) {
        const bool lit_here = side == 'l'   ? on(g, 0, i)
                              : side == 'r' ? on(g, kGlyphWidth - 1, i)
                              : side == 't' ? on(g, i, 0)
                                            : on(g, i, kGlyphHeight - 1);
        if (lit_here) s.insert(i);
    }
    return s;
}

// Any two box-drawing glyphs join pixel for pixel when every edge carries
// nothing, the one single line or the one pair of double lines.
TEST(LineGlyphs, EveryBoxEdgeIsNoneSingleOrDouble) {
    const std::set<int> none, single_row{7}, double_rows{5, 7};
    const std::set<int> single_cols{3, 4}, double_cols{2, 3, 5, 6};
    for (int code = 179; code <= 218; ++code) {
        const Glyph g = line_glyph(static_cast<std::uint8_t>(code));
        for (char side : {'l', 'r'}) {
            const auto e = edge(g, side);
            EXPECT_TRUE(e == none || e == single_row || e == double_rows) << code << side;
        }
        for (char side : {'t', 'b'}) {
            const auto e = edge(g, side);
            EXPECT_TRUE(e == none || e == single_cols || e == double_cols) << code << side;
        }
    }
    // A few whose arms are known.
    EXPECT_EQ(edge(line_glyph(201), 'r'), double_rows);  // top-left double corner
    EXPECT_EQ(edge(line_glyph(201), 'b'), double_cols);
    EXPECT_EQ(edge(line_glyph(201), 'l'), none);
    EXPECT_EQ(edge(line_glyph(213), 'b'), single_cols);  // double across, single down
    EXPECT_EQ(edge(line_glyph(213), 'r'), double_rows);
    EXPECT_EQ(edge(line_glyph(196), 'l'), single_row);
    EXPECT_EQ(edge(line_glyph(196), 't'), none);
}

TEST(LineGlyphs, DoubleCornerTurnsBothLines) {
    // The top-left double corner: the outer line turns at (2..3, 5), the
    // inner one at (5..6, 7); nothing inside the inner corner.
    const Glyph g = line_glyph(201);
    const char* expected[] = {"........", "........", "........", "........",
                              "........", "..######", "..##....", "..##.###",
                              "..##.##.", "..##.##.", "..##.##.", "..##.##.",
                              "..##.##.", "..##.##.", "..##.##.", "..##.##."};
    for (int y = 0; y < kGlyphHeight; ++y) {
        std::string row;
        for (int x = 0; x < kGlyphWidth; ++x) row += on(g, x, y) ? '#' : '.';
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
    // A single line ends on the double line it meets and does not cut it:
    // the bottom T of a double frame with a single line up.
    const Glyph t = line_glyph(207);
    for (int x = 0; x < kGlyphWidth; ++x) EXPECT_TRUE(on(t, x, 7)) << x;
    EXPECT_FALSE(on(t, 3, 6));
}

// The glyph as rows of # and ., for a failure that shows both pictures.
std::string picture(const Glyph& g) {
    std::string out;
    for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) out += on(g, x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The PC's own VGA font, for the characters whose cells Debian's
// console fonts draw otherwise: each with a double horizontal line (the
// pair on rows 5 and 7, the lower on the single line's row), by its five
// rows above, rows 5, 6 and 7, and its eight rows below; and the lower half
// block, nine rows high under the upper half's seven.
struct VgaCell {
    int code;
    std::uint8_t above, row5, row6, row7, below;
};
constexpr VgaCell kVgaDoubleRows[] = {
    {181, 0x18, 0xF8, 0x18, 0xF8, 0x18}, {184, 0x00, 0xF8, 0x18, 0xF8, 0x18},
    {185, 0x36, 0xF6, 0x06, 0xF6, 0x36}, {187, 0x00, 0xFE, 0x06, 0xF6, 0x36},
    {188, 0x36, 0xF6, 0x06, 0xFE, 0x00}, {190, 0x18, 0xF8, 0x18, 0xF8, 0x00},
    {198, 0x18, 0x1F, 0x18, 0x1F, 0x18}, {200, 0x36, 0x37, 0x30, 0x3F, 0x00},
    {201, 0x00, 0x3F, 0x30, 0x37, 0x36}, {202, 0x36, 0xF7, 0x00, 0xFF, 0x00},
    {203, 0x00, 0xFF, 0x00, 0xF7, 0x36}, {204, 0x36, 0x37, 0x30, 0x37, 0x36},
    {205, 0x00, 0xFF, 0x00, 0xFF, 0x00}, {206, 0x36, 0xF7, 0x00, 0xF7, 0x36},
    {207, 0x18, 0xFF, 0x00, 0xFF, 0x00}, {209, 0x00, 0xFF, 0x00, 0xFF, 0x18},
    {212, 0x18, 0x1F, 0x18, 0x1F, 0x00}, {213, 0x00, 0x1F, 0x18, 0x1F, 0x18},
    {216, 0x18, 0xFF, 0x18, 0xFF, 0x18},
};

Glyph vga_cell(const VgaCell& c) {
    Glyph g{};
    for (int y = 0; y < kGlyphHeight; ++y)
        g[static_cast<std::size_t>(y)] = y < 5    ? c.above
                                         : y == 5 ? c.row5
                                         : y == 6 ? c.row6
                                         : y == 7 ? c.row7
                                                  : c.below;
    return g;
}

// The console font of Debian's console-setup-linux that holds the VGA's
// cells of every other box, block and shade character (Uni2-VGA16 draws the
// double lines with its single ones and lacks the half blocks).
constexpr const char* kVgaFont = "/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz";

TEST(LineGlyphs, AreTheVgaCells) {
    for (const VgaCell& c : kVgaDoubleRows)
        EXPECT_EQ(picture(line_glyph(static_cast<std::uint8_t>(c.code))), picture(vga_cell(c)))
            << "code " << c.code;
    Glyph lower_half{};
    for (int y = 7; y < kGlyphHeight; ++y) lower_half[static_cast<std::size_t>(y)] = 0xFF;
    EXPECT_EQ(picture(line_glyph(220)), picture(lower_half));

    const auto vga = read_console_font(kVgaFont);
    ASSERT_TRUE(vga) << kVgaFont << " cannot be read (Debian package console-setup-linux)";
    for (int code = 176; code <= 223; ++code) {
        const bool drawn_above =
            code == 220 || std::any_of(std::begin(kVgaDoubleRows), std::end(kVgaDoubleRows),
                                       [&](const VgaCell& c) { return c.code == code; });
        if (drawn_above) continue;
        const auto c = static_cast<std::uint8_t>(code);
        const Glyph* cell = vga->find(text::cp437_to_unicode(c));
        ASSERT_NE(cell, nullptr) << code;
        EXPECT_EQ(picture(line_glyph(c)), picture(*cell)) << "code " << code;
    }
}

// PSF1 with 256 glyphs and its table; glyph i is filled with the byte i.
std::vector<std::uint8_t> psf1(bool table = true) {
    std::vector<std::uint8_t> b = {0x36, 0x04, static_cast<std::uint8_t>(table ? 0x02 : 0x00), 16};
    for (int i = 0; i < 256; ++i) b.insert(b.end(), 16, static_cast<std::uint8_t>(i));
    auto u16 = [&](unsigned v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    for (int i = 0; i < 256 && table; ++i) {
        if (i == 65) u16('A');
        if (i == 66) {
            u16(0x2591);
            u16(0xFFFE);  // a sequence: not a code point of its own
            u16('Z');
            u16(0x0301);
        }
        u16(0xFFFF);
    }
    return b;
}

std::vector<std::uint8_t> psf2() {
    std::vector<std::uint8_t> b;
    auto u32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    for (std::uint32_t v : {0x864AB572u, 0u, 32u, 1u, 2u, 16u, 16u, 8u}) u32(v);
    b.insert(b.end(), 16, 0x11);
    b.insert(b.end(), 16, 0x22);
    b.insert(b.end(), {0xFF, 0xE2, 0x94, 0x80, 'q', 0xFF});  // glyph 1: U+2500 and q
    return b;
}

TEST(ConsoleFonts, FindGlyphsThroughTheirUnicodeTable) {
    const ConsoleFont one = parse_psf(psf1());
    ASSERT_NE(one.find('A'), nullptr);
    EXPECT_EQ((*one.find('A'))[0], 65);
    ASSERT_NE(one.find(0x2591), nullptr);
    EXPECT_EQ((*one.find(0x2591))[0], 66);
    EXPECT_EQ(one.find('Z'), nullptr) << "a code point inside a sequence is not the glyph's own";
    EXPECT_EQ(one.find('B'), nullptr);

    const ConsoleFont two = parse_psf(psf2());
    ASSERT_NE(two.find(0x2500), nullptr);
    EXPECT_EQ((*two.find(0x2500))[0], 0x22);
    EXPECT_EQ((*two.find('q'))[0], 0x22);
    EXPECT_EQ(two.find(0xFF), nullptr);
}

TEST(ConsoleFonts, RejectWhatTheScreenCannotUse) {
    std::vector<std::uint8_t> cut = psf1();
    cut.resize(1000);
    std::vector<std::uint8_t> tall = psf2();
    tall[24] = 14;  // 8 x 14
    std::vector<std::uint8_t> huge = psf2();
    huge[18] = 0xFF;  // millions of glyphs in a file of a few bytes
    for (const auto& bad : {psf1(false), cut, tall, huge, std::vector<std::uint8_t>{1, 2, 3}})
        EXPECT_THROW(parse_psf(bad), std::runtime_error);
}

TEST(GlyphSetTest, FontsInOrderThenTheMissingBox) {
    const ConsoleFont first = parse_psf(psf1());   // has 'A' only among the codes asked
    const ConsoleFont second = parse_psf(psf2());  // has 'q'
    const std::vector<ConsoleFont> fonts{first, second};
    const GlyphSet set = build_glyphs(fonts);
    EXPECT_EQ(set.glyphs['A'][0], 65);
    EXPECT_EQ(set.glyphs['q'][0], 0x22);
    EXPECT_EQ(set.glyphs['x'], missing_glyph());
    EXPECT_EQ(set.glyphs[196], line_glyph(196)) << "lines are the game's own, never the font's";
    for (int blank : {0, 32, 255}) EXPECT_EQ(lit(set.glyphs[static_cast<std::size_t>(blank)]), 0);
    EXPECT_EQ(set.missing, 256 - 3 - 48 - 2);
}

// A PSF1 font of 256 glyphs, glyph i filled with the byte i, named in its
// table by the code points given for it.
std::vector<std::uint8_t> psf1_named(
    const std::vector<std::pair<int, std::vector<char32_t>>>& names) {
    std::vector<std::uint8_t> b = {0x36, 0x04, 0x02, 16};
    for (int i = 0; i < 256; ++i) b.insert(b.end(), 16, static_cast<std::uint8_t>(i));
    for (int i = 0; i < 256; ++i) {
        for (const auto& [glyph, points] : names)
            if (glyph == i)
                for (const char32_t cp : points) {
                    b.push_back(static_cast<std::uint8_t>(cp & 0xFF));
                    b.push_back(static_cast<std::uint8_t>(cp >> 8));
                }
        b.push_back(0xFF);
        b.push_back(0xFF);
    }
    return b;
}

TEST(GlyphSetTest, AGlyphOfTheCharactersOwnBeforeAStandIn) {
    // The first font draws its arrows for the triangles and pointers too,
    // the second has shapes of their own; the third only a stand-in.
    const ConsoleFont arrows =
        parse_psf(psf1_named({{24, {0x2191, 0x25B2}}, {26, {0x2192, 0x25B6}}}));
    const ConsoleFont shapes = parse_psf(psf1_named({{1, {0x25B2}}, {2, {0x25B6}}, {3, {0x2191}}}));
    const std::vector<ConsoleFont> fonts{arrows, shapes};
    const GlyphSet set = build_glyphs(fonts);
    EXPECT_EQ(set.glyphs[30][0], 1) << "the triangle, not the first font's arrow";
    EXPECT_EQ(set.glyphs[16][0], 2) << "the pointer, by the other name fonts give it";
    EXPECT_EQ(set.glyphs[24][0], 3) << "the arrow the first font shares";
    EXPECT_EQ(set.glyphs[26][0], 26) << "an arrow of the first font's own";
    // Where no font has better, the stand-in rather than the missing box.
    const std::vector<ConsoleFont> only_arrows{arrows};
    const GlyphSet poor = build_glyphs(only_arrows);
    EXPECT_EQ(poor.glyphs[30][0], 24);
    EXPECT_EQ(poor.glyphs[24][0], 24);
    EXPECT_EQ(poor.glyphs[16][0], 26);
}

// With the system's console fonts in the window's order: the triangles and
// the pointers are the VGA's, and nothing is missing.
TEST(GlyphSetTest, SystemFontsDrawTheTrianglesAndPointers) {
    std::vector<ConsoleFont> fonts;
    for (const std::string& p : console_font_paths())
        if (auto f = read_console_font(p)) fonts.push_back(std::move(*f));
    const auto vga = read_console_font(kVgaFont);
    ASSERT_TRUE(vga) << kVgaFont << " cannot be read (Debian package console-setup-linux)";
    const GlyphSet set = build_glyphs(fonts);
    struct Case {
        std::uint8_t code;
        char32_t vga_name;
    };
    for (const Case c : {Case{16, 0x25B6}, Case{17, 0x25C0}, Case{30, 0x25B2}, Case{31, 0x25BC}}) {
        ASSERT_NE(vga->find(c.vga_name), nullptr);
        EXPECT_EQ(picture(set.glyphs[c.code]), picture(*vga->find(c.vga_name))) << int(c.code);
    }
    EXPECT_NE(set.glyphs[30], set.glyphs[24]) << "the triangle drawn as the arrow";
    EXPECT_EQ(set.missing, 0);
}

TEST(PixelScreenTest, BlinkCursorAndOnlyChangedRows) {
    GlyphSet set;
    set.glyphs['X'].fill(0xFF);
    PixelScreen px(set);
    Screen s;
    s.show_cursor(false);
    s.cell(3, 5) = {'X', 0x8C};   // blinking bright red on black
    s.cell(10, 0) = {'X', 0x1E};  // yellow on blue
    EXPECT_EQ(px.paint(s, true), std::make_pair(0, 24));
    EXPECT_EQ(px.pixel(5 * 8 + 2, 3 * 16 + 4), pc_colour(12));
    EXPECT_EQ(px.pixel(0, 160), pc_colour(14));
    EXPECT_TRUE(px.blinks());
    // The off phase: only the blinking cell's row, drawn in its background.
    EXPECT_EQ(px.paint(s, false), std::make_pair(3, 3));
    EXPECT_EQ(px.pixel(5 * 8 + 2, 3 * 16 + 4), pc_colour(0));
    EXPECT_EQ(px.pixel(0, 160), pc_colour(14));
    EXPECT_EQ(px.paint(s, false), std::make_pair(-1, -1));

    // The cursor: the cell's last two pixel rows in its foreground, in the on phase.
    s.cell(3, 5).attr = 0x0C;
    s.move_cursor(20, 7);
    s.cell(20, 7) = {' ', 0x1E};
    s.show_cursor(true);
    EXPECT_EQ(px.paint(s, true), std::make_pair(3, 20));
    EXPECT_EQ(px.pixel(7 * 8 + 3, 20 * 16 + 15), pc_colour(14));
    EXPECT_EQ(px.pixel(7 * 8 + 3, 20 * 16 + 13), pc_colour(1));
    EXPECT_TRUE(px.blinks()) << "a shown cursor blinks";
    px.paint(s, false);
    EXPECT_EQ(px.pixel(7 * 8 + 3, 20 * 16 + 15), pc_colour(1));
    EXPECT_TRUE(px.blinks());
    s.show_cursor(false);
    px.paint(s, true);
    EXPECT_FALSE(px.blinks());
}

// The blink as the PC's: equal spans on and off of about 0.27 s, so that a
// blinking text that stands only 0.45 s (the last Extra-Points banner) is
// seen in some part of that time, wherever the blink's phase is when it comes.
TEST(Blink, AtThePcsRateABriefBannerIsAlwaysSeen) {
    std::vector<std::int64_t> spans;
    std::int64_t since = 0;
    for (std::int64_t t = 1; t < 10'000; ++t)
        if (blink_visible(t) != blink_visible(t - 1)) {
            spans.push_back(t - since);
            since = t;
        }
    ASSERT_GT(spans.size(), 2u);
    for (std::size_t i = 1; i < spans.size(); ++i) {
        EXPECT_GE(spans[i], 250) << i;
        EXPECT_LE(spans[i], 290) << i;
    }
    int unseen = 0;
    for (std::int64_t start = 0; start < 4 * kBlinkHalfMs; ++start) {
        bool seen = false;
        for (std::int64_t t = start; t < start + 450 && !seen; ++t) seen = blink_visible(t);
        unseen += !seen;
    }
    EXPECT_EQ(unseen, 0) << "moments at which a 0.45 s banner would never show";
}

TEST(Palette, PcColours) {
    EXPECT_EQ(pc_colour(6), 0xAA5500u) << "brown, not dark yellow";
    EXPECT_EQ(pc_colour(8), 0x555555u);
    EXPECT_EQ(pc_colour(15), 0xFFFFFFu);
    EXPECT_THROW(pc_colour(16), std::out_of_range);
}

}  // namespace
}  // namespace qx::platform
