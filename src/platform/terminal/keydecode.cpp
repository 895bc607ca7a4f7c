#include "platform/terminal/keydecode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/keyboard.h"
#include "text/cp437.h"

namespace qx::platform {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1A;

bool intermediate(unsigned char b) {
    return b >= 0x20 && b <= 0x2F;
}
bool parameter(unsigned char b) {
    return b >= 0x30 && b <= 0x3F;
}
bool final_byte(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}

// The arrow a final letter names, in both the ESC [ and the ESC O forms.
int arrow(unsigned char final) {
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

// ESC O x: xterm's F1 and its arrows in application mode; any modifier
// parameters in between are ignored, as Ctrl or Shift do not change the key.
int ss3_key(unsigned char final) {
    return final == 'P' ? key::F1 : arrow(final);
}

// A whole control sequence ESC [ params final. Only plain numeric
// parameters name a key: private markers (< = > ?), sub-parameters (:) and
// intermediates belong to terminal replies and mouse reports. A modifier
// (the second parameter, or urxvt's final byte) leaves the key what it is:
// ESC [ 1 ; 5 P is xterm's Ctrl-F1 and ESC [ 1 1 ^ urxvt's, and F1 to the game.
int csi_key(const std::string& params, unsigned char final) {
    for (const char c : params)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ';') return key::Other;
    if (final == 'P') return params.starts_with("1;") ? key::F1 : key::Other;
    // urxvt ends a function key with ^ for Ctrl and @ for Ctrl-Shift.
    if (final != '~' && final != '^' && final != '@') return arrow(final);
    switch (std::atoi(params.c_str())) {
        case 6:
            return key::PgDn;
        case 3:
            return key::Del;
        case 11:
            return key::F1;
        default:
            return key::Other;  // bracketed paste markers 200 and 201 among them
    }
}

// A whole UTF-8 character: the letters of the PC code page arrive as their
// CP437 byte (128-255), so that a name can hold them; anything else is a key
// the game has no use for.
int utf8_key(const std::string& seq) {
    const auto c = text::utf8_to_cp437(seq);
    if (!c.missing && c.bytes.size() == 1 && static_cast<unsigned char>(c.bytes[0]) >= 0x80)
        return static_cast<unsigned char>(c.bytes[0]);
    return key::Other;
}

}  // namespace

KeyDecoder::KeyDecoder(int esc_delay_ms, std::span<const EntryKey> entry_keys)
    : esc_delay_(esc_delay_ms) {
    for (const EntryKey& k : entry_keys) {
        const std::string& b = k.bytes;
        if (b.size() == 1) {
            const auto c = static_cast<unsigned char>(b[0]);
            if ((c < 0x20 && c != kEsc) || c == 0x7F)
                if (entry_control_[c] == 0) entry_control_[c] = k.key;
        } else if (b.size() >= 2 && b[0] == '\x1b' && b.size() <= 1 + kKept) {
            const std::string after = b.substr(1);
            const bool taken = std::any_of(entry_escaped_.begin(), entry_escaped_.end(),
                                           [&](const EntryKey& e) { return e.bytes == after; });
            if (!taken) entry_escaped_.push_back({after, k.key});
        }
    }
    // A key that begins another cannot be told from it as it comes: both are
    // left to the forms the decoder knows.
    std::vector<EntryKey> apart;
    for (const EntryKey& k : entry_escaped_) {
        const bool prefix =
            std::any_of(entry_escaped_.begin(), entry_escaped_.end(), [&](const EntryKey& e) {
                return &e != &k && (e.bytes.starts_with(k.bytes) || k.bytes.starts_with(e.bytes));
            });
        if (!prefix) {
            apart.push_back(k);
            entry_longest_ = std::max(entry_longest_, k.bytes.size());
        }
    }
    entry_escaped_ = std::move(apart);
}

