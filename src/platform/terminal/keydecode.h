// Turns the bytes a terminal sends into the game's key codes. A pure
// function of the bytes and the milliseconds at which they arrived, so that
// the Alt-letter / lone-Esc decision can be tested without a terminal.
//
// Every ECMA-48 control sequence (CSI ... final), escape sequence with
// intermediates, and control string (OSC, DCS, APC, PM, SOS up to BEL or
// ST) is read to its end and becomes one key: the game's key when it names
// one (arrows, PgDn, Del, F1), key::Other otherwise. Terminal replies, mouse
// reports and paste markers thus never type text into a field.
//
// The keys that the terminal's own entry names come first, as curses takes
// them: SCO's F1 is Esc [ M, which is otherwise the start of an old mouse
// report, and a terminal's Backspace or Delete may be either of 8 and 127.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qx::platform {

// A key as a terminal's entry names it: the bytes it sends, and the game's
// key (key::Other for one the game has no use for, such as Home).
struct EntryKey {
    std::string bytes;
    int key;
};

class KeyDecoder {
  public:
    // An Esc not followed by another byte within this many ms is a lone Esc;
    // a sequence that stops for as long is cut off there. Of `entry_keys`
    // only the ones the decoder can tell apart are taken: a control byte, or
    // Esc and up to kKept more bytes that are no other key's beginning; the
    // first of two keys that send the same wins.
    explicit KeyDecoder(int esc_delay_ms = 25, std::span<const EntryKey> entry_keys = {});

    // Where the locale's code is an 8-bit one, a byte from 0x80 is a whole
    // character, not part of a UTF-8 one: `cp437_in_codeset` is the byte of
    // each CP437 glyph there (0 for none), and a letter of the code page
    // comes as its CP437 byte, any other byte as key::Other.
    void read_eight_bit(const std::array<unsigned char, 256>& cp437_in_codeset);

    void feed(unsigned char byte, std::int64_t ms);
    // Lets time pass: a pending Esc whose delay ran out becomes a key.
    void tick(std::int64_t ms);
    // When tick() must next be called, if a sequence is pending.
    std::optional<std::int64_t> deadline() const;

    bool has_key() const { return !keys_.empty(); }
    // Forgets every key and any half-received sequence.
    void reset() {
        keys_.clear();
        clear_pending();
    }
    int pop();

    // What is kept of a sequence's parameters: enough for every key the game
    // knows; a longer sequence is still read to its end, as key::Other.
    static constexpr std::size_t kKept = 16;
    // The most bytes after its Esc that a sequence or control string may
    // have: no key, nor a terminal's reply, is anywhere near as long. A
    // longer one is given as key::Other there, and the rest of it is dropped
    // up to its end, or up to a pause of the Esc delay, so that its tail is
    // never typed into a name or an answer while a key typed after it is
    // still a key.
    static constexpr std::size_t kLongest = 256;

  private:
    enum class State {
        Ground,
        Utf8,        // inside a UTF-8 character
        Esc,         // Esc, and nothing yet
        EscInter,    // Esc and intermediate bytes, before the final byte
        Ss3,         // Esc O: a key, or Alt-O when nothing follows in time
        Csi,         // Esc [, parameters and intermediates
        Console,     // Esc [ [: the Linux console's function keys
        Mouse,       // the three bytes after Esc [ M
        StringOpen,  // Esc P or Esc X: Alt-P / Alt-X, or a string when more follows
        String,      // the text of a control string
        StringEsc,   // an Esc inside a control string: ST, or the string is cut
    };

    void start(unsigned char byte, std::int64_t ms);
    void after_esc(unsigned char byte, std::int64_t ms);
    void in_string(unsigned char byte, std::int64_t ms);
    void emit(int key);
    // The end of the sequence under way: its key, unless it is being dropped.
    void end_sequence(int key);
    void keep(unsigned char byte);
    void clear_pending();
    bool ends_entry_key(unsigned char byte);

    int esc_delay_;
    State state_ = State::Ground;
    std::string pending_;     // bytes kept of the sequence in progress
    bool overflow_ = false;   // more came than was kept
    bool dropping_ = false;   // past kLongest: the rest goes, with no key of its own
    std::size_t length_ = 0;  // bytes of the sequence after its Esc
    std::size_t needed_ = 0;  // UTF-8 continuation bytes or mouse bytes still to come
    std::int64_t since_ = 0;  // when the last byte of the sequence came
    std::deque<int> keys_;
    std::array<int, 128> entry_control_{};  // the key a control byte is; 0 where none
    std::vector<EntryKey> entry_escaped_;   // the bytes after the Esc, and the key
    std::size_t entry_longest_ = 0;         // of those bytes
    std::string after_esc_;                 // of the sequence so far, up to that long
    bool eight_bit_ = false;
    std::array<int, 128> high_keys_{};  // of the bytes from 0x80, where eight_bit_
};

// Decodes a whole recording; time runs on to `end_ms` after the last byte.
std::vector<int> decode_keys(std::span<const std::pair<unsigned char, std::int64_t>> bytes,
                             std::int64_t end_ms, int esc_delay_ms = 25,
                             std::span<const EntryKey> entry_keys = {});

}  // namespace qx::platform
