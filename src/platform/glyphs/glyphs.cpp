#include "platform/glyphs/glyphs.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "text/cp437.h"

namespace qx::platform {
namespace {

constexpr std::uint8_t kFirstLine = 176;
constexpr std::uint8_t kLastLine = 223;
constexpr std::uint8_t kFirstBox = 179;
constexpr std::uint8_t kLastBox = 218;

// The arms of each box-drawing character, up, down, left and right: 0 none,
// 1 a single line, 2 a double line.
constexpr const char* kArms[kLastBox - kFirstBox + 1] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020",  // 179-188
    "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011", "1111", "1102",  // 189-198
    "2201", "2002", "0202", "2022", "0222", "2202", "0022", "2222", "1022", "2011",  // 199-208
    "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // 209-218
};

struct Span {
    int lo, hi;
};

// Where the lines lie, as in the PC's VGA font (rows and columns counted
// from 0): a single vertical line is two pixels wide in the middle columns,
// a double one two such lines (columns 2-3 and 5-6) with a column between;
// horizontal lines are one pixel high, on row 7, a double pair on rows 5
// and 7, so that the lower line of a double pair is the single line's row.
// With these the drawing below gives every box character the VGA's very
// cell.
constexpr Span kSingleColumns{3, 4};
constexpr Span kDoubleColumns{2, 6};
constexpr Span kSingleRows{7, 7};
constexpr Span kDoubleRows{5, 7};
constexpr Span kGapColumns{4, 4};
constexpr Span kGapRows{6, 6};

void fill(Glyph& g, Span rows, Span cols, bool on) {
    for (int y = rows.lo; y <= rows.hi; ++y)
        for (int x = cols.lo; x <= cols.hi; ++x) {
            const auto bit = static_cast<std::uint8_t>(0x80u >> x);
            auto& row = g[static_cast<std::size_t>(y)];
            row = on ? static_cast<std::uint8_t>(row | bit) : static_cast<std::uint8_t>(row & ~bit);
        }
}

// Each arm is drawn as a band from the edge to the crossing lines: to their
// far side where they turn a corner (or where a single line crosses a
// double one that goes on), to their near side where they go on. The gaps
// of double arms are then cut through the middle, and single arms drawn
// again over them, so that double lines meet as the two lines of a corner
// and a single line ends on the double line it meets.
Glyph box_glyph(const char* arms) {
    const int up = arms[0] - '0', down = arms[1] - '0', left = arms[2] - '0', right = arms[3] - '0';
    const int vmax = std::max(up, down), hmax = std::max(left, right);
    const Span v = vmax == 2 ? kDoubleColumns : kSingleColumns;
    const Span h = hmax == 2 ? kDoubleRows : kSingleRows;
    const bool vcont = up && down, hcont = left && right;
    auto cols_of = [](int t) { return t == 2 ? kDoubleColumns : kSingleColumns; };
    auto rows_of = [](int t) { return t == 2 ? kDoubleRows : kSingleRows; };

    Glyph g{};
    auto draw = [&](bool singles_only) {
        auto wanted = [&](int t) { return t != 0 && (!singles_only || t == 1); };
        if (wanted(up)) {
            const bool far = !hcont || (vcont && up < hmax);
            fill(g, {0, far ? h.hi : h.lo}, cols_of(up), true);
        }
        if (wanted(down)) {
            const bool far = !hcont || (vcont && down < hmax);
            fill(g, {far ? h.lo : h.hi, kGlyphHeight - 1}, cols_of(down), true);
        }
        if (wanted(left)) {
            const bool far = !vcont || (hcont && left < vmax);
            fill(g, rows_of(left), {0, far ? v.hi : v.lo}, true);
        }
        if (wanted(right)) {
            const bool far = !vcont || (hcont && right < vmax);
            fill(g, rows_of(right), {far ? v.lo : v.hi, kGlyphWidth - 1}, true);
        }
    };
    draw(false);
    if (up == 2) fill(g, {0, kGapRows.hi}, kGapColumns, false);
    if (down == 2) fill(g, {kGapRows.lo, kGlyphHeight - 1}, kGapColumns, false);
    if (left == 2) fill(g, kGapRows, {0, kGapColumns.hi}, false);
    if (right == 2) fill(g, kGapRows, {kGapColumns.lo, kGlyphWidth - 1}, false);
    draw(true);
    return g;
}

Glyph shade(std::uint8_t even, std::uint8_t odd) {
    Glyph g{};
    for (int y = 0; y < kGlyphHeight; ++y) g[static_cast<std::size_t>(y)] = y % 2 ? odd : even;
    return g;
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The name some fonts give a character of the code page instead of the one
// cp437_to_unicode() gives it, or 0: the pointers ► ◄ are ▶ ◀ in most
// console fonts, the VGA-like ones among them.
char32_t other_name(char32_t code_point) {
    switch (code_point) {
        case 0x25BA:
            return 0x25B6;
        case 0x25C4:
            return 0x25C0;
        default:
            return 0;
    }
}

[[noreturn]] void bad_font(const char* why) {
    throw std::runtime_error(std::string("not a usable console font: ") + why);
}

}  // namespace

std::uint32_t pc_colour(int index) {
    static constexpr std::uint32_t kPalette[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    if (index < 0 || index > 15) throw std::out_of_range("PC colour " + std::to_string(index));
    return kPalette[index];
}

bool drawn_by_game(std::uint8_t code) {
    return code >= kFirstLine && code <= kLastLine;
}

Glyph line_glyph(std::uint8_t code) {
    switch (code) {
        case 176:
            return shade(0x11, 0x44);  // a quarter of the pixels
        case 177:
            return shade(0x55, 0xAA);  // half
        case 178:
            return shade(0xDD, 0x77);  // three quarters
        case 219:
            return shade(0xFF, 0xFF);
        case 220: {
            // Nine rows: the lower half meets the upper half's seven.
            Glyph g{};
            fill(g, {7, 15}, {0, 7}, true);
            return g;
        }
        case 221:
            return shade(0xF0, 0xF0);
        case 222:
            return shade(0x0F, 0x0F);
        case 223: {
            // Seven rows, as the VGA's upper half has them.
            Glyph g{};
            fill(g, {0, 6}, {0, 7}, true);
            return g;
        }
        default:
            break;
    }
    if (code < kFirstBox || code > kLastBox)
        throw std::out_of_range("not a line glyph: " + std::to_string(code));
    return box_glyph(kArms[code - kFirstBox]);
}

Glyph missing_glyph() {
    Glyph g{};
    fill(g, {2, 13}, {1, 6}, true);
    fill(g, {3, 12}, {2, 5}, false);
    return g;
}

const Glyph* ConsoleFont::find(char32_t code_point) const {
    const auto it = std::lower_bound(unicode.begin(), unicode.end(),
                                     std::pair<char32_t, std::uint32_t>{code_point, 0});
    if (it == unicode.end() || it->first != code_point) return nullptr;
    return &glyphs[it->second];
}

ConsoleFont parse_psf(std::span<const std::uint8_t> b) {
    ConsoleFont font;
    std::size_t count = 0, glyph_bytes = 0, start = 0;
    bool psf2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        const std::uint8_t mode = b[2];
        glyph_bytes = b[3];
        count = (mode & 0x01) ? 512 : 256;
        if (!(mode & 0x06)) bad_font("no Unicode table");
        start = 4;
    } else if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
        psf2 = true;
        start = le32(b, 8);
        if (!(le32(b, 12) & 1)) bad_font("no Unicode table");
        count = le32(b, 16);
        glyph_bytes = le32(b, 20);
        if (le32(b, 24) != kGlyphHeight || le32(b, 28) != kGlyphWidth) bad_font("not 8 x 16");
        if (count > 65536) bad_font("too many glyphs");
    } else {
        bad_font("no PSF header");
    }
    if (glyph_bytes != kGlyphHeight) bad_font("not 8 x 16");
    if (start > b.size() || count * glyph_bytes > b.size() - start) bad_font("cut short");
    font.glyphs.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(start + i * glyph_bytes), kGlyphHeight,
                    font.glyphs[i].begin());

    // The table: for each glyph its code points, then sequences (which
    // the screen never needs), up to the glyph's terminator.
    std::size_t at = start + count * glyph_bytes;
    for (std::uint32_t glyph = 0; glyph < count && at < b.size(); ++glyph) {
        bool in_sequence = false;
        while (at < b.size()) {
            char32_t cp = 0;
            if (!psf2) {
                if (at + 1 >= b.size()) bad_font("table cut short");
                cp = static_cast<char32_t>(b[at] | b[at + 1] << 8);
                at += 2;
                if (cp == 0xFFFF) break;
                if (cp == 0xFFFE) {
                    in_sequence = true;
                    continue;
                }
            } else {
                const std::uint8_t lead = b[at];
                if (lead == 0xFF) {
                    ++at;
                    break;
                }
                if (lead == 0xFE) {
                    ++at;
                    in_sequence = true;
                    continue;
                }
                const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
                cp = more == 0 ? lead : lead & (0x3F >> more);
                if (at + static_cast<std::size_t>(more) >= b.size()) bad_font("table cut short");
                for (int k = 1; k <= more; ++k)
                    cp = cp << 6 | (b[at + static_cast<std::size_t>(k)] & 0x3F);
                at += static_cast<std::size_t>(more) + 1;
            }
            if (!in_sequence) font.unicode.emplace_back(cp, glyph);
        }
    }
    std::stable_sort(font.unicode.begin(), font.unicode.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // The first glyph listed for a code point wins.
    font.unicode.erase(std::unique(font.unicode.begin(), font.unicode.end(),
                                   [](const auto& x, const auto& y) { return x.first == y.first; }),
                       font.unicode.end());
    return font;
}

