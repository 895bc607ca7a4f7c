/*
 * Checks the bytes sent to draw the game's screen on different terminals. The broad tests draw a
 * Screen with a FrameWriter, feed the bytes to a model Terminal and compare what it then shows
 * with the Screen. Narrower tests pin exact bytes for glyphs, renditions and small updates. A
 * FrameWriter sends only what differs from its last frame, so its frames must reach the terminal
 * complete and in order.
 */
#include "platform/terminal/frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/terminal/terminal_model.h"

namespace qx::platform {
namespace {

using model::Terminal;

TEST(Frame, ReplayedFramesShowTheScreenOnEveryKindOfTerminal) {
    struct Case {
        std::string name;
        TerminalTraits traits;
        std::string enable = "";  // what the terminal is sent before the first frame
    };
    const TerminalTraits base{};
    auto with = [&](ColourMode m, int rows, int cols, bool glitch) {
        TerminalTraits t = base;
        t.mode = m, t.rows = rows, t.columns = cols, t.wrap_glitch = glitch;
        return t;
    };
    std::vector<Case> cases = {
        {"16 colours", with(ColourMode::Sixteen, 25, 80, true)},
        {"8 colours", with(ColourMode::Eight, 25, 80, true)},
        {"monochrome", with(ColourMode::Mono, 25, 80, true)},
        {"scrolls on the last cell", with(ColourMode::Sixteen, 25, 80, false)},
        {"larger terminal", with(ColourMode::Eight, 30, 100, true)},
        {"larger, no glitch", with(ColourMode::Mono, 26, 81, false)},
    };
    // 8-bit locales: ISO-8859-1 and plain ASCII, with every way of switching
    // to the alternate set.
    for (const model::EightBitEntry& e : model::kEightBitEntries)
        for (const bool latin1 : {true, false}) {
            Case k{std::string(latin1 ? "ISO-8859-1" : "ASCII") + ", alternate set " + e.name,
                   with(latin1 ? ColourMode::Sixteen : ColourMode::Mono, 25, 80, latin1), e.enable};
            // The same table has to reach the writer and the model, and both take it from these
            // traits. The all-zero codes stand for plain ASCII, where the locale has no letters of
            // its own to offer.
            k.traits.eight_bit = model::eight_bit(
                e, latin1 ? model::latin1_codes() : std::array<unsigned char, 256>{});
            cases.push_back(k);
        }
    for (const Case& k : cases) {
        // The seed is fixed and set anew for each case, so all of them draw the same series of
        // screens and a failing step can be repeated.
        std::mt19937 rng(7);
        // Both terminals get identical bytes; the second ignores REP, so a frame that relied on it
        // would show up as a difference there.
        Terminal term(k.traits), dropping(k.traits, Terminal::Rep::Ignored);
        term.feed(k.enable);
        dropping.feed(k.enable);
        FrameWriter w(k.traits);
        Screen s;
        w.cleared();
        for (int step = 0; step < 60; ++step) {
            // A mix of single cells, runs and whole-screen changes.
            const int changes = step % 10 == 0 ? kRows * kColumns : static_cast<int>(rng() % 40);
            // Every tenth step makes as many random changes as the screen has cells, the others at
            // most 39. Positions may repeat, so even a large step can leave some cells as they
            // were.
            for (int i = 0; i < changes; ++i) {
                const int r = static_cast<int>(rng() % kRows),
                          c0 = static_cast<int>(rng() % kColumns);
                // At least a quarter of the runs use 0x07, so that plain cells often stand next to
                // coloured ones.
                const auto attr = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x07 : rng() % 256);
                // The limit is drawn again at each check, so a run has at most five cells and is
                // often shorter. Adding or removing a draw here shifts all the later random
                // screens.
                for (int c = c0; c < std::min(kColumns, c0 + static_cast<int>(rng() % 6)); ++c)
                    s.cell(r, c) =
                        Cell{static_cast<std::uint8_t>(rng() % 3 ? rng() % 256 : ' '), attr};
            }
            // Runs of one character, up to the last column and the corner.
            for (int i = static_cast<int>(rng() % 4); i > 0; --i) {
                // These take different routes to the terminal: a blank, an ASCII character, a cell
                // never written, a shade and a double line.
                static constexpr std::uint8_t kRun[] = {' ', '-', 0, 0xB0, 0xCD};
                const int r = static_cast<int>(rng() % kRows),
                          c0 = static_cast<int>(rng() % kColumns);
                const Cell run{kRun[rng() % std::size(kRun)],
                               static_cast<std::uint8_t>(rng() % 2 ? 0x07 : rng() % 256)};
                // The limit is clipped at the last column, so a run never goes on into the next
                // row.
                for (int c = c0; c < std::min(kColumns, c0 + static_cast<int>(rng() % 40)); ++c)
                    s.cell(r, c) = run;
            }
            s.show_cursor(rng() % 2 == 0);
            s.move_cursor(static_cast<int>(rng() % kRows), static_cast<int>(rng() % kColumns));
            // The model terminals are not cleared here, so the next frame has to come out right
            // over the old contents.
            if (step == 30) w.invalidate();  // as after a resize
            const std::string bytes = w.frame(s);
            term.feed(bytes);
            dropping.feed(bytes);
            // Each frame builds on the one before, so the test stops at the first difference;
            // later steps would only repeat it.
            ASSERT_EQ(term.differs_from(s, k.traits.mode), "") << k.name << " step " << step;
            ASSERT_EQ(dropping.differs_from(s, k.traits.mode), "")
                << k.name << " step " << step << ", REP dropped";
        }
        // Rows count from 0, so row kRows is the first one below the game's screen. It must carry
        // the colours of attribute 0x07.
        if (k.traits.rows > kRows && k.traits.mode != ColourMode::Mono) {
            EXPECT_EQ(term.at(kRows, 0).r, rendition(0x07, k.traits.mode)) << "black margin";
        }
    }
}

// What a glyph is sent as where the locale is not UTF-8: the locale's own
// letters and signs first, then the alternate set's lines and shades, then
// the nearest ASCII character.
TEST(EightBitGlyphs, LocaleLettersThenTheAlternateSetThenAscii) {
    // The rows below pick entries by index, so they depend on this order.
    const auto& entries = model::kEightBitEntries;  // designated, shifted, by SGR, none
    const std::array<unsigned char, 256> latin1 = model::latin1_codes(), ascii{};
    struct Sent {
        char byte;
        bool acs;
        // Lets one comparison cover both the byte and whether it needs the alternate set: 'q' is a
        // line with it and a letter without.
        bool operator==(const Sent&) const = default;
    };
    struct Case {
        const char* what;
        const model::EightBitEntry& entry;
        const std::array<unsigned char, 256>& codes;
        std::uint8_t glyph;
        Sent sent;
    };
    // One glyph can take each route. The degree sign, 248, is 0xB0 in Latin-1, but 'f' in the
    // alternate set when the locale is ASCII. The double line, 205, becomes the set's single line
    // 'q', or '=' where there is no set. The pound sign, 156, is 0x9C, between 0x80 and 0x9F, so
    // 'L' goes out instead.
    const Case cases[] = {
        {"line", entries[0], latin1, 196, {'q', true}},
        {"double line as single", entries[0], latin1, 205, {'q', true}},
        {"double corner", entries[0], latin1, 201, {'l', true}},
        {"mixed tee", entries[0], latin1, 199, {'t', true}},
        {"shade", entries[0], latin1, 176, {'a', true}},
        {"block the set lacks", entries[0], latin1, 219, {'#', false}},
        {"block", entries[1], ascii, 219, {'0', true}},
        {"letter of the locale", entries[0], latin1, 130, {'\xe9', false}},
        {"sign of the locale before the set's", entries[0], latin1, 248, {'\xb0', false}},
        {"sign of the set", entries[1], ascii, 248, {'f', true}},
        {"sign of neither", entries[0], latin1, 243 /* less or equal */, {'y', true}},
        {"letter in ASCII", entries[1], ascii, 130, {'e', false}},
        {"Greek letter", entries[0], latin1, 224, {'a', false}},
        {"ASCII itself", entries[0], latin1, 'A', {'A', false}},
        {"cell never written", entries[1], ascii, 0, {' ', false}},
        {"set switched by SGR", entries[2], ascii, 196, {'\xc4', true}},
        {"the set's C1 byte is not sent", entries[2], ascii, 156 /* pound */, {'L', false}},
        {"no set: line", entries[3], latin1, 196, {'-', false}},
        {"no set: double line", entries[3], latin1, 205, {'=', false}},
        {"no set: corner", entries[3], latin1, 201, {'+', false}},
        {"no set: shade", entries[3], latin1, 176, {':', false}},
    };
    for (const Case& c : cases) {
        const auto g = model::eight_bit(c.entry, c.codes);
        EXPECT_EQ((Sent{g->byte[c.glyph], g->in_acs[c.glyph]}), c.sent) << c.what;
    }
    // A console's own code with the lines in it, and no way to switch.
    const EightBitGlyphs console = eight_bit_glyphs(ascii, "q\304qq", "", "");
    // The mapping string is read in pairs, and q names the horizontal line: the first pair offers
    // octal 304, which is 0xC4, the second a plain q. With no switching the plain q would show as
    // a letter, so 0xC4 is expected, outside the alternate set.
    EXPECT_EQ((Sent{console.byte[196], console.in_acs[196]}), (Sent{'\xc4', false}));
}

TEST(EightBitGlyphs, NoByteIsAControl) {
    for (const model::EightBitEntry& e : model::kEightBitEntries)
        for (const auto& codes : {model::latin1_codes(), std::array<unsigned char, 256>{}}) {
            const auto g = model::eight_bit(e, codes);
            for (int c = 0; c < 256; ++c) {
                // Plain char may be signed, and 0xC4 would then compare as a negative number.
                const auto b = static_cast<unsigned char>(g->byte[static_cast<std::size_t>(c)]);
                // Leaves out the controls below 0x20, DEL at 0x7F and the C1 range from 0x80 to
                // 0x9F.
                EXPECT_TRUE((b >= 0x20 && b < 0x7F) || b >= 0xA0) << e.name << " glyph " << c;
            }
        }
}

// Bytes under UTF-8 are what they always were; the exit screen's text goes
// through the same glyphs as the frames.
TEST(EightBitGlyphs, TextLeavesTheNormalSetOnAtItsEnd) {
    TerminalTraits traits;
    traits.eight_bit = model::eight_bit(model::kEightBitEntries[0], model::latin1_codes());
    // A corner and two lines share one switch to the set, ESC ( 0. ESC ( B comes before the space,
    // and again after the last line, so that whatever is printed next is not drawn as lines.
    EXPECT_EQ(FrameWriter(traits).text("\xda\xc4\xc4 caf\x82 \xc4"),
              "\x1b(0lqq\x1b(B caf\xe9 \x1b(0q\x1b(B");
    // With default traits the same codes become UTF-8, and no switching is sent: 0xDA is U+250C,
    // three bytes, and 0x82 is é, two bytes.
    EXPECT_EQ(FrameWriter().text("\xda\xc4 caf\x82"), "\xe2\x94\x8c\xe2\x94\x80 caf\xc3\xa9");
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
    EXPECT_EQ(w.frame(s), "") << "nothing changed";
    s.say(12, 41, "4");
    s.move_cursor(20, 10);
    const std::string digit = w.frame(s);
    // Sequences count from 1 and the screen from 0: row 12, column 41 is 13;42, and the cursor's
    // 20, 10 is 21;11. The 1 before the digit is unchanged and not sent.
    EXPECT_EQ(digit, "\x1b[13;42H4\x1b[21;11H") << "the rendition stays, the cursor goes back";
}

// Runs of one character go out in full, the whole screen's too: a terminal
// that drops REP must show them all the same.
TEST(Frame, RunsOfOneCharacterAreWrittenOutInFull) {
    Screen s;
    s.set_colour("W+/B");
    s.clear_all();
    s.show_cursor(false);
    s.say(5, 10, "--------------------");
    s.say(6, 10, "aaaaaaaabbbbbbbb");
    for (const bool glitch : {true, false}) {  // without it, the bottom-right cell
        TerminalTraits traits;
        traits.wrap_glitch = glitch;
        const std::string bytes = FrameWriter(traits).frame(s);
        // The text is found only if its characters are adjacent; a repeat sequence or a cursor
        // move within the run would break it up.
        EXPECT_NE(bytes.find(std::string(20, '-')), std::string::npos) << glitch;
        EXPECT_NE(bytes.find("aaaaaaaabbbbbbbb"), std::string::npos) << glitch;
        Terminal dropping(traits, Terminal::Rep::Ignored);
        dropping.feed(bytes);
        // Covers the blank runs too, which the two searches above do not look at.
        EXPECT_EQ(dropping.differs_from(s, traits.mode), "") << glitch;
    }
}

TEST(Frame, RenditionChangesNameOnlyWhatChanges) {
    const Rendition plain{}, white_on_blue = rendition(0x1F, ColourMode::Sixteen);
    struct Case {
        std::optional<Rendition> from;
        Rendition to;
        const char* sgr;
    };
    // An unknown starting state begins with a reset, 0. From 0x1F to 0x1E only the foreground
    // differs, so 93 is enough, and 0x9F just adds blinking, 5. Going back from 0x9F has to drop
    // the blinking, which is done by a reset, so both colours are named again.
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
        ASSERT_EQ(term.error(), "");
        Rendition colours;
        // In monochrome the expected cells keep the default rendition, with no colours named.
        if (k.mode != ColourMode::Mono) colours.fg = 37, colours.bg = 40;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c) {
                // Without the glitch, writing the last cell scrolls the terminal, so that corner
                // is not checked.
                if (r == k.rows - 1 && c == k.columns - 1 && !k.glitch) continue;
                const std::string& line = r < 2 ? lines[static_cast<std::size_t>(r)] : "";
                // Past the end of the text a blank is expected: "Quorix needs" fills columns 0 to
                // 11, so column 12 onwards must be blank.
                const char32_t ch = c < static_cast<int>(line.size()) ? line[c] : U' ';
                ASSERT_EQ(term.at(r, c), (Terminal::Cell{ch, colours})) << r << "," << c;
            }

        TerminalTraits whole = small;
        whole.rows = kRows, whole.columns = kColumns;
        // The writer is kept while the terminal below is a new one. After the change of size it
        // must send the whole screen and take nothing from the notice as already shown.
        w.set_traits(whole);
        Terminal big(whole);
        Screen s;
        s.set_colour("W+/B");
        s.clear_all();
        s.say(3, 5, "back");
        big.feed(w.frame(s));
        EXPECT_EQ(big.differs_from(s, k.mode), "") << "after the notice";
    }
}

}  // namespace
}  // namespace qx::platform
