// What the terminal named by TERM can do, read from its terminfo entry once
// at start. Only the entry is read (no curses screen is set up): the game
// writes every byte to the terminal itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/keydecode.h"

namespace qx::platform {

struct TerminalCaps {
    // Colours as curses counts them: a colour terminal has a colour count,
    // a pair count and a way to set both colours.
    bool colour = false;
    int colours = -1;
    int pairs = -1;
    bool auto_wrap = false;    // am
    bool wrap_glitch = false;  // xenl
    bool insert_char = false;  // ich1 or ich
    // Control strings, padding removed; empty where the terminal has none.
    std::string enter_alternate;  // smcup
    std::string leave_alternate;  // rmcup
    std::string hide_cursor;      // civis
    std::string show_cursor;      // cnorm
    std::string keypad_off;       // rmkx: cursor keys send their normal codes
    // The alternate character set, for a locale that is not UTF-8.
    std::string enter_acs;   // smacs
    std::string leave_acs;   // rmacs
    std::string enable_acs;  // enacs: makes smacs work, sent once at the start
    std::string acs_map;     // acsc: pairs of a VT100 graphics letter and what to send for it
    // What the keys the game reads send, as the entry names them; empty
    // where it has none.
    struct Keys {
        std::string f1;                     // kf1
        std::string up, down, right, left;  // kcuu1, kcud1, kcuf1, kcub1
        std::string page_down;              // knp
        std::string del, backspace;         // kdch1, kbs
        std::string home, end;              // khome, kend
    } keys;
};

// The entry's keys as the key decoder takes them: Home and End as keys the
// game has no use for, so that they never type text or stand for another.
std::vector<EntryKey> entry_keys(const TerminalCaps::Keys& keys);

// The capabilities of the terminal that TERM names, or nullopt with
// `problem` saying in a few words why there are none.
std::optional<TerminalCaps> read_terminfo(std::string& problem);

// A compiled terminfo entry, as far as the game reads one.
struct TerminfoEntry {
    TerminalCaps caps;
    bool too_generic = false;    // gn: names a family, not a terminal
    bool paper_only = false;     // hc: prints on paper
    bool places_cursor = false;  // cup, as CSI: the cursor can be put anywhere
};

// The entry in `file` (either compiled format), or nullopt where the bytes
// are not a whole entry.
std::optional<TerminfoEntry> parse_terminfo(std::string_view file);

// The bytes of the compiled entry for terminal `name`, looked up where curses
// looks, in its order, the first that is a whole entry; `database_found`
// tells whether any of those places exists at all.
std::optional<std::string> load_terminfo(const std::string& name, bool& database_found);

// A terminfo string without its padding ("$<5>", "$<2*/>"): terminals in
// use today need none, and sending it would mean sleeping or NUL bytes.
std::string without_padding(const char* cap);

}  // namespace qx::platform
