#include "platform/terminal/frame.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/cp437.h"
#include "text/text.h"

namespace qx::platform {
namespace {

// PC colour numbers to ECMA-48 ones: the PC counts blue as 1, the terminal red.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Appends to a string through a pointer: the string grows in blocks ahead of
// the writing and is cut to what was written when the sink goes, so that a
// cell costs a few stores rather than a call.
class Sink {
  public:
    explicit Sink(std::string& text) : text_(text), at_(text.data() + text.size()), end_(at_) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink() { text_.resize(static_cast<std::size_t>(at_ - text_.data())); }

    Sink& operator+=(char c) {
        room(1);
        *at_++ = c;
        return *this;
    }
    Sink& operator+=(std::string_view s) {
        room(s.size());
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
        return *this;
    }
    void glyph(std::uint8_t ch) {
        const text::Utf8& g = text::kCp437Utf8[ch];
        room(sizeof g.bytes);
        std::memcpy(at_, g.bytes, sizeof g.bytes);
        at_ += g.size;
    }

  private:
    void room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n) grow(n);
    }
    void grow(std::size_t n) {
        const auto used = static_cast<std::size_t>(at_ - text_.data());
        text_.resize(used + std::max<std::size_t>(n, 2048));
        at_ = text_.data() + used;
        end_ = text_.data() + text_.size();
    }

    std::string& text_;
    char* at_;   // where the next byte goes
    char* end_;  // the end of the room made so far
};

namespace {

// Into a std::string or a Sink.
template <typename Out>
void append_number(Out& out, int n) {
    char buf[12];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) out += buf[--len];
}

int digits(int n) {
    int d = 1;
    while (n >= 10) n /= 10, ++d;
    return d;
}

bool is_blank(const Cell& c) {
    return c.ch == ' ' || c.ch == 0;
}

}  // namespace

Rendition rendition(std::uint8_t a, ColourMode mode) {
    const int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    Rendition r;
    r.blink = (a & 0x80) != 0;
    switch (mode) {
        case ColourMode::Sixteen:
            r.fg = (fg & 8 ? 90 : 30) + kAnsiColour[fg & 7];
            r.bg = 40 + kAnsiColour[bg];
            break;
        case ColourMode::Eight:
            r.bold = (fg & 8) != 0;
            r.fg = 30 + kAnsiColour[fg & 7];
            r.bg = 40 + kAnsiColour[bg];
            break;
        case ColourMode::Mono:
            r.reverse = bg != 0;
            r.bold = (fg & 8) != 0;
            break;
    }
    return r;
}

namespace {

inline bool sgr_resets(const std::optional<Rendition>& from, const Rendition& to) {
    return !from || (from->bold && !to.bold) || (from->blink && !to.blink) ||
           (from->reverse && !to.reverse) || (from->fg && !to.fg) || (from->bg && !to.bg);
}

template <typename Out>
void append_sgr(Out& out, const std::optional<Rendition>& from, const Rendition& to) {
    const bool reset = sgr_resets(from, to);
    const Rendition base = reset ? Rendition{} : *from;
    bool first = true;
    auto add = [&](int n) {
        out += first ? std::string_view("\x1b[") : std::string_view(";");
        first = false;
        append_number(out, n);
    };
    if (reset) add(0);
    if (to.bold && !base.bold) add(1);
    if (to.blink && !base.blink) add(5);
    if (to.reverse && !base.reverse) add(7);
    if (to.fg != base.fg) add(to.fg);
    if (to.bg != base.bg) add(to.bg);
    if (!first) out += 'm';
}

}  // namespace

std::string sgr_change(const std::optional<Rendition>& from, const Rendition& to) {
    std::string s;
    append_sgr(s, from, to);
    return s;
}

