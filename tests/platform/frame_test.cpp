/*
 * Replays the bytes FrameWriter produces on a small model terminal and compares the result, cell
 * by cell, with the Screen they were made from. Terminal::feed splits the stream into controls and
 * characters, csi and print apply them to the cells and the cursor, and expect_shows does the
 * comparing. A frame carries only what changed since the previous one, so a writer and its
 * Terminal must start from the same traits and see the frames in the same order. Two further tests
 * pin exact byte strings, where a correct picture alone would not show wasted output.
 */
#include "platform/frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/cp437.h"

namespace qx::platform {
namespace {

// Just enough of an ECMA-48 terminal to replay what the writer sends: the
// cursor controls and renditions it uses, UTF-8, and the right margin with or
// without the wrap glitch. Anything else, or a scroll, fails the test.
class Terminal {
  public:
    struct Cell {
        char32_t ch = U' ';
        Rendition r;
        // Compares the character and the rendition together, so a right letter in a wrong colour
        // still counts as a difference.
        bool operator==(const Cell&) const = default;
    };

    explicit Terminal(const TerminalTraits& t)
        : traits_(t), cells_(static_cast<std::size_t>(t.rows * t.columns)) {}

    // Each pass consumes one control sequence, one control byte or one UTF-8 character. The
    // function returns void because the ASSERT macros need that, and a failure inside csi or print
    // ends only that call.
    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences";
                std::size_t end = i + 2;
                // Parameters run up to the final byte, which is a letter or the @ of
                // insert-character. A sequence cut off at the end of the string fails, so a frame
                // may not end halfway through one.
                while (end < bytes.size() &&
                       !std::isalpha(static_cast<unsigned char>(bytes[end])) && bytes[end] != '@')
                    ++end;
                ASSERT_LT(end, bytes.size());
                csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (b == '\r') {
                col_ = 0, pending_ = false, ++i;
            } else if (b == '\b') {
                if (col_ > 0) --col_;
                pending_ = false, ++i;
            } else {
                // A line feed fails here as well, so the writer can reach another row only by CSI
                // H or by wrapping at the margin.
                ASSERT_GE(b, 0x20) << "control byte " << int(b);
                char32_t cp = b;
                // The lead byte tells how many bytes follow, and the shifted mask strips its
                // length bits. For E2 94 80, extra is 2 and the start value is 2, which becomes
                // 0x94 and then 0x2500.
                int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                if (extra) cp = b & (0x3F >> extra);
                for (++i; extra > 0; --extra, ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
                print(cp);
            }
        }
    }

    const Cell& at(int r, int c) const {
        return cells_[static_cast<std::size_t>(r * traits_.columns + c)];
    }
    int row() const { return row_; }
    int col() const { return col_; }

  private:
    // Splits at semicolons, with 0 for an absent number: "13;42" gives 13 and 42, and an empty
    // string gives a single 0. The result therefore has at least one entry.
    std::vector<int> params(const std::string& p) {
        std::vector<int> v;
        std::size_t s = 0;
        while (s <= p.size()) {
            const std::size_t e = p.find(';', s) == std::string::npos ? p.size() : p.find(';', s);
            v.push_back(e > s ? std::stoi(p.substr(s, e - s)) : 0);
            s = e + 1;
        }
        return v;
    }

    void csi(const std::string& p, char f) {
        std::vector<int> v = params(p);
        // For cursor moves and inserts a missing or zero count means 1. The m branch reads v
        // itself, since a 0 there is a reset.
        const int n = v.empty() || v[0] == 0 ? 1 : v[0];
        if (f != 'm') pending_ = false;  // a rendition leaves a wrap to come
        switch (f) {
            case 'H':
                row_ = n - 1;
                col_ = v.size() > 1 && v[1] > 0 ? v[1] - 1 : 0;
                break;
            case 'C':
                col_ = std::min(col_ + n, traits_.columns - 1);
                break;
            case 'D':
                col_ = std::max(col_ - n, 0);
                break;
            case '@': {
                Cell* line = &cells_[static_cast<std::size_t>(row_ * traits_.columns)];
                // Shifts from the right end so that each cell is read before it is overwritten.
                // The gap takes the current rendition. An insert can thus push a character into
                // the last column without printing there.
                for (int c = traits_.columns - 1; c >= col_ + n; --c) line[c] = line[c - n];
                for (int c = col_; c < col_ + n && c < traits_.columns; ++c)
                    line[c] = Cell{U' ', r_};
                break;
            }
            case 'J':
                ASSERT_EQ(v[0], 2) << "only the whole screen is cleared";
                for (Cell& c : cells_) c = Cell{U' ', Rendition{}};
                break;
            case 'm':
                // One sequence may carry several renditions, applied in order, so in 0;97;44 the
                // reset must come first. Codes that switch off a single attribute are not
                // accepted.
                for (std::size_t k = 0; k < v.size(); ++k) {
                    const int x = v[k];
                    if (x == 0)
                        r_ = Rendition{};
                    else if (x == 1)
                        r_.bold = true;
                    else if (x == 5)
                        r_.blink = true;
                    else if (x == 7)
                        r_.reverse = true;
                    else if ((x >= 30 && x <= 37) || (x >= 90 && x <= 97))
                        r_.fg = x;
                    else if (x >= 40 && x <= 47)
                        r_.bg = x;
                    else
                        FAIL() << "SGR " << x;
                }
                break;
            default:
                FAIL() << "CSI " << p << f;
        }
    }

