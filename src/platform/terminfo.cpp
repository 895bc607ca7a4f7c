#include "platform/terminfo.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstdlib>
#include <new>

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

// Removes delay marks such as $<5>, so "ab$<5>cd" becomes "abcd". A "$<" with no closing ">" is
// not a delay and is copied as it stands. Null gives an empty string.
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

namespace {

std::optional<TerminalCaps> read_entry(int fd, std::string& problem) {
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

#if !defined(__SANITIZE_ADDRESS__)
struct EntryCall {
    int fd;
    std::string* problem;
    std::optional<TerminalCaps> caps;
    bool failed = false;
};
EntryCall* g_call = nullptr;
#endif

}  // namespace

// The reader keeps a 32 KB buffer on the stack and touches every page of it;
// the main stack never shrinks, so those pages would stay with the game for
// its whole run. Read on a stack of its own instead, given back at once.
std::optional<TerminalCaps> read_terminfo(int fd, std::string& problem) {
#if defined(__SANITIZE_ADDRESS__)
    return read_entry(fd, problem);
#else
    constexpr std::size_t kStack = 256 * 1024;  // the buffer, the reader's calls, and room to spare
    void* stack = ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
    ucontext_t caller{}, reader{};
    if (stack == MAP_FAILED || ::getcontext(&reader) != 0) {
        if (stack != MAP_FAILED) ::munmap(stack, kStack);
        return read_entry(fd, problem);
    }
    EntryCall call{fd, &problem, std::nullopt};
    g_call = &call;
    reader.uc_stack.ss_sp = stack;
    reader.uc_stack.ss_size = kStack;
    reader.uc_link = &caller;
    // Nothing may unwind out of the other stack.
    ::makecontext(
        &reader,
        [] {
            try {
                g_call->caps = read_entry(g_call->fd, *g_call->problem);
            } catch (...) {
                g_call->failed = true;
            }
        },
        0);
    const bool switched = ::swapcontext(&caller, &reader) == 0;
    ::munmap(stack, kStack);
    g_call = nullptr;
    if (!switched) return read_entry(fd, problem);
    if (call.failed) throw std::bad_alloc();
    return std::move(call.caps);
#endif
}

}  // namespace qx::platform