namespace {

// The VT100 graphics letter that draws a glyph, where one does: the shape
// of every line, corner, tee and crossing (the double and mixed ones as the
// single one, which is all the set has), the shades as its checkerboard, the
// block, and a few signs.
constexpr std::array<char, 256> kGraphicsLetter = [] {
    std::array<char, 256> t{};
    // 179-218, the lines of the code page in its order.
    constexpr std::string_view lines = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
    static_assert(lines.size() == 40);
    for (std::size_t i = 0; i < lines.size(); ++i) t[179 + i] = lines[i];
    t[176] = t[177] = t[178] = 'a';                      // shades
    t[219] = t[254] = '0';                               // block, square
    t[248] = 'f';                                        // degree
    t[241] = 'g';                                        // plus or minus
    t[7] = t[249] = t[250] = '~';                        // bullets
    t[243] = 'y';                                        // less or equal
    t[242] = 'z';                                        // greater or equal
    t[227] = '{';                                        // pi
    t[156] = '}';                                        // pound
    t[4] = '`';                                          // diamond
    t[24] = '-', t[25] = '.', t[26] = '+', t[27] = ',';  // arrows
    return t;
}();

// A byte that no terminal takes for a control.
bool printable(unsigned char b) {
    return (b >= 0x20 && b < 0x7F) || b >= 0xA0;
}

}  // namespace

EightBitGlyphs eight_bit_glyphs(const std::array<unsigned char, 256>& in_codeset,
                                std::string_view acs_map, std::string_view enter,
                                std::string_view leave) {
    EightBitGlyphs g;
    // The set is used only when it can be switched both ways with 7-bit
    // sequences, or, without a way to switch (a console whose own code
    // has the lines), where acsc names bytes that are not ASCII.
    const auto seven_bit = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
    };
    const bool switched = !enter.empty() && !leave.empty() && seven_bit(enter) && seven_bit(leave);
    if (switched) {
        g.enter_acs = enter;
        g.leave_acs = leave;
        g.acs_by_sgr = enter.starts_with("\x1b[") && enter.ends_with('m');
    }
    std::array<unsigned char, 128> sent_for{};  // of each graphics letter; 0 where none
    for (std::size_t i = 0; i + 1 < acs_map.size(); i += 2) {
        const auto letter = static_cast<unsigned char>(acs_map[i]);
        const auto b = static_cast<unsigned char>(acs_map[i + 1]);
        if (letter < 128 && printable(b) && (switched || b >= 0xA0)) sent_for[letter] = b;
    }
    for (std::size_t c = 0; c < 256; ++c) {
        const auto letter = static_cast<unsigned char>(kGraphicsLetter[c]);
        if (c >= 0x20 && c < 0x7F) {
            g.byte[c] = static_cast<char>(c);
        } else if (in_codeset[c] >= 0xA0) {
            g.byte[c] = static_cast<char>(in_codeset[c]);
        } else if (letter != 0 && sent_for[letter] != 0) {
            g.byte[c] = static_cast<char>(sent_for[letter]);
            g.in_acs[c] = switched;
        } else {
            g.byte[c] = text::cp437_to_ascii(static_cast<std::uint8_t>(c));
        }
    }
    return g;
}

FrameWriter::FrameWriter(const TerminalTraits& traits) : traits_(traits) {
    eight_bit_ = traits_.eight_bit.get();
    fill_renditions();
}

void FrameWriter::set_traits(const TerminalTraits& traits) {
    // Called before every frame, with the size of the moment.
    const bool mode_changed = traits.mode != traits_.mode;
    traits_ = traits;
    if (traits_.eight_bit.get() != eight_bit_) {
        eight_bit_ = traits_.eight_bit.get();
        acs_on_.reset();
    }
    if (mode_changed) fill_renditions();
}

void FrameWriter::fill_renditions() {
    for (std::size_t a = 0; a < 256; ++a) {
        renditions_[a] = rendition(static_cast<std::uint8_t>(a), traits_.mode);
        keys_[a] = key_of(renditions_[a]);
    }
}

void FrameWriter::invalidate() {
    valid_ = false;
    blank_ = false;
    current_.reset();
    current_key_ = -1;
    row_ = col_ = -1;
    pending_wrap_ = false;
    acs_on_.reset();
}

void FrameWriter::cleared() {
    invalidate();
    blank_ = true;
}

