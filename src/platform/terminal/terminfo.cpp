#include "platform/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"
#include "platform/keyboard.h"

namespace qx::platform {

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

// Where each capability sits in a compiled entry: the order is fixed by the
// terminfo format itself and shared by every system that compiles entries.
constexpr int kAutoWrap = 1;             // am
constexpr int kWrapGlitch = 4;           // xenl
constexpr int kGeneric = 6;              // gn
constexpr int kHardCopy = 7;             // hc
constexpr int kColours = 13;             // colors
constexpr int kPairs = 14;               // pairs
constexpr int kCursorAddress = 10;       // cup
constexpr int kHideCursor = 13;          // civis
constexpr int kShowCursor = 16;          // cnorm
constexpr int kEnterAcs = 25;            // smacs
constexpr int kEnterAlternate = 28;      // smcup
constexpr int kLeaveAcs = 38;            // rmacs
constexpr int kLeaveAlternate = 40;      // rmcup
constexpr int kInsertOne = 52;           // ich1
constexpr int kKeypadOff = 88;           // rmkx
constexpr int kKeyBackspace = 55;        // kbs
constexpr int kKeyDelete = 59;           // kdch1
constexpr int kKeyDown = 61;             // kcud1
constexpr int kKeyF1 = 66;               // kf1
constexpr int kKeyHome = 76;             // khome
constexpr int kKeyLeft = 79;             // kcub1
constexpr int kKeyPageDown = 81;         // knp
constexpr int kKeyRight = 83;            // kcuf1
constexpr int kKeyUp = 87;               // kcuu1
constexpr int kInsertMany = 108;         // ich
constexpr int kAcsChars = 146;           // acsc
constexpr int kEnableAcs = 155;          // enacs
constexpr int kKeyEnd = 164;             // kend
constexpr int kSetPair = 301;            // scp
constexpr int kSetForeground = 302;      // setf
constexpr int kSetBackground = 303;      // setb
constexpr int kSetAnsiForeground = 359;  // setaf
constexpr int kSetAnsiBackground = 360;  // setab

constexpr unsigned kLegacyMagic = 0432;  // numbers of 16 bits
constexpr unsigned kWideMagic = 01036;   // numbers of 32 bits
// The largest entry the compiler writes; anything bigger is not an entry.
constexpr std::size_t kMaxEntry = 32768;

unsigned short u16(std::string_view b, std::size_t at) {
    return static_cast<unsigned short>(static_cast<unsigned char>(b[at]) |
                                       static_cast<unsigned char>(b[at + 1]) << 8);
}

int s16(std::string_view b, std::size_t at) {
    return static_cast<short>(u16(b, at));
}

int s32(std::string_view b, std::size_t at) {
    const std::uint32_t v =
        static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
    return static_cast<std::int32_t>(v);
}

}  // namespace

std::optional<TerminfoEntry> parse_terminfo(std::string_view file) {
    constexpr std::size_t kHeader = 12;
    if (file.size() < kHeader || file.size() > kMaxEntry) return std::nullopt;
    const unsigned magic = u16(file, 0);
    if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
    const std::size_t number_size = magic == kWideMagic ? 4 : 2;
    const int name_size = s16(file, 2);
    const int bool_count = s16(file, 4);
    const int num_count = s16(file, 6);
    const int str_count = s16(file, 8);
    const int table_size = s16(file, 10);
    if (name_size < 0 || bool_count < 0 || num_count < 0 || str_count < 0 || table_size < 0)
        return std::nullopt;

    std::size_t at = kHeader;
    const std::size_t bools = at + static_cast<std::size_t>(name_size);
    // Numbers start on an even offset.
    std::size_t numbers = bools + static_cast<std::size_t>(bool_count);
    numbers += numbers % 2;
    const std::size_t offsets = numbers + number_size * static_cast<std::size_t>(num_count);
    const std::size_t table = offsets + 2 * static_cast<std::size_t>(str_count);
    const std::size_t end = table + static_cast<std::size_t>(table_size);
    if (end > file.size()) return std::nullopt;

    const auto flag = [&](int i) {
        return i < bool_count && file[bools + static_cast<std::size_t>(i)] == 1;
    };
    // Absent and cancelled numbers are both negative, as curses gives them.
    const auto number = [&](int i) {
        if (i >= num_count) return -1;
        const std::size_t p = numbers + number_size * static_cast<std::size_t>(i);
        const int v = number_size == 4 ? s32(file, p) : s16(file, p);
        return v < 0 ? -1 : v;
    };
    // A string that is absent, cancelled, or not wholly inside the table is
    // taken as missing.
    const auto string = [&](int i) -> std::optional<std::string_view> {
        if (i >= str_count) return std::nullopt;
        const int off = s16(file, offsets + 2 * static_cast<std::size_t>(i));
        if (off < 0 || off >= table_size) return std::nullopt;
        const std::string_view rest = file.substr(table + static_cast<std::size_t>(off),
                                                  static_cast<std::size_t>(table_size - off));
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) return std::nullopt;
        return rest.substr(0, nul);
    };
    const auto has = [&](int i) { return string(i).has_value(); };
    const auto control = [&](int i) {
        const std::optional<std::string_view> s = string(i);
        return s ? without_padding(std::string(*s).c_str()) : std::string();
    };
    const auto text = [&](int i) { return std::string(string(i).value_or("")); };

    TerminfoEntry entry;
    entry.too_generic = flag(kGeneric);
    entry.paper_only = flag(kHardCopy);
    // The frames send ECMA-48's own sequence (CSI row ; column H): a cup of
    // another form (the VT52's ESC Y) means a terminal that would show them
    // as text.
    entry.places_cursor = control(kCursorAddress).starts_with("\x1b[");
    TerminalCaps& caps = entry.caps;
    caps.colours = number(kColours);
    caps.pairs = number(kPairs);
    caps.colour = caps.colours >= 0 && caps.pairs >= 0 &&
                  ((has(kSetForeground) && has(kSetBackground)) ||
                   (has(kSetAnsiForeground) && has(kSetAnsiBackground)) || has(kSetPair));
    caps.auto_wrap = flag(kAutoWrap);
    caps.wrap_glitch = flag(kWrapGlitch);
    caps.insert_char = has(kInsertOne) || has(kInsertMany);
    caps.enter_alternate = control(kEnterAlternate);
    caps.leave_alternate = control(kLeaveAlternate);
    caps.hide_cursor = control(kHideCursor);
    caps.show_cursor = control(kShowCursor);
    caps.keypad_off = control(kKeypadOff);
    caps.enter_acs = control(kEnterAcs);
    caps.leave_acs = control(kLeaveAcs);
    caps.enable_acs = control(kEnableAcs);
    caps.acs_map = text(kAcsChars);
    TerminalCaps::Keys& keys = caps.keys;
    keys.f1 = text(kKeyF1);
    keys.up = text(kKeyUp);
    keys.down = text(kKeyDown);
    keys.right = text(kKeyRight);
    keys.left = text(kKeyLeft);
    keys.page_down = text(kKeyPageDown);
    keys.del = text(kKeyDelete);
    keys.backspace = text(kKeyBackspace);
    keys.home = text(kKeyHome);
    keys.end = text(kKeyEnd);
    return entry;
}