GlyphSet build_glyphs(std::span<const ConsoleFont> fonts) {
    auto shown = [](int code) { return code != 0 && code != ' ' && code != 255; };
    // How many characters of the code page each font draws with each of its
    // glyphs. One drawn for two stands in for at least one of them (the
    // arrow ↑ that Uni2-VGA16 draws for the triangle ▲ too, its single lines
    // for the double ones), and a font that has a glyph of the character's
    // own is looked for first.
    std::vector<std::map<const Glyph*, int>> uses(fonts.size());
    for (std::size_t i = 0; i < fonts.size(); ++i)
        for (int code = 0; code < 256; ++code)
            if (shown(code))
                if (const Glyph* g =
                        fonts[i].find(text::cp437_to_unicode(static_cast<std::uint8_t>(code))))
                    ++uses[i][g];

    GlyphSet set;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        Glyph& g = set.glyphs[c];
        if (!shown(code)) continue;
        if (drawn_by_game(c)) {
            g = line_glyph(c);
            continue;
        }
        const char32_t cp = text::cp437_to_unicode(c);
        const Glyph* own = nullptr;
        const Glyph* stand_in = nullptr;
        for (std::size_t i = 0; i < fonts.size() && !own; ++i)
            for (const char32_t name : {cp, other_name(cp)}) {
                const Glyph* found = name ? fonts[i].find(name) : nullptr;
                // A font's glyph that is blank for a visible character is as bad as none.
                if (!found ||
                    std::none_of(found->begin(), found->end(), [](std::uint8_t r) { return r; }))
                    continue;
                const int drawn_for = uses[i][found] + (name != cp ? 1 : 0);
                if (drawn_for == 1) {
                    own = found;
                    break;
                }
                if (!stand_in) stand_in = found;
            }
        if (const Glyph* found = own ? own : stand_in) {
            g = *found;
        } else {
            g = missing_glyph();
            ++set.missing;
        }
    }
    return set;
}

