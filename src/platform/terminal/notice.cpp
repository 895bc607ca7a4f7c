/*
 * Turns sizes and screen cells into the plain lines that stand in for the full screen on a small
 * terminal. A screen row is read into a string with its graphics blanked, trimmed, and wrapped by
 * itself, so texts of two rows never share a line. All wrapping goes through one helper, which
 * puts real spaces back for the marked blanks once the breaks are chosen.
 */
#include "platform/terminal/notice.h"

#include <algorithm>

#include "text/text.h"
#include "text/wrap.h"

namespace qx::platform {
namespace {

// A blank that wrapping must not break at; not a character the notice uses.
constexpr char kKeep = '\x01';

std::string size_text(int cols, int rows) {
    return std::to_string(cols) + kKeep + 'x' + kKeep + std::to_string(rows);
}

void add_wrapped(std::vector<std::string>& out, const std::string& text, int width) {
    // A width of zero or less is wrapped as one column.
    for (std::string line : text::wrap_lines(text, std::max(width, 1))) {
        std::replace(line.begin(), line.end(), kKeep, ' ');
        out.push_back(std::move(line));
    }
}

std::string trimmed(const std::string& s) {
    return text::strip_blanks(s);
}

std::string row_glyphs(const Screen& screen, int row) {
    std::string s;
    for (int c = 0; c < kColumns; ++c) {
        const std::uint8_t ch = screen.cell(row, c).ch;
        // A blank in place of each graphic keeps the words on either side of a frame apart. Since
        // 0x01 is no text glyph, a row cannot contain kKeep by chance.
        s += is_text_glyph(ch) ? static_cast<char>(ch) : ' ';
    }
    return s;
}

}  // namespace

std::vector<std::string> size_notice(int cols, int rows) {
    std::vector<std::string> lines;
    add_wrapped(lines, "Quorix needs a terminal of " + size_text(kColumns, kRows) + ".", cols);
    add_wrapped(lines, "This one is " + size_text(cols, rows) + ":", cols);
    add_wrapped(lines, "please make it larger.", cols);
    // Lines go from the end: at 80 columns and 2 rows, "please make it larger." is dropped. The
    // sign is tested first because a negative count would become a huge size in the cast.
    if (rows >= 0 && lines.size() > static_cast<std::size_t>(rows))
        lines.resize(static_cast<std::size_t>(rows));
    return lines;
}

bool is_text_glyph(std::uint8_t ch) {
    // Letters, digits and punctuation; the accented letters and the signs
    // beside them (0x80-0xAF) and the Greek and mathematical signs
    // (0xE0-0xFE). Control-code glyphs, shades and frames are graphics.
    return (ch >= 0x21 && ch <= 0x7E) || (ch >= 0x80 && ch <= 0xAF) || (ch >= 0xE0 && ch <= 0xFE);
}

bool text_from_row(const Screen& screen, int first_row) {
    // With 24 only the last row is looked at; from kRows on there is none, and the answer is
    // false.
    for (int r = std::max(first_row, 0); r < kRows; ++r)
        if (!trimmed(row_glyphs(screen, r)).empty()) return true;
    return false;
}

std::vector<std::string> screen_text(const Screen& screen, int width) {
    std::vector<std::string> lines;
    for (int r = 0; r < kRows; ++r) {
        const std::string text = trimmed(row_glyphs(screen, r));
        if (!text.empty()) add_wrapped(lines, text, width);
    }
    return lines;
}

std::vector<std::string> last_screen_text(const Screen& screen, int cols) {
    std::vector<std::string> lines;
    add_wrapped(
        lines,
        "Quorix needs a terminal of " + size_text(kColumns, kRows) + "; its last screen read:",
        cols);
    // These are already wrapped to the same width, and unlike the size notice they are not cut to
    // a height.
    for (std::string& l : screen_text(screen, cols)) lines.push_back(std::move(l));
    return lines;
}

}  // namespace qx::platform