// Follows the bytes of a sequence after its Esc: true when they are a key of
// the entry, which has then been given.
bool KeyDecoder::ends_entry_key(unsigned char byte) {
    if (after_esc_.size() >= entry_longest_) return false;
    after_esc_ += static_cast<char>(byte);
    for (const EntryKey& k : entry_escaped_)
        if (k.bytes == after_esc_) {
            emit(k.key);
            return true;
        }
    return false;
}

void KeyDecoder::read_eight_bit(const std::array<unsigned char, 256>& cp437_in_codeset) {
    eight_bit_ = true;
    high_keys_.fill(key::Other);
    for (int c = 0x80; c < 256; ++c)
        if (const unsigned char b = cp437_in_codeset[static_cast<std::size_t>(c)]; b >= 0x80)
            high_keys_[b - 0x80] = c;
}

int KeyDecoder::pop() {
    const int k = keys_.front();
    keys_.pop_front();
    return k;
}

void KeyDecoder::emit(int key) {
    keys_.push_back(key);
    clear_pending();
}

void KeyDecoder::end_sequence(int key) {
    if (dropping_)
        clear_pending();
    else
        emit(key);
}

void KeyDecoder::clear_pending() {
    state_ = State::Ground;
    pending_.clear();
    overflow_ = false;
    dropping_ = false;
    length_ = 0;
    needed_ = 0;
    after_esc_.clear();
}

void KeyDecoder::keep(unsigned char byte) {
    if (pending_.size() < kKept)
        pending_ += static_cast<char>(byte);
    else
        overflow_ = true;
}