    void print(char32_t cp) {
        if (pending_) {
            ASSERT_LT(row_ + 1, traits_.rows) << "the terminal would scroll";
            ++row_, col_ = 0, pending_ = false;
        }
        // The cell is written before the cursor moves, so only the step after the last column
        // depends on the kind of terminal. Without auto_wrap the cursor stays there and the next
        // character overwrites the cell.
        cells_[static_cast<std::size_t>(row_ * traits_.columns + col_)] = Cell{cp, r_};
        if (col_ + 1 < traits_.columns) {
            ++col_;
        } else if (traits_.auto_wrap && traits_.wrap_glitch) {
            pending_ = true;
        } else if (traits_.auto_wrap) {
            // Here the wrap happens at once, so printing in the bottom right corner would scroll
            // the screen. The writer has to fill that cell some other way.
            ASSERT_LT(row_ + 1, traits_.rows) << "the terminal scrolls";
            ++row_, col_ = 0;
        }
    }

    TerminalTraits traits_;
    std::vector<Cell> cells_;
    Rendition r_;
    int row_ = 0, col_ = 0;
    // True while the last column has been filled and the wrap is still owed: col_ stays on that
    // column, and the next printed character moves to the new row first.
    bool pending_ = false;
};

// Compares only the game's area, so a larger terminal's margin is not looked at. The cursor's
// place counts only while it is visible; a hidden one may be left anywhere.
void expect_shows(const Terminal& t, const Screen& s, ColourMode mode, const std::string& where) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = s.cell(r, c);
            const Terminal::Cell want{cell.ch == 0 ? U' ' : cp437_to_unicode(cell.ch),
                                      rendition(cell.attr, mode)};
            ASSERT_EQ(t.at(r, c), want) << where << " cell " << r << "," << c;
        }
    if (s.cursor_visible()) {
        EXPECT_EQ(t.row(), s.cursor_row()) << where;
        EXPECT_EQ(t.col(), s.cursor_col()) << where;
    }
}

TEST(Frame, ReplayedFramesShowTheScreenOnEveryKindOfTerminal) {
    struct Case {
        const char* name;
        TerminalTraits traits;
    };
    const TerminalTraits base{};
    auto with = [&](ColourMode m, int rows, int cols, bool glitch) {
        TerminalTraits t = base;
        t.mode = m, t.rows = rows, t.columns = cols, t.wrap_glitch = glitch;
        return t;
    };
    const Case cases[] = {
        {"16 colours", with(ColourMode::Sixteen, 25, 80, true)},
        {"8 colours", with(ColourMode::Eight, 25, 80, true)},
        {"monochrome", with(ColourMode::Mono, 25, 80, true)},
        {"scrolls on the last cell", with(ColourMode::Sixteen, 25, 80, false)},
        {"larger terminal", with(ColourMode::Eight, 30, 100, true)},
        {"larger, no glitch", with(ColourMode::Mono, 26, 81, false)},
    };
    for (const Case& k : cases) {
        // The same seed for each case gives all terminals the same sequence of changes, and a
        // failing step can be repeated.
        std::mt19937 rng(7);
        Terminal term(k.traits);
        FrameWriter w(k.traits);
        Screen s;
        w.cleared();
        for (int step = 0; step < 60; ++step) {
            // A mix of single cells, runs and whole-screen changes.
            const int changes = step % 10 == 0 ? kRows * kColumns : static_cast<int>(rng() % 40);
            for (int i = 0; i < changes; ++i) {
                const int r = static_cast<int>(rng() % kRows),
                          c0 = static_cast<int>(rng() % kColumns);
                const auto attr = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x07 : rng() % 256);
                // The bound is drawn again on every pass, so a run has zero to five cells and long
                // ones are rare. It also stops at the right edge.
                for (int c = c0; c < std::min(kColumns, c0 + static_cast<int>(rng() % 6)); ++c)
                    s.cell(r, c) =
                        Cell{static_cast<std::uint8_t>(rng() % 3 ? rng() % 256 : ' '), attr};
            }
            s.show_cursor(rng() % 2 == 0);
            s.move_cursor(static_cast<int>(rng() % kRows), static_cast<int>(rng() % kColumns));
            if (step == 30) w.invalidate();  // as after a resize
            term.feed(w.frame(s));
            expect_shows(term, s, k.traits.mode,
                         std::string(k.name) + " step " + std::to_string(step));
            // A fatal failure in feed or expect_shows returns only from that function. Without
            // this check the remaining steps would go on from a broken picture and bury the first
            // message.
            if (::testing::Test::HasFatalFailure()) return;
        }
        if (k.traits.rows > kRows && k.traits.mode != ColourMode::Mono) {
            // Clearing leaves the model's cells with the default rendition, which names no
            // colours, so this passes only if the writer coloured the margin itself. Monochrome
            // has no colours to tell apart.
            EXPECT_EQ(term.at(kRows, 0).r, rendition(0x07, k.traits.mode)) << "black margin";
        }
    }
}