std::vector<EntryKey> entry_keys(const TerminalCaps::Keys& k) {
    // Backspace before Delete: the one pressed more, should both send the same.
    std::vector<EntryKey> out;
    for (const EntryKey& e :
         {EntryKey{k.f1, key::F1}, EntryKey{k.up, key::Up}, EntryKey{k.down, key::Down},
          EntryKey{k.right, key::Right}, EntryKey{k.left, key::Left},
          EntryKey{k.page_down, key::PgDn}, EntryKey{k.backspace, key::Backspace},
          EntryKey{k.del, key::Del}, EntryKey{k.home, key::Other}, EntryKey{k.end, key::Other}})
        if (!e.bytes.empty()) out.push_back(e);
    return out;
}

namespace {

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The whole entry file, or nullopt where there is none or it is not a
// regular file of a plausible size. Links are followed: the system's own
// database is made of them.
std::optional<std::string> read_file(const std::string& path) {
    int error = 0;
    struct stat st {};
    const int fd = open_regular_or_error(path, O_RDONLY | O_NOCTTY, Links::Follow, error, 0, &st);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> out;
    if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) <= kMaxEntry) {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        const ssize_t got = read_whole(fd, bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

std::optional<std::string> read_in(const std::string& dir, const std::string& name,
                                   bool& database_found) {
    if (dir.empty() || !is_directory(dir)) return std::nullopt;
    database_found = true;
    static const char kHex[] = "0123456789abcdef";
    const unsigned char first = static_cast<unsigned char>(name[0]);
    const std::string letter(1, name[0]);
    const std::string hex{kHex[first >> 4], kHex[first & 15]};
    // A file that is not a whole entry (cut short, overwritten) is passed
    // over, as curses does: a damaged private copy must not hide the
    // system's good one.
    for (const std::string& sub : {letter, hex}) {
        std::optional<std::string> bytes = read_file(dir + "/" + sub + "/" + name);
        if (bytes && parse_terminfo(*bytes)) return bytes;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> load_terminfo(const std::string& name, bool& database_found) {
    // A name that could climb out of the database is no terminal's, whatever
    // databases there are.
    database_found = true;
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/:") != std::string::npos)
        return std::nullopt;
    database_found = false;
    // The places curses looks, in its order.
    const char* const kSystem[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    std::optional<std::string> bytes;
    const auto look = [&](const std::string& dir) {
        if (!bytes) bytes = read_in(dir, name, database_found);
    };
    if (const char* env = std::getenv("TERMINFO"); env && *env) look(env);
    if (const char* home = std::getenv("HOME"); home && *home)
        look(std::string(home) + "/.terminfo");
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs && *dirs) {
        // An empty member stands for the system's own places.
        std::string_view rest = dirs;
        while (!bytes) {
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (dir.empty())
                for (const char* d : kSystem) look(d);
            else
                look(std::string(dir));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* d : kSystem) look(d);
    return bytes;
}

std::optional<TerminalCaps> read_terminfo(std::string& problem) {
    const char* term = std::getenv("TERM");
    const std::string name = term && *term ? term : "";
    if (name.empty()) {
        problem = "TERM is not set, so the kind of terminal is unknown";
        return std::nullopt;
    }
    bool database_found = false;
    const std::optional<std::string> bytes = load_terminfo(name, database_found);
    const std::optional<TerminfoEntry> entry = bytes ? parse_terminfo(*bytes) : std::nullopt;
    if (!entry && !database_found) {
        problem = "no terminfo database was found to look up TERM=" + name;
        return std::nullopt;
    }
    if (!entry || entry->too_generic) {
        problem = "TERM=" + name + " names no terminal this system knows (or too generic a one)";
        return std::nullopt;
    }
    if (entry->paper_only) {
        problem = "TERM=" + name + " is a hard-copy terminal, which cannot show the game";
        return std::nullopt;
    }
    // The frames place the cursor with ECMA-48's own sequence: a terminal
    // whose entry has no way to do it, or another way, would show them as a
    // stream of escapes.
    if (!entry->places_cursor) {
        problem = "TERM=" + name + " cannot move the cursor, which the game needs";
        return std::nullopt;
    }
    return entry->caps;
}

}  // namespace qx::platform
