// The game's own terminfo reader against curses' setupterm, on the entries
// installed on this system, and on files that are not whole entries.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "helpers.h"
#include "platform/keyboard.h"
#include "platform/terminal/terminfo.h"

// Last: terminfo's header defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace qx::platform {
namespace {

std::string curses_string(const char* name) {
    const char* s = tigetstr(name);
    return without_padding(s == reinterpret_cast<const char*>(-1) ? nullptr : s);
}

bool curses_has(const char* name) {
    const char* s = tigetstr(name);
    return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

TEST(TerminfoReader, ReadsWhatCursesReadsFromTheSystemsEntries) {
    for (const char* name : {"tmux-256color", "xterm", "xterm-256color", "vt100", "screen", "linux",
                             "dumb", "cons25", "sun", "vt52"}) {
        SCOPED_TRACE(name);
        bool found = false;
        const std::optional<std::string> bytes = load_terminfo(name, found);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(found);
        const std::optional<TerminfoEntry> entry = parse_terminfo(*bytes);
        ASSERT_TRUE(entry.has_value());

        int err = 0;
        ASSERT_EQ(setupterm(name, STDERR_FILENO, &err), OK);
        const TerminalCaps& caps = entry->caps;
        EXPECT_EQ(caps.colours, tigetnum("colors"));
        EXPECT_EQ(caps.pairs, tigetnum("pairs"));
        EXPECT_EQ(caps.colour,
                  tigetnum("colors") >= 0 && tigetnum("pairs") >= 0 &&
                      ((curses_has("setf") && curses_has("setb")) ||
                       (curses_has("setaf") && curses_has("setab")) || curses_has("scp")));
        EXPECT_EQ(caps.auto_wrap, tigetflag("am") > 0);
        EXPECT_EQ(caps.wrap_glitch, tigetflag("xenl") > 0);
        EXPECT_EQ(entry->too_generic, tigetflag("gn") > 0);
        EXPECT_EQ(entry->paper_only, tigetflag("hc") > 0);
        EXPECT_EQ(entry->places_cursor,
                  curses_has("cup") && std::string_view(tigetstr("cup")).starts_with("\x1b["));
        EXPECT_EQ(caps.insert_char, curses_has("ich1") || curses_has("ich"));
        EXPECT_EQ(caps.enter_alternate, curses_string("smcup"));
        EXPECT_EQ(caps.leave_alternate, curses_string("rmcup"));
        EXPECT_EQ(caps.hide_cursor, curses_string("civis"));
        EXPECT_EQ(caps.show_cursor, curses_string("cnorm"));
        EXPECT_EQ(caps.keypad_off, curses_string("rmkx"));
        EXPECT_EQ(caps.enter_acs, curses_string("smacs"));
        EXPECT_EQ(caps.leave_acs, curses_string("rmacs"));
        EXPECT_EQ(caps.enable_acs, curses_string("enacs"));
        const auto key = [](const char* cap) {
            const char* s = tigetstr(cap);
            return std::string(s == nullptr || s == reinterpret_cast<const char*>(-1) ? "" : s);
        };
        const TerminalCaps::Keys& keys = caps.keys;
        EXPECT_EQ(keys.f1, key("kf1"));
        EXPECT_EQ(keys.up, key("kcuu1"));
        EXPECT_EQ(keys.down, key("kcud1"));
        EXPECT_EQ(keys.right, key("kcuf1"));
        EXPECT_EQ(keys.left, key("kcub1"));
        EXPECT_EQ(keys.page_down, key("knp"));
        EXPECT_EQ(keys.del, key("kdch1"));
        EXPECT_EQ(keys.backspace, key("kbs"));
        EXPECT_EQ(keys.home, key("khome"));
        EXPECT_EQ(keys.end, key("kend"));
        EXPECT_EQ(caps.acs_map, key("acsc"));
        del_curterm(cur_term);
    }
}

std::string system_entry(const char* name) {
    bool found = false;
    std::optional<std::string> bytes = load_terminfo(name, found);
    return bytes.value_or("");
}

// Every key an entry names comes out of the decoder as that key, whatever
// the forms the decoder knows by itself make of the bytes: SCO's F1 is the
// start of an old mouse report, vt52's the start of a DCS, sun's an unknown
// CSI.
TEST(TerminfoReader, EveryEntrysKeysDecodeAsTheGameKeys) {
    for (const char* name :
         {"tmux-256color", "xterm", "linux", "rxvt", "vt100", "vt220", "cons25", "sun", "vt52"}) {
        SCOPED_TRACE(name);
        const std::optional<TerminfoEntry> entry = parse_terminfo(system_entry(name));
        ASSERT_TRUE(entry);
        const std::vector<EntryKey> keys = entry_keys(entry->caps.keys);
        EXPECT_FALSE(keys.empty());
        for (const EntryKey& k : keys) {
            std::vector<std::pair<unsigned char, std::int64_t>> bytes;
            for (const char c : k.bytes + "z") bytes.emplace_back(static_cast<unsigned char>(c), 0);
            EXPECT_EQ(decode_keys(bytes, 1000, 25, keys), (std::vector<int>{k.key, 'z'}))
                << ::testing::PrintToString(k.bytes);
        }
    }
    EXPECT_EQ(parse_terminfo(system_entry("cons25"))->caps.keys.f1, "\x1b[M");
}

TEST(TerminfoReader, BothCompiledFormatsAreRead) {
    // Debian compiles its 256-colour entries in the format with 32-bit
    // numbers, and the older ones in the 16-bit format.
    const std::string legacy = system_entry("xterm");
    const std::string wide = system_entry("xterm-256color");
    ASSERT_GE(legacy.size(), 2u);
    ASSERT_GE(wide.size(), 2u);
    EXPECT_EQ(legacy.substr(0, 2), std::string("\x1a\x01", 2));
    EXPECT_EQ(wide.substr(0, 2), std::string("\x1e\x02", 2));
    EXPECT_EQ(parse_terminfo(legacy)->caps.colours, 8);
    EXPECT_EQ(parse_terminfo(wide)->caps.colours, 256);
    EXPECT_EQ(parse_terminfo(wide)->caps.pairs, 65536);  // more than 16 bits hold
}

TEST(TerminfoReader, CutShortOrGarbageFilesAreNoEntry) {
    const std::string whole = system_entry("xterm-256color");
    ASSERT_GT(whole.size(), 100u);
    // Every cut that loses part of the tables is refused, not read past.
    std::size_t accepted = 0;
    for (std::size_t n = 0; n < whole.size(); ++n)
        if (parse_terminfo(std::string_view(whole).substr(0, n))) ++accepted;
    // Only cuts inside the extended section, which follows the tables, keep
    // an entry.
    const std::size_t name_size = static_cast<unsigned char>(whole[2]);
    EXPECT_LT(accepted, whole.size() - name_size);
    EXPECT_FALSE(parse_terminfo(whole.substr(0, whole.size() / 2)));

    std::string bad_magic = whole;
    bad_magic[0] = 'X';
    EXPECT_FALSE(parse_terminfo(bad_magic));
    std::string negative_count = whole;
    negative_count[9] = '\xff';  // a string count below zero
    EXPECT_FALSE(parse_terminfo(negative_count));
    std::string huge_table = whole;
    huge_table[10] = huge_table[11] = '\x7f';
    EXPECT_FALSE(parse_terminfo(huge_table));
    EXPECT_FALSE(parse_terminfo(""));
    EXPECT_FALSE(parse_terminfo(std::string(40000, '\x1a')));
}

TEST(TerminfoReader, StringsOutsideTheTableAreMissingNotRead) {
    // A legacy entry: names "t", no booleans, no numbers, two strings (civis
    // at 13 would need 14; keep it tiny with the table holding one string).
    std::string e;
    const auto put16 = [&](int v) {
        e += static_cast<char>(v & 0xff);
        e += static_cast<char>((v >> 8) & 0xff);
    };
    put16(0432);
    put16(2);   // names
    put16(0);   // booleans
    put16(0);   // numbers
    put16(17);  // strings, up to cnorm
    put16(4);   // table
    e += std::string("t\0", 2);
    for (int i = 0; i < 17; ++i) put16(i == 13 ? 0 : i == 16 ? 2 : -1);
    e += std::string("ab", 2);  // civis "ab" runs to the end: no NUL
    e += std::string("\0\0", 2);
    // With the NUL civis is "ab"; cnorm sits at offset 2, an empty string.
    std::optional<TerminfoEntry> entry = parse_terminfo(e);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->caps.hide_cursor, "ab");
    EXPECT_EQ(entry->caps.show_cursor, "");
    // An offset beyond the table is taken as no string.
    e[12 + 2 + 2 * 13] = 9;
    entry = parse_terminfo(e);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->caps.hide_cursor, "");
    // The last string without its NUL.
    e[12 + 2 + 2 * 13] = 0;
    e[e.size() - 2] = 'c';
    e[e.size() - 1] = 'd';
    entry = parse_terminfo(e);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->caps.show_cursor, "");
    EXPECT_EQ(entry->caps.colours, -1);
}

