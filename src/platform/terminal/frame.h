// What goes to the terminal to make it show the screen: one string per frame
// with only the cells that changed, the cursor moved only where a run of
// changed cells starts, and only the graphic-rendition parameters that change.
// The terminal is assumed to speak ECMA-48 (every terminal emulator in use),
// and only the sequences that every one of them honours are sent: no REP,
// which mosh and GNU screen drop although the entry of the TERM they set
// claims it, so that a run of one character is written out in full.
//
// The glyphs go as UTF-8, or, where the locale is not UTF-8, one byte each:
// see EightBitGlyphs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace qx::platform {

class Sink;

enum class ColourMode {
    Sixteen,  // bright foregrounds as colours 90-97
    Eight,    // bright foregrounds in bold
    Mono,     // background as reverse video, bright as bold
};

// The glyphs for a terminal whose locale is not UTF-8, one byte each: the
// letters and signs in the locale's own code where it has them, the lines,
// shades and blocks from the terminal's alternate character set, and for
// the rest the nearest ASCII character. No byte is a control: none below
// 0x20, none from 0x7F to 0x9F, which an 8-bit terminal takes for C1
// controls (0x90, inside the UTF-8 of a double line, starts a DCS that
// swallows what follows).
struct EightBitGlyphs {
    std::array<char, 256> byte{};
    std::array<bool, 256> in_acs{};  // sent in the alternate character set
    std::string enter_acs, leave_acs;
    // The alternate set is switched with SGR (as ANSI.SYS's fonts are): a
    // rendition reset may switch it off.
    bool acs_by_sgr = false;
};

// `in_codeset`: the byte of each CP437 glyph in the locale's code, 0 where
// it has none; `acs_map`, `enter` and `leave`: the entry's acsc, smacs and
// rmacs.
EightBitGlyphs eight_bit_glyphs(const std::array<unsigned char, 256>& in_codeset,
                                std::string_view acs_map, std::string_view enter,
                                std::string_view leave);

struct TerminalTraits {
    ColourMode mode = ColourMode::Sixteen;
    int rows = kRows;  // the terminal's own size, at least 80 x 25
    int columns = kColumns;
    bool auto_wrap = true;    // am: writing the last column wraps ...
    bool wrap_glitch = true;  // xenl: ... only when the next character comes
    bool insert_char = true;  // ich: the way to fill the bottom-right cell without xenl
    // Where the locale is not UTF-8; UTF-8 where there are none.
    std::shared_ptr<const EightBitGlyphs> eight_bit;
};

// The rendition a terminal cell gets: what one PC attribute turns into.
struct Rendition {
    bool bold = false, blink = false, reverse = false;
    int fg = 0, bg = 0;  // SGR colour parameters; 0 for the terminal's default
    bool operator==(const Rendition&) const = default;
};

Rendition rendition(std::uint8_t pc_attr, ColourMode mode);

// The SGR sequence that changes `from` into `to`; all of `to` from a reset
// when `from` is unknown or something has to be switched off. Empty when
// nothing changes.
std::string sgr_change(const std::optional<Rendition>& from, const Rendition& to);

class FrameWriter {
  public:
    explicit FrameWriter(const TerminalTraits& traits = {});

    void set_traits(const TerminalTraits& traits);
    const TerminalTraits& traits() const { return traits_; }

    // Somebody else wrote to the terminal: its cells, rendition and cursor
    // are unknown, and the next frame clears it and paints every cell.
    void invalidate();
    // The terminal has just been cleared to blanks in its default rendition
    // with the cursor at the top left (as after curses' first refresh).
    void cleared();

    // The bytes that make the terminal show `screen`, with the cursor left
    // at the screen's cursor when that is visible. Empty when nothing changed.
    // Appended to `out`, so that bytes waiting to be sent go in the same write.
    void frame(const Screen& screen, std::string& out);
    std::string frame(const Screen& screen) {
        std::string out;
        frame(screen, out);
        return out;
    }

    // The bytes that show `lines` at the top left of a terminal of the
    // traits' size, white on black where there are colours, every other cell
    // blank. The next frame paints the whole screen again.
    std::string notice(const std::vector<std::string>& lines);

    // CP437 text as the terminal is to get it, in its normal character set
    // before and after.
    std::string text(std::string_view cp437) const;

  private:
    void fill_renditions();
    void move_to(Sink& out, int row, int col);
    template <bool EightBit>
    void paint(Sink& out, const Screen& screen, bool full);
    template <bool EightBit>
    void put(Sink& out, int row, int col, const Cell& cell);
    void change_rendition(Sink& out, std::uint8_t attr);
    void past_last_column();
    template <bool EightBit>
    int glyph_cost(std::uint8_t ch) const;

    // A rendition as one number, so that a cell's is compared in one step.
    static constexpr std::int32_t key_of(const Rendition& r) {
        return r.bold | r.blink << 1 | r.reverse << 2 | (r.fg & 0xFF) << 3 | (r.bg & 0xFF) << 11;
    }

    TerminalTraits traits_;
    std::array<Rendition, 256> renditions_;  // of every PC attribute, in the traits' mode
    std::array<std::int32_t, 256> keys_;
    std::array<Cell, kRows * kColumns> shown_{};
    bool valid_ = false;  // shown_ is what the terminal shows
    bool blank_ = false;  // the terminal is blank (cleared) where shown_ is not valid
    std::optional<Rendition> current_;
    std::int32_t current_key_ = -1;  // of current_; -1 where that is not known
    int row_ = -1, col_ = -1;        // cursor; -1 when unknown
    bool pending_wrap_ = false;
    const EightBitGlyphs* eight_bit_ = nullptr;  // of traits_
    std::optional<bool> acs_on_;                 // the alternate set is on; unknown when empty
};

}  // namespace qx::platform
