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
        std::mt19937 rng(7);
        Terminal term(k.traits), dropping(k.traits, Terminal::Rep::Ignored);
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
                for (int c = c0; c < std::min(kColumns, c0 + static_cast<int>(rng() % 6)); ++c)
                    s.cell(r, c) =
                        Cell{static_cast<std::uint8_t>(rng() % 3 ? rng() % 256 : ' '), attr};
            }
            // Runs of one character, up to the last column and the corner.
            for (int i = static_cast<int>(rng() % 4); i > 0; --i) {
                static constexpr std::uint8_t kRun[] = {' ', '-', 0, 0xB0, 0xCD};
                const int r = static_cast<int>(rng() % kRows),
                          c0 = static_cast<int>(rng() % kColumns);
                const Cell run{kRun[rng() % std::size(kRun)],
                               static_cast<std::uint8_t>(rng() % 2 ? 0x07 : rng() % 256)};
                for (int c = c0; c < std::min(kColumns, c0 + static_cast<int>(rng() % 40)); ++c)
                    s.cell(r, c) = run;
            }
            s.show_cursor(rng() % 2 == 0);
            s.move_cursor(static_cast<int>(rng() % kRows), static_cast<int>(rng() % kColumns));
            if (step == 30) w.invalidate();  // as after a resize
            const std::string bytes = w.frame(s);
            term.feed(bytes);
            dropping.feed(bytes);
            ASSERT_EQ(term.differs_from(s, k.traits.mode), "") << k.name << " step " << step;
            ASSERT_EQ(dropping.differs_from(s, k.traits.mode), "")
                << k.name << " step " << step << ", REP dropped";
        }
        if (k.traits.rows > kRows && k.traits.mode != ColourMode::Mono) {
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
    EXPECT_EQ(w.frame(s), "") << "nothing changed";
    s.say(12, 41, "4");
    s.move_cursor(20, 10);
    const std::string digit = w.frame(s);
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
        EXPECT_NE(bytes.find(std::string(20, '-')), std::string::npos) << glitch;
        EXPECT_NE(bytes.find("aaaaaaaabbbbbbbb"), std::string::npos) << glitch;
        Terminal dropping(traits, Terminal::Rep::Ignored);
        dropping.feed(bytes);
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
        if (k.mode != ColourMode::Mono) colours.fg = 37, colours.bg = 40;
        for (int r = 0; r < k.rows; ++r)
            for (int c = 0; c < k.columns; ++c) {
                if (r == k.rows - 1 && c == k.columns - 1 && !k.glitch) continue;
                const std::string& line = r < 2 ? lines[static_cast<std::size_t>(r)] : "";
                const char32_t ch = c < static_cast<int>(line.size()) ? line[c] : U' ';
                ASSERT_EQ(term.at(r, c), (Terminal::Cell{ch, colours})) << r << "," << c;
            }

        TerminalTraits whole = small;
        whole.rows = kRows, whole.columns = kColumns;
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