void KeyDecoder::start(unsigned char byte, std::int64_t ms) {
    since_ = ms;
    if (byte < 0x80 && entry_control_[byte] != 0) {
        keys_.push_back(entry_control_[byte]);
    } else if (byte == kEsc) {
        state_ = State::Esc;
    } else if (byte >= 0x80 && eight_bit_) {
        keys_.push_back(high_keys_[byte - 0x80]);
    } else if (byte >= 0xC0 && byte < 0xF8) {
        // The first byte of a UTF-8 character: one key once it is whole.
        state_ = State::Utf8;
        pending_.assign(1, static_cast<char>(byte));
        needed_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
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

void KeyDecoder::after_esc(unsigned char byte, std::int64_t ms) {
    if (byte == '[') {
        state_ = State::Csi;
    } else if (byte == 'O') {
        state_ = State::Ss3;
    } else if (byte == ']' || byte == '_' || byte == '^') {  // OSC, APC, PM
        state_ = State::String;
    } else if (byte == 'P' || byte == 'X') {  // DCS and SOS, or Alt with Shift
        state_ = State::StringOpen;
        pending_.assign(1, static_cast<char>(byte));
    } else if (intermediate(byte)) {
        state_ = State::EscInter;
    } else if (std::isalpha(byte)) {
        emit(alt_code(static_cast<char>(byte)));
    } else if (byte == kEsc || byte < 0x20 || byte == 0x7F) {
        emit(key::Esc);
        start(byte, ms);
    } else {
        emit(key::Other);  // Alt with a digit or a sign
    }
}

void KeyDecoder::in_string(unsigned char byte, std::int64_t ms) {
    if (state_ == State::StringEsc) {
        if (byte == '\\') {
            end_sequence(key::Other);
            return;
        }
        // Not a string terminator: the Esc cut the string and begins a
        // sequence of its own.
        end_sequence(key::Other);
        state_ = State::Esc;
        if (!ends_entry_key(byte)) after_esc(byte, ms);
        return;
    }
    state_ = State::String;
    if (byte == kBel || byte == kCan || byte == kSub)
        end_sequence(key::Other);
    else if (byte == kEsc)
        state_ = State::StringEsc;
    // The text itself means nothing to the game and is not kept.
}

void KeyDecoder::feed(unsigned char byte, std::int64_t ms) {
    tick(ms);
    if (state_ == State::Ground) {
        start(byte, ms);
        return;
    }
    since_ = ms;
    if (state_ != State::Utf8 && state_ != State::Mouse && !dropping_) {
        if (++length_ > kLongest) {
            const bool string = state_ == State::String || state_ == State::StringOpen ||
                                state_ == State::StringEsc;
            const bool csi = state_ == State::Csi;
            emit(key::Other);
            if (!string && !csi) {
                start(byte, ms);
                return;
            }
            // The rest of it is dropped below, this byte first.
            state_ = string ? State::String : State::Csi;
            dropping_ = true;
            overflow_ = true;
        } else if (state_ != State::StringEsc && ends_entry_key(byte)) {
            return;
        }
    }
    switch (state_) {
        case State::Ground:
            break;
        case State::Utf8:
            if ((byte & 0xC0) != 0x80) {
                emit(key::Other);
                start(byte, ms);
            } else {
                pending_ += static_cast<char>(byte);
                if (--needed_ == 0) emit(utf8_key(pending_));
            }
            break;
        case State::Esc:
            after_esc(byte, ms);
            break;
        case State::EscInter:
            if (intermediate(byte)) break;
            if (byte >= 0x30 && byte <= 0x7E) {
                emit(key::Other);
            } else {
                emit(key::Other);
                start(byte, ms);
            }
            break;
        case State::Ss3:
            if (parameter(byte)) {
                keep(byte);
            } else if (final_byte(byte)) {
                emit(ss3_key(byte));
            } else {
                // Esc O and then a key of its own: Alt-O with Shift or Caps Lock.
                emit(pending_.empty() ? key::AltO : key::Other);
                start(byte, ms);
            }
            break;
        case State::Csi:
            if (pending_.empty() && !overflow_ && byte == '[') {
                state_ = State::Console;
            } else if (parameter(byte) || intermediate(byte)) {
                keep(byte);
            } else if (final_byte(byte)) {
                if (byte == 'M' && pending_.empty() && !overflow_) {
                    // A mouse report in the old form: three raw bytes follow.
                    state_ = State::Mouse;
                    needed_ = 3;
                } else {
                    end_sequence(overflow_ ? key::Other : csi_key(pending_, byte));
                }
            } else {
                // A control byte or Esc cuts the sequence short.
                end_sequence(key::Other);
                if (byte != kCan && byte != kSub) start(byte, ms);
            }
            break;
        case State::Console:
            emit(byte == 'A' ? key::F1 : key::Other);
            break;
        case State::Mouse:
            // A coordinate past 95 may come as a two-byte UTF-8 character.
            if (byte >= 0xC0 && byte < 0xE0 && !eight_bit_) break;
            if (--needed_ == 0) emit(key::Other);
            break;
        case State::StringOpen:
        case State::String:
        case State::StringEsc:
            in_string(byte, ms);
            break;
    }
}

void KeyDecoder::tick(std::int64_t ms) {
    if (state_ == State::Ground || ms - since_ < esc_delay_) return;
    switch (state_) {
        case State::Esc:
            emit(key::Esc);
            break;
        case State::Ss3:
            // Esc and a capital O that nothing followed: Alt-O with Shift or Caps Lock.
            emit(pending_.empty() ? key::AltO : key::Other);
            break;
        case State::StringOpen:
            emit(alt_code(pending_[0]));
            break;
        default:
            end_sequence(key::Other);
            break;
    }
}

std::optional<std::int64_t> KeyDecoder::deadline() const {
    if (state_ == State::Ground) return std::nullopt;
    return since_ + esc_delay_;
}

std::vector<int> decode_keys(std::span<const std::pair<unsigned char, std::int64_t>> bytes,
                             std::int64_t end_ms, int esc_delay_ms,
                             std::span<const EntryKey> entry_keys) {
    KeyDecoder d(esc_delay_ms, entry_keys);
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