void FrameWriter::move_to(Sink& out, int row, int col) {
    if (pending_wrap_) {
        pending_wrap_ = false;
        // The next character goes to the start of the next line by itself.
        if (row == row_ + 1 && col == 0 && row < traits_.rows) {
            row_ = row;
            col_ = 0;
            return;
        }
        col_ = -1;
    }
    if (row == row_ && col == col_) return;
    if (row == row_ && col_ >= 0) {
        if (col == 0) {
            out += '\r';
        } else {
            const int n = col > col_ ? col - col_ : col_ - col;
            out += "\x1b[";
            if (n > 1) append_number(out, n);
            out += col > col_ ? 'C' : 'D';
        }
    } else {
        out += "\x1b[";
        if (row > 0 || col > 0) append_number(out, row + 1);
        if (col > 0) {
            out += ';';
            append_number(out, col + 1);
        }
        out += 'H';
    }
    row_ = row;
    col_ = col;
}

void FrameWriter::change_rendition(Sink& out, std::uint8_t attr) {
    append_sgr(out, current_, renditions_[attr]);
    current_ = renditions_[attr];
    current_key_ = keys_[attr];
}

void FrameWriter::past_last_column() {
    if (!traits_.auto_wrap) {
        col_ = -1;  // stays on the last column, or not: ask again
    } else if (traits_.wrap_glitch) {
        pending_wrap_ = true;
        col_ = traits_.columns;
    } else {
        ++row_;
        col_ = 0;
    }
}

template <bool EightBit>
inline void FrameWriter::put(Sink& out, int row, int col, const Cell& cell) {
    if (pending_wrap_ || row != row_ || col != col_) move_to(out, row, col);
    if (keys_[cell.attr] != current_key_) {
        // A reset may end an alternate set that SGR switched on.
        if (EightBit && eight_bit_->acs_by_sgr && sgr_resets(current_, renditions_[cell.attr]))
            acs_on_.reset();
        change_rendition(out, cell.attr);
    }
    if constexpr (EightBit) {
        const bool acs = eight_bit_->in_acs[cell.ch];
        if (acs_on_ != acs) {
            out += acs ? eight_bit_->enter_acs : eight_bit_->leave_acs;
            acs_on_ = acs;
        }
        out += eight_bit_->byte[cell.ch];
    } else {
        out.glyph(cell.ch);
    }
    if (col + 1 < traits_.columns)
        col_ = col + 1;
    else
        past_last_column();
}

// What writing a glyph where the cursor is costs: a glyph that needs the
// other character set is not worth writing again to save a move.
template <bool EightBit>
inline int FrameWriter::glyph_cost(std::uint8_t ch) const {
    if constexpr (EightBit)
        return acs_on_ == eight_bit_->in_acs[ch] ? 1 : 8;
    else
        return text::kCp437Utf8[ch].size;
}

void FrameWriter::frame(const Screen& screen, std::string& text) {
    const bool full = !valid_;
    if (full) text.reserve(text.size() + 8192);
    Sink out(text);
    // The glyphs are chosen once a frame, not once a cell.
    if (eight_bit_)
        paint<true>(out, screen, full);
    else
        paint<false>(out, screen, full);
    valid_ = true;
    blank_ = false;
    if (screen.cursor_visible())
        move_to(out, std::clamp(screen.cursor_row(), 0, kRows - 1),
                std::clamp(screen.cursor_col(), 0, kColumns - 1));
}