// The environment a lookup sees, given back after each case.
class TerminfoLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : {"TERMINFO", "TERMINFO_DIRS", "HOME", "TERM"})
            if (const char* s = getenv(v)) saved_.emplace_back(v, s);
        unsetenv("TERMINFO");
        unsetenv("TERMINFO_DIRS");
        dir_ = qx::testing::scratch_folder();
        setenv("HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        for (const char* v : {"TERMINFO", "TERMINFO_DIRS", "HOME", "TERM"}) unsetenv(v);
        for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
    }
    void install(const std::filesystem::path& path, const std::string& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(TerminfoLookup, PrivateDatabasesComeFirstInEitherLayout) {
    const std::string vt100 = system_entry("vt100");
    ASSERT_FALSE(vt100.empty());
    // A private "xterm" that is really a vt100, once under its letter and
    // once under the letter's hex code.
    for (const char* sub : {"x", "78"}) {
        SCOPED_TRACE(sub);
        std::filesystem::remove_all(dir_ / "db");
        install(dir_ / "db" / sub / "xterm", vt100);
        for (const char* var : {"TERMINFO", "TERMINFO_DIRS"}) {
            setenv(var, (dir_ / "db").c_str(), 1);
            bool found = false;
            EXPECT_EQ(load_terminfo("xterm", found), vt100) << var;
            unsetenv(var);
        }
    }
    std::filesystem::remove_all(dir_ / "db");
    install(dir_ / ".terminfo" / "x" / "xterm", vt100);
    bool found = false;
    EXPECT_EQ(load_terminfo("xterm", found), vt100);
    // An empty member of TERMINFO_DIRS stands for the system's places.
    setenv("TERMINFO_DIRS", (":" + (dir_ / "none").string()).c_str(), 1);
    EXPECT_EQ(load_terminfo("xterm", found), vt100);  // ~/.terminfo still first
    EXPECT_EQ(load_terminfo("screen", found), system_entry("screen"));
}

TEST_F(TerminfoLookup, DamagedPrivateEntryGivesWayToTheNextPlace) {
    const std::string system = system_entry("xterm-256color");
    ASSERT_GT(system.size(), 100u);
    install(dir_ / "db" / "x" / "xterm-256color", system.substr(0, system.size() / 2));
    install(dir_ / "db" / "78" / "xterm-256color", "not an entry");
    setenv("TERMINFO", (dir_ / "db").c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    bool found = false;
    EXPECT_EQ(load_terminfo("xterm-256color", found), system);
    std::string problem;
    const std::optional<TerminalCaps> caps = read_terminfo(problem);
    ASSERT_TRUE(caps) << problem;
    EXPECT_EQ(caps->colours, 256);
}

// vt100's entry with one more flag set.
std::string vt100_with_flag(int index) {
    std::string e = system_entry("vt100");
    const std::size_t names = static_cast<unsigned char>(e.at(2)) |
                              static_cast<std::size_t>(static_cast<unsigned char>(e.at(3))) << 8;
    if (static_cast<unsigned char>(e.at(4)) <= index) return "";
    e.at(12 + names + static_cast<std::size_t>(index)) = 1;
    return e;
}

TEST_F(TerminfoLookup, TheGameSaysWhyThereIsNoTerminal) {
    constexpr int kGeneric = 6, kHardCopy = 7;
    install(dir_ / ".terminfo" / "g" / "garbage", "not a terminfo entry at all");
    install(dir_ / ".terminfo" / "c" / "cut", system_entry("xterm").substr(0, 30));
    install(dir_ / ".terminfo" / "f" / "family", vt100_with_flag(kGeneric));
    install(dir_ / ".terminfo" / "p" / "paper", vt100_with_flag(kHardCopy));
    const std::string unknown = " names no terminal this system knows (or too generic a one)";
    struct Case {
        const char* term;  // nullptr: unset
        std::string problem;
    };
    const Case cases[] = {
        {nullptr, "TERM is not set, so the kind of terminal is unknown"},
        {"", "TERM is not set, so the kind of terminal is unknown"},
        {"no-such-terminal", "TERM=no-such-terminal" + unknown},
        {"garbage", "TERM=garbage" + unknown},
        {"cut", "TERM=cut" + unknown},
        {"../x/xterm", "TERM=../x/xterm" + unknown},
        {"family", "TERM=family" + unknown},
        {"paper", "TERM=paper is a hard-copy terminal, which cannot show the game"},
        {"dumb", "TERM=dumb cannot move the cursor, which the game needs"},
        {"vt52", "TERM=vt52 cannot move the cursor, which the game needs"},  // not as CSI
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term ? c.term : "(unset)");
        if (c.term)
            setenv("TERM", c.term, 1);
        else
            unsetenv("TERM");
        std::string problem;
        EXPECT_FALSE(read_terminfo(problem));
        EXPECT_EQ(problem, c.problem);
    }
    // The flags alone made the difference.
    install(dir_ / ".terminfo" / "p" / "plain", system_entry("vt100"));
    setenv("TERM", "plain", 1);
    std::string problem;
    EXPECT_TRUE(read_terminfo(problem)) << problem;
}

}  // namespace
}  // namespace qx::platform