PixelScreen::PixelScreen(const GlyphSet& glyphs)
    : glyphs_(glyphs), pixels_(static_cast<std::size_t>(kPixelWidth) * kPixelHeight, 0) {}

std::uint32_t PixelScreen::pixel(int x, int y) const {
    if (x < 0 || x >= kPixelWidth || y < 0 || y >= kPixelHeight)
        throw std::out_of_range("pixel outside the screen");
    return pixels_[static_cast<std::size_t>(y) * kPixelWidth + static_cast<std::size_t>(x)];
}

void PixelScreen::paint_cell(int row, int col, Cell cell, bool blink_on, bool cursor) {
    const std::uint32_t bg = pc_colour((cell.attr >> 4) & 0x07);
    const bool hidden = (cell.attr & 0x80) && !blink_on;
    const std::uint32_t fg = hidden ? bg : pc_colour(cell.attr & 0x0F);
    const Glyph& g = glyphs_.glyphs[cell.ch];
    // The PC's cursor: the last two scan lines of the cell, in its foreground.
    const std::uint32_t cursor_colour = pc_colour(cell.attr & 0x0F);
    for (int y = 0; y < kGlyphHeight; ++y) {
        const std::uint8_t bits = g[static_cast<std::size_t>(y)];
        const bool underline = cursor && y >= kGlyphHeight - 2;
        std::uint32_t* out =
            &pixels_[static_cast<std::size_t>(row * kGlyphHeight + y) * kPixelWidth +
                     static_cast<std::size_t>(col * kGlyphWidth)];
        for (int x = 0; x < kGlyphWidth; ++x)
            out[x] = underline ? cursor_colour : ((bits & (0x80 >> x)) ? fg : bg);
    }
}

std::pair<int, int> PixelScreen::paint(const Screen& screen, bool blink_on) {
    const bool cursor = screen.cursor_visible() && blink_on;
    const int cr = screen.cursor_row(), cc = screen.cursor_col();
    const bool phase_changed = blink_on != shown_blink_;
    int first = -1, last = -1;
    int blinking = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Cell cell = screen.cell(r, c);
            const std::size_t i = static_cast<std::size_t>(r * kColumns + c);
            const bool blinks = (cell.attr & 0x80) != 0;
            blinking += blinks;
            const bool here = cursor && r == cr && c == cc;
            const bool was = cursor_shown_ && r == cursor_row_ && c == cursor_col_;
            if (valid_ && shown_[i] == cell && here == was && !(blinks && phase_changed)) continue;
            paint_cell(r, c, cell, blink_on, here);
            shown_[i] = cell;
            if (first < 0) first = r;
            last = r;
        }
    valid_ = true;
    shown_blink_ = blink_on;
    blinking_cells_ = blinking;
    // Where the game shows the cursor it blinks even when the off phase hides it.
    cursor_shown_ = cursor;
    cursor_row_ = cr;
    cursor_col_ = cc;
    cursor_wanted_ = screen.cursor_visible() && cr >= 0 && cr < kRows && cc >= 0 && cc < kColumns;
    return {first, last};
}

}  // namespace qx::platform