template <bool EightBit>
void FrameWriter::paint(Sink& out, const Screen& screen, bool full) {
    if (full) {
        if (!blank_) {
            out += "\x1b[0m\x1b[H\x1b[2J";
            if (EightBit && eight_bit_->acs_by_sgr) acs_on_.reset();
            current_ = Rendition{};
            current_key_ = key_of(Rendition{});
            row_ = col_ = 0;
            pending_wrap_ = false;
        }
        // Around the grid on a larger terminal the colour screens have a black
        // margin, as on the PC.
        if (traits_.mode != ColourMode::Mono &&
            (traits_.columns > kColumns || traits_.rows > kRows)) {
            const Cell margin{' ', 0x07};
            for (int r = 0; r < traits_.rows; ++r)
                for (int c = r < kRows ? kColumns : 0; c < traits_.columns; ++c) {
                    const bool last = r == traits_.rows - 1 && c == traits_.columns - 1;
                    if (last && traits_.auto_wrap && !traits_.wrap_glitch) continue;
                    put<EightBit>(out, r, c, margin);
                }
        }
    }
    // Where the terminal scrolls on writing its last cell, that cell is
    // written one to the left and pushed into place by inserting a character.
    const bool corner_by_insert = traits_.auto_wrap && !traits_.wrap_glitch &&
                                  traits_.rows == kRows && traits_.columns == kColumns;
    for (int r = 0; r < kRows; ++r) {
        // The row's cells are read through their first: every column below is
        // one of the row's kColumns.
        const Cell* const line = &screen.cell(r, 0);
        Cell* const shown = &shown_[static_cast<std::size_t>(r * kColumns)];
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = line[c];
            Cell& was = shown[c];
            if (!full && was == cell) continue;
            was = cell;
            // A cleared terminal already shows blanks in its default rendition.
            if (full && is_blank(cell) && keys_[cell.attr] == key_of(Rendition{})) continue;
            // A short gap of unchanged cells in the same rendition costs less
            // written again than jumped over.
            if (col_ < c && row_ == r && col_ >= 0 && c - col_ <= 4 && !pending_wrap_ && current_) {
                const int jump = c - col_ == 1 ? 3 : 3 + digits(c - col_);
                int cost = 0;
                for (int k = col_; k < c && cost <= jump; ++k) {
                    const Cell& g = line[k];
                    cost = keys_[g.attr] == current_key_ ? cost + glyph_cost<EightBit>(g.ch)
                                                         : jump + 1;
                }
                if (cost <= jump)
                    for (int k = col_; k < c; ++k) put<EightBit>(out, r, k, line[k]);
            }
            if (corner_by_insert && r == kRows - 1 && c == kColumns - 1) {
                if (!traits_.insert_char) continue;
                const Cell& left = line[c - 1];
                put<EightBit>(out, r, c - 1, cell);
                out += "\b\x1b[@";
                col_ = c - 1;
                put<EightBit>(out, r, c - 1, left);
                continue;
            }
            put<EightBit>(out, r, c, cell);
        }
    }
}

std::string FrameWriter::notice(const std::vector<std::string>& lines) {
    Rendition colours;
    if (traits_.mode != ColourMode::Mono) colours.fg = 37, colours.bg = 40;
    std::string out = sgr_change(std::nullopt, colours);
    if (eight_bit_) out += eight_bit_->leave_acs;
    // Every cell written, not erased: an erase shows the terminal's default
    // background where it does not erase in the current colours.
    const int width = std::max(traits_.columns, 1);
    for (int r = 0; r < traits_.rows; ++r) {
        out += "\x1b[";
        append_number(out, r + 1);
        out += 'H';
        std::string line = text::padded(
            r < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(r)] : std::string(),
            static_cast<std::size_t>(width));
        // Writing the last cell would scroll a terminal that wraps at once.
        if (r == traits_.rows - 1 && traits_.auto_wrap && !traits_.wrap_glitch) line.pop_back();
        out += line;
    }
    out += "\x1b[H";
    invalidate();
    if (eight_bit_) acs_on_ = false;
    return out;
}

std::string FrameWriter::text(std::string_view cp437) const {
    if (!eight_bit_) return text::cp437_to_utf8(cp437);
    std::string out;
    bool acs = false;
    for (const char c : cp437) {
        const auto ch = static_cast<unsigned char>(c);
        if (eight_bit_->in_acs[ch] != acs) {
            acs = !acs;
            out += acs ? eight_bit_->enter_acs : eight_bit_->leave_acs;
        }
        out += eight_bit_->byte[ch];
    }
    if (acs) out += eight_bit_->leave_acs;
    return out;
}

}  // namespace qx::platform
