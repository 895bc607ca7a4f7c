#include "platform/keydecode.h"

#include <cctype>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace qx::platform {
namespace {

constexpr unsigned char kEsc = 0x1B;

// The arrow a final letter names, in both the ESC [ and the ESC O forms.
int arrow(char final) {
    switch (final) {
        case 'A':
            return key::Up;
        case 'B':
            return key::Down;
        case 'C':
            return key::Right;
        case 'D':
            return key::Left;
        default:
            return key::Other;
    }
}

// What a complete escape sequence means.
int escape_key(const std::string& seq) {
    if (seq.size() == 3 && seq[1] == 'O') return seq[2] == 'P' ? key::F1 : arrow(seq[2]);
    if (seq.size() == 4 && seq[1] == '[' && seq[2] == '[')
        return seq[3] == 'A' ? key::F1 : key::Other;
    if (seq.size() >= 3 && seq[1] == '[') {
        if (seq.back() != '~') return arrow(seq.back());
        const int param = std::atoi(seq.c_str() + 2);
        if (param == 6) return key::PgDn;
        if (param == 3) return key::Del;
        if (param == 11) return key::F1;
    }
    return key::Other;
}

// A whole UTF-8 character: the letters of the PC code page arrive as their
// CP437 byte (128-255), so that a name can hold them; anything else is a key
// the game has no use for.
int utf8_key(const std::string& seq) {
    const auto c = utf8_to_cp437(seq);
    if (!c.missing && c.bytes.size() == 1 && static_cast<unsigned char>(c.bytes[0]) >= 0x80)
        return static_cast<unsigned char>(c.bytes[0]);
    return key::Other;
}

}  // namespace

int KeyDecoder::pop() {
    const int k = keys_.front();
    keys_.pop_front();
    return k;
}

void KeyDecoder::start(unsigned char byte, std::int64_t ms) {
    if (byte == kEsc) {
        pending_.assign(1, static_cast<char>(byte));
        since_ = ms;
    } else if (byte >= 0xC0 && byte < 0xF8) {
        // The first byte of a UTF-8 character: one key once it is whole.
        pending_.assign(1, static_cast<char>(byte));
        utf8_needed_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        since_ = ms;
    } else if (byte == 0x7F || byte == 0x08) {
        keys_.push_back(key::Backspace);
    } else if (byte == 0x0D || byte == 0x0A) {
        keys_.push_back(key::Enter);
    } else if (byte >= 0x80 || byte == 0x00) {
        // A stray continuation byte, or NUL (Ctrl-Space): never the 0 that
        // means "no key" or "time ran out".
        keys_.push_back(key::Other);
    } else {
        keys_.push_back(byte);
    }
}

void KeyDecoder::finish_escape() {
    keys_.push_back(escape_key(pending_));
    pending_.clear();
}

void KeyDecoder::feed(unsigned char byte, std::int64_t ms) {
    tick(ms);
    if (pending_.empty()) {
        start(byte, ms);
        return;
    }
    if (static_cast<unsigned char>(pending_[0]) != kEsc) {  // inside a UTF-8 character
        if ((byte & 0xC0) != 0x80) {
            keys_.push_back(key::Other);
            pending_.clear();
            start(byte, ms);
            return;
        }
        pending_ += static_cast<char>(byte);
        if (--utf8_needed_ == 0) {
            keys_.push_back(utf8_key(pending_));
            pending_.clear();
        }
        return;
    }
    if (pending_.size() == 1) {
        if (byte == '[' || byte == 'O') {
            pending_ += static_cast<char>(byte);
        } else if (std::isalpha(byte)) {
            keys_.push_back(alt_code(static_cast<char>(byte)));
            pending_.clear();
        } else if (byte == kEsc || byte < 0x20 || byte == 0x7F) {
            keys_.push_back(key::Esc);
            pending_.clear();
            start(byte, ms);
        } else {
            keys_.push_back(key::Other);  // Alt with a digit or a sign
            pending_.clear();
        }
        return;
    }
    pending_ += static_cast<char>(byte);
    if (pending_[1] == 'O') {
        finish_escape();
    } else if (pending_.size() == 3 && byte == '[') {
        // ESC [ [ x: the Linux console's function keys
    } else if (pending_.size() == 4 && pending_[2] == '[') {
        finish_escape();
    } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_escape();
    } else if (pending_.size() > 16 || !(std::isdigit(byte) || byte == ';')) {
        keys_.push_back(key::Other);
        pending_.clear();
    }
}

void KeyDecoder::tick(std::int64_t ms) {
    if (pending_.empty() || ms - since_ < esc_delay_) return;
    const bool escape = static_cast<unsigned char>(pending_[0]) == kEsc;
    if (escape && pending_.size() == 1) keys_.push_back(key::Esc);
    // Esc and a capital O that nothing followed: Alt-O with Shift or Caps Lock.
    else if (escape && pending_ == "\x1bO")
        keys_.push_back(key::AltO);
    else
        keys_.push_back(key::Other);
    pending_.clear();
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
    if (pending_.empty()) return std::nullopt;
    return since_ + esc_delay_;
}

std::vector<int> decode_keys(std::span<const std::pair<unsigned char, std::int64_t>> bytes,
                             std::int64_t end_ms, int esc_delay_ms) {
    KeyDecoder d(esc_delay_ms);
    std::vector<int> out;
    for (const auto& [b, ms] : bytes) {
        d.feed(b, ms);
        while (d.has_key()) out.push_back(d.pop());
    }
    d.tick(end_ms);
    while (d.has_key()) out.push_back(d.pop());
    return out;
}

}  // namespace qx::platform
