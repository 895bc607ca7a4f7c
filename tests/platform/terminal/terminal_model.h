// Just enough of an ECMA-48 terminal to replay what the frame writer sends:
// CUP, CUF, CUB, CR, BS, ED 2, SGR, ICH and REP, UTF-8, and the right margin
// with or without the wrap glitch. Anything else, a scroll, or a REP that a
// terminal could read two ways is an error: the first one is kept and the
// rest of the bytes are ignored. Shared by the frame writer's unit tests and
// its fuzz target.
//
// REP comes in two variants, as real terminals have it: repeated as xterm
// does, or dropped without a trace, as mosh and GNU screen do under a TERM
// whose entry claims it. A frame must show the same on both.
//
// With the traits' eight-bit glyphs the terminal is an 8-bit one: a byte is
// a character, 0x80-0x9F are C1 controls (an error), and the alternate
// character set is switched by designating G0 or G1 (ESC ( 0, ESC ) 0,
// ESC ( B), by SO and SI, or by SGR 11 and 10, which SGR 0 also ends. A
// cell then holds the byte, plus kAcs where it came in that set.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/frame.h"
#include "text/cp437.h"

namespace qx::platform::model {

class Terminal {
  public:
    struct Cell {
        char32_t ch = U' ';
        Rendition r;
        bool operator==(const Cell&) const = default;
    };

    enum class Rep { Repeated, Ignored };
    static constexpr char32_t kAcs = 0x10000;

    explicit Terminal(const TerminalTraits& t, Rep rep = Rep::Repeated)
        : traits_(t), rep_(rep), cells_(static_cast<std::size_t>(t.rows * t.columns)) {}

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size() && error_.empty();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b && eight_bit() && i + 2 < bytes.size() &&
                (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
                if (bytes[i + 2] != '0' && bytes[i + 2] != 'B')
                    return fail("unknown character set");
                (bytes[i + 1] == '(' ? g0_graphics_ : g1_graphics_) = bytes[i + 2] == '0';
                i += 3;
            } else if ((b == 0x0E || b == 0x0F) && eight_bit()) {
                shifted_ = b == 0x0E, last_ = 0, ++i;
            } else if (b == 0x1b) {
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return fail("only CSI sequences");
                std::size_t end = i + 2;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x30 &&
                       static_cast<unsigned char>(bytes[end]) <= 0x3F)
                    ++end;
                if (end >= bytes.size()) return fail("unfinished CSI");
                csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (b == '\r') {
                col_ = 0, pending_ = false, last_ = 0, ++i;
            } else if (b == '\b') {
                if (col_ > 0) --col_;
                pending_ = false, last_ = 0, ++i;
            } else if (b < 0x20 || b == 0x7F) {
                return fail("control byte " + std::to_string(b));
            } else if (eight_bit()) {
                if (b < 0xA0 && b >= 0x80) return fail("C1 control " + std::to_string(b));
                const bool alternate = (shifted_ ? g1_graphics_ : g0_graphics_) || sgr_font_;
                print(b | (alternate ? kAcs : 0));
                last_ = b < 0x80 && !alternate ? b : 0;
                ++i;
            } else {
                char32_t cp = b;
                int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                if (extra) cp = b & (0x3F >> extra);
                if (i + static_cast<std::size_t>(extra) >= bytes.size())
                    return fail("cut UTF-8 character");
                for (++i; extra > 0; --extra, ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
                print(cp);
                // Only a character of one byte can be repeated (tmux 3.3
                // repeats nothing else).
                last_ = cp < 0x80 ? cp : 0;
            }
        }
    }

    const Cell& at(int r, int c) const {
        return cells_[static_cast<std::size_t>(r * traits_.columns + c)];
    }
    int row() const { return row_; }
    int col() const { return col_; }
    // The first thing the terminal could not make sense of; empty when none.
    const std::string& error() const { return error_; }