TEST(Frame, OneChangedDigitCostsAFewBytes) {
    FrameWriter w;
    Screen s;
    s.set_colour("W+/B");
    s.clear_all();
    s.say(12, 40, "15");
    s.show_cursor(true);
    s.move_cursor(20, 10);
    w.cleared();
    EXPECT_FALSE(w.frame(s).empty());
    // The writer remembers what it last sent, so the same screen again costs nothing.
    EXPECT_EQ(w.frame(s), "") << "nothing changed";
    s.say(12, 41, "4");
    s.move_cursor(20, 10);
    const std::string digit = w.frame(s);
    // Cell 12,41 counts from zero and the terminal from one, hence 13;42; the cursor at 20,10
    // likewise becomes 21;11.
    EXPECT_EQ(digit, "\x1b[13;42H4\x1b[21;11H") << "the rendition stays, the cursor goes back";
}

TEST(Frame, RenditionChangesNameOnlyWhatChanges) {
    const Rendition plain{}, white_on_blue = rendition(0x1F, ColourMode::Sixteen);
    struct Case {
        std::optional<Rendition> from;
        Rendition to;
        const char* sgr;
    };
    // An empty from means the terminal's state is unknown, so the sequence starts with a reset.
    // Adding blink to 0x1F takes just a 5, but dropping it needs a reset, after which both colours
    // must be named again.
    const Case cases[] = {
        {std::nullopt, plain, "\x1b[0m"},
        {std::nullopt, white_on_blue, "\x1b[0;97;44m"},
        {white_on_blue, rendition(0x1E, ColourMode::Sixteen), "\x1b[93m"},
        {white_on_blue, rendition(0x9F, ColourMode::Sixteen), "\x1b[5m"},
        {rendition(0x9F, ColourMode::Sixteen), white_on_blue, "\x1b[0;97;44m"},
        {rendition(0x0F, ColourMode::Eight), rendition(0x07, ColourMode::Eight), "\x1b[0;37;40m"},
        {rendition(0x07, ColourMode::Mono), rendition(0x70, ColourMode::Mono), "\x1b[7m"},
        {white_on_blue, white_on_blue, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sgr_change(c.from, c.to), c.sgr);
}

// The size notice on terminals smaller than the game: every cell of the
// terminal in the notice's colours (no stripe of the terminal's own
// background), nothing scrolled, and the game's screen painted whole again
// once the terminal is large enough.
TEST(Frame, SizeNoticeCoversTheWholeSmallTerminalThenTheScreenComesBack) {
    struct Case {
        ColourMode mode;
        int rows, columns;
        bool glitch;
    };
    const Case cases[] = {{ColourMode::Sixteen, 24, 80, true},
                          {ColourMode::Eight, 12, 40, false},
                          {ColourMode::Mono, 5, 20, false}};
    const std::vector<std::string> lines = {"Quorix needs", "a terminal"};
    for (const Case& k : cases) {
        TerminalTraits small;
        small.mode = k.mode, small.rows = k.rows, small.columns = k.columns;
        small.wrap_glitch = k.glitch;
        Terminal term(small);
        FrameWriter w(small);
        term.feed(w.notice(lines));
        Rendition colours;
        if (k.mode != ColourMode::Mono) colours.fg = 37, colours.bg = 40;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c) {
                // Without the glitch, printing in the last cell would scroll, so its content is
                // left open here.
                if (r == k.rows - 1 && c == k.columns - 1 && !k.glitch) continue;
                const std::string& line = r < 2 ? lines[static_cast<std::size_t>(r)] : "";
                const char32_t ch = c < static_cast<int>(line.size()) ? line[c] : U' ';
                ASSERT_EQ(term.at(r, c), (Terminal::Cell{ch, colours})) << r << "," << c;
            }

        TerminalTraits whole = small;
        whole.rows = kRows, whole.columns = kColumns;
        // The same writer goes on with new traits and a blank terminal, with no call to cleared or
        // invalidate. The change of traits alone must make the next frame a complete one.
        w.set_traits(whole);
        Terminal big(whole);
        Screen s;
        s.set_colour("W+/B");
        s.clear_all();
        s.say(3, 5, "back");
        big.feed(w.frame(s));
        expect_shows(big, s, k.mode, "after the notice");
    }
}

}  // namespace
}  // namespace qx::platform
