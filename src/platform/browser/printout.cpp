#include "platform/browser/printout.h"

#include "text/cp437.h"

namespace qx::platform {

std::string printout_text(std::string_view raw) {
    constexpr char kEsc = '\x1B';
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == kEsc) {
            if (i + 1 >= raw.size()) break;
            const char kind = raw[i + 1];
            i += 2;
            if (kind == '&' || kind == '(' || kind == ')' || kind == '*') {
                // Parameters and group letters up to the upper-case letter
                // that ends the sequence.
                while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '^')) ++i;
                if (i < raw.size()) ++i;
            } else if (kind == 'x' || kind == 't') {
                ++i;  // its one parameter byte
            }
            continue;
        }
        ++i;
        if (c == '\r') {
            // With the LF it is one line end; alone it ends a line unless
            // the carriage is at a line's start already (after a form feed).
            if (i < raw.size() && raw[i] == '\n') continue;
            if (!out.empty() && out.back() != '\n' && out.back() != '\f') out += '\n';
            continue;
        }
        if (c == '\n' || c == '\f' || c == '\t') {
            out += static_cast<char>(c);
            continue;
        }
        if (c < 32 || c == 127) continue;  // shift codes, the end-of-file byte
        text::append_utf8(out, text::cp437_to_unicode(c));
    }
    return out;
}

}  // namespace qx::platform