    // Where the terminal's cells differ from the screen's (empty when they
    // agree), with the cursor when the screen shows it. A terminal that
    // scrolls on its last cell and cannot insert has that cell left alone.
    std::string differs_from(const Screen& s, ColourMode mode) const {
        if (!error_.empty()) return error_;
        const bool no_corner = traits_.auto_wrap && !traits_.wrap_glitch && !traits_.insert_char &&
                               traits_.rows == kRows && traits_.columns == kColumns;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                if (no_corner && r == kRows - 1 && c == kColumns - 1) continue;
                const platform::Cell& cell = s.cell(r, c);
                const Cell want{glyph_of(cell.ch), rendition(cell.attr, mode)};
                if (at(r, c) != want) return "cell " + std::to_string(r) + "," + std::to_string(c);
            }
        if (s.cursor_visible() && (row_ != s.cursor_row() || col_ != s.cursor_col()))
            return "cursor at " + std::to_string(row_) + "," + std::to_string(col_);
        return "";
    }

    // What a cell shows for a CP437 glyph where it is written right.
    char32_t glyph_of(std::uint8_t ch) const {
        if (!eight_bit()) return ch == 0 ? U' ' : text::cp437_to_unicode(ch);
        const EightBitGlyphs& g = *traits_.eight_bit;
        return static_cast<unsigned char>(g.byte[ch]) | (g.in_acs[ch] ? kAcs : 0);
    }

  private:
    bool eight_bit() const { return traits_.eight_bit != nullptr; }

    void fail(const std::string& what) {
        if (error_.empty()) error_ = what;
    }

    static std::vector<int> params(const std::string& p) {
        std::vector<int> v;
        std::size_t s = 0;
        while (s <= p.size()) {
            const std::size_t e = std::min(p.find(';', s), p.size());
            v.push_back(e > s ? std::stoi(p.substr(s, e - s)) : 0);
            s = e + 1;
        }
        return v;
    }

    void csi(const std::string& p, char f) {
        if (p.find_first_not_of("0123456789;") != std::string::npos) return fail("CSI " + p + f);
        std::vector<int> v = params(p);
        const int n = v[0] == 0 ? 1 : v[0];
        const char32_t last = last_;
        last_ = 0;
        if (f != 'm' && f != 'b') pending_ = false;  // a rendition leaves a wrap to come
        switch (f) {
            case 'H':
                row_ = n - 1;
                col_ = v.size() > 1 && v[1] > 0 ? v[1] - 1 : 0;
                if (row_ >= traits_.rows || col_ >= traits_.columns) fail("CUP off the screen");
                break;
            case 'C':
                col_ = std::min(col_ + n, traits_.columns - 1);
                break;
            case 'D':
                col_ = std::max(col_ - n, 0);
                break;
            case '@': {
                Cell* line = &cells_[static_cast<std::size_t>(row_ * traits_.columns)];
                for (int c = traits_.columns - 1; c >= col_ + n; --c) line[c] = line[c - n];
                for (int c = col_; c < col_ + n && c < traits_.columns; ++c)
                    line[c] = Cell{U' ', r_};
                break;
            }
            case 'b':
                if (rep_ == Rep::Ignored) break;
                if (last == 0) return fail("REP not right after a one-byte character");
                // Terminals differ past the end of the line: some wrap, some stop.
                if (pending_ || col_ + n > traits_.columns) return fail("REP past the line");
                // Nor does every terminal repeat twice (tmux does not).
                for (int k = 0; k < n; ++k) print(last);
                break;
            case 'J':
                if (v[0] != 2) return fail("only the whole screen is cleared");
                for (Cell& c : cells_) c = Cell{U' ', Rendition{}};
                break;
            case 'm':
                for (const int x : v) {
                    if (x == 0)
                        r_ = Rendition{}, sgr_font_ = false;
                    else if ((x == 10 || x == 11) && eight_bit())
                        sgr_font_ = x == 11;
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
                        return fail("SGR " + std::to_string(x));
                }
                break;
            default:
                fail("CSI " + p + f);
        }
    }

    void print(char32_t cp) {
        if (pending_) {
            if (row_ + 1 >= traits_.rows) return fail("the terminal would scroll");
            ++row_, col_ = 0, pending_ = false;
        }
        cells_[static_cast<std::size_t>(row_ * traits_.columns + col_)] = Cell{cp, r_};
        if (col_ + 1 < traits_.columns) {
            ++col_;
        } else if (traits_.auto_wrap && traits_.wrap_glitch) {
            pending_ = true;
        } else if (traits_.auto_wrap) {
            if (row_ + 1 >= traits_.rows) return fail("the terminal scrolls");
            ++row_, col_ = 0;
        }
    }

    TerminalTraits traits_;
    Rep rep_;
    std::vector<Cell> cells_;
    Rendition r_;
    int row_ = 0, col_ = 0;
    bool pending_ = false;
    char32_t last_ = 0;  // the character REP would repeat; 0 when none
    bool g0_graphics_ = false, g1_graphics_ = false, shifted_ = false, sgr_font_ = false;
    std::string error_;
};

// The 8-bit terminals the tests use: the locale's code, and how the entry
// switches to its alternate set, with what is to be sent once at the start.
// ISO-8859-1 has every code point from U+00A0 to U+00FF as its own byte.
inline std::array<unsigned char, 256> latin1_codes() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const char32_t cp = text::cp437_to_unicode(static_cast<std::uint8_t>(c));
        if (cp >= 0xA0 && cp <= 0xFF)
            t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(cp);
    }
    return t;
}

struct EightBitEntry {
    const char* name;
    const char* acs_map;
    const char* enter;
    const char* leave;
    const char* enable;  // to be fed to the terminal first
};

// xterm's, tmux's (SO and SI, once G1 is designated), ANSI.SYS's fonts by
// SGR with a C1 byte for the pound sign, and one without the set.
inline constexpr EightBitEntry kEightBitEntries[] = {
    {"designated", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", ""},
    {"shifted", "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
     "\x1b(B\x1b)0"},
    {"by SGR",
     "0\333`\004a\261f\370g\361j\331k\277l\332m\300n\305q\304t\303u\264v\301w\302x\263}\234",
     "\x1b[11m", "\x1b[10m", ""},
    {"none", "", "", "", ""},
};

inline std::shared_ptr<const EightBitGlyphs> eight_bit(
    const EightBitEntry& e, const std::array<unsigned char, 256>& codes) {
    return std::make_shared<EightBitGlyphs>(eight_bit_glyphs(codes, e.acs_map, e.enter, e.leave));
}

}  // namespace qx::platform::model
