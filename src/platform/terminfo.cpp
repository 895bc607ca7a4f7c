#include "platform/terminfo.h"

#include <cstdlib>

// terminfo's header defines a macro for every capability name (lines,
// columns, bell ...): it stays in this file alone.
#include <curses.h>
#include <term.h>

namespace qx::platform {
namespace {

const char* string_cap(const char* name) {
    const char* s = tigetstr(name);
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

bool has_string(const char* name) {
    return string_cap(name) != nullptr;
}

}  // namespace

std::string without_padding(const char* cap) {
    std::string out;
    if (cap == nullptr) return out;
    for (const char* p = cap; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && *end != '>') ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::optional<TerminalCaps> read_terminfo(int fd, std::string& problem) {
    const char* term = std::getenv("TERM");
    const std::string name = term && *term ? term : "";
    if (name.empty()) {
        problem = "TERM is not set, so the kind of terminal is unknown";
        return std::nullopt;
    }
    int err = 0;
    if (setupterm(name.c_str(), fd, &err) != OK) {
        if (err == 1)
            problem = "TERM=" + name + " is a hard-copy terminal, which cannot show the game";
        else if (err == -1)
            problem = "no terminfo database was found to look up TERM=" + name;
        else
            problem =
                "TERM=" + name + " names no terminal this system knows (or too generic a one)";
        return std::nullopt;
    }
    TerminalCaps caps;
    caps.colours = tigetnum("colors");
    caps.pairs = tigetnum("pairs");
    caps.colour = caps.colours >= 0 && caps.pairs >= 0 &&
                  ((has_string("setf") && has_string("setb")) ||
                   (has_string("setaf") && has_string("setab")) || has_string("scp"));
    caps.auto_wrap = tigetflag("am") > 0;
    caps.wrap_glitch = tigetflag("xenl") > 0;
    caps.insert_char = has_string("ich1") || has_string("ich");
    caps.rep = has_string("rep");
    caps.enter_alternate = without_padding(string_cap("smcup"));
    caps.leave_alternate = without_padding(string_cap("rmcup"));
    caps.hide_cursor = without_padding(string_cap("civis"));
    caps.show_cursor = without_padding(string_cap("cnorm"));
    caps.keypad_off = without_padding(string_cap("rmkx"));
    // Everything needed is copied out: the entry itself is given back.
    del_curterm(cur_term);
    return caps;
}

}  // namespace qx::platform
