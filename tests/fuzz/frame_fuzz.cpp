// The frame writer on any screens and any changes, for every kind of
// terminal: what it writes, replayed through a model terminal, must show the
// screen cell for cell, with the cursor where the screen has it, both where
// the terminal carries out REP and where it drops it: a frame may use no
// sequence that a terminal claiming it can still ignore. Under an 8-bit
// locale the glyphs are the locale's bytes and the alternate set's, and no
// byte may be a C1 control.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/screen.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_model.h"

namespace {

using namespace qx::platform;

int any_row(FuzzedDataProvider& p) {
    return p.ConsumeIntegralInRange(0, kRows - 1);
}
int any_col(FuzzedDataProvider& p) {
    return p.ConsumeIntegralInRange(0, kColumns - 1);
}
Cell any_cell(FuzzedDataProvider& p) {
    // Blanks, one-byte and multi-byte glyphs alike.
    static constexpr std::uint8_t kOften[] = {' ', 0, '-', 'x', 0xB0, 0xCD, 0xDB};
    const std::uint8_t ch =
        p.ConsumeBool() ? kOften[p.ConsumeIntegralInRange<std::size_t>(0, sizeof kOften - 1)]
                        : p.ConsumeIntegral<std::uint8_t>();
    const std::uint8_t attr = p.ConsumeBool() ? 0x07 : p.ConsumeIntegral<std::uint8_t>();
    return Cell{ch, attr};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider p(data, size);
    TerminalTraits t;
    t.mode = static_cast<ColourMode>(p.ConsumeIntegralInRange(0, 2));
    t.rows = kRows + p.ConsumeIntegralInRange(0, 3);
    t.columns = kColumns + p.ConsumeIntegralInRange(0, 3);
    t.auto_wrap = p.ConsumeBool();
    t.wrap_glitch = p.ConsumeBool();
    t.insert_char = p.ConsumeBool();
    // An 8-bit locale, ISO-8859-1 or ASCII, with one of the ways to switch
    // to the alternate set; what another program left may have it on.
    std::string left_on;
    const model::EightBitEntry* entry = nullptr;
    if (p.ConsumeBool()) {
        entry = &model::kEightBitEntries[p.ConsumeIntegralInRange<std::size_t>(
            0, std::size(model::kEightBitEntries) - 1)];
        t.eight_bit = model::eight_bit(
            *entry, p.ConsumeBool() ? model::latin1_codes() : std::array<unsigned char, 256>{});
        left_on = entry->enter;
    }

    FrameWriter w(t);
    model::Terminal term(t), dropping(t, model::Terminal::Rep::Ignored);
    const auto feed = [&](const std::string& bytes) {
        term.feed(bytes);
        dropping.feed(bytes);
    };
    if (entry) feed(entry->enable);
    Screen s;
    if (p.ConsumeBool()) {
        w.cleared();
    } else {
        // Something else wrote first: the writer must not trust the terminal.
        w.invalidate();
        feed("\x1b[3;7H\x1b[1;5;31;42m" + left_on + "left over");
    }
    feed(w.frame(s));
    for (int step = 0; step < 32 && p.remaining_bytes() > 0; ++step) {
        switch (p.ConsumeIntegralInRange(0, 5)) {
            case 0:  // scattered cells
                for (int i = p.ConsumeIntegralInRange(1, 40); i > 0; --i)
                    s.cell(any_row(p), any_col(p)) = any_cell(p);
                break;
            case 1: {  // a run of one cell, maybe to the end of the row
                const int r = any_row(p), c0 = any_col(p);
                const int n = p.ConsumeIntegralInRange(1, kColumns);
                const Cell cell = any_cell(p);
                for (int c = c0; c < kColumns && c < c0 + n; ++c) s.cell(r, c) = cell;
                break;
            }
            case 2: {  // the whole screen at once
                const Cell cell = any_cell(p);
                for (int r = 0; r < kRows; ++r)
                    for (int c = 0; c < kColumns; ++c) s.cell(r, c) = cell;
                break;
            }
            case 3:
                s.show_cursor(p.ConsumeBool());
                s.move_cursor(any_row(p), any_col(p));
                break;
            case 4:  // as after a resize or another program's output
                w.invalidate();
                feed("\x1b[0m\x1b[25;79H" + left_on + "x");
                break;
            default:  // nothing changed: nothing may be written
                if (const std::string again = w.frame(s); !again.empty()) {
                    std::fprintf(stderr, "step %d: written again: %s\n", step, again.c_str() + 1);
                    std::abort();
                }
                break;
        }
        const std::string bytes = w.frame(s);
        feed(bytes);
        for (const model::Terminal* m : {&term, &dropping}) {
            const std::string wrong = m->differs_from(s, t.mode);
            if (wrong.empty()) continue;
            std::fprintf(stderr, "step %d: %s on a %dx%d terminal, am %d xenl %d ich %d%s%s%s\n",
                         step, wrong.c_str(), t.columns, t.rows, t.auto_wrap, t.wrap_glitch,
                         t.insert_char, m == &dropping ? ", REP dropped" : "",
                         entry ? ", 8-bit, alternate set " : "", entry ? entry->name : "");
            std::fprintf(stderr, "after: %s\n", bytes.c_str() + 1);
            std::abort();
        }
    }
    return 0;
}
