#include "game/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>

#include "helpers.h"
#include "platform/headless/headless.h"

namespace qx {
namespace {

// One record as the file holds it.
std::string record(std::string_view name, char type, std::uint8_t b16, std::uint8_t b17,
                   std::string_view value) {
    std::string r(32, '\0');
    r.replace(0, name.size(), name);
    r[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
    r[16] = static_cast<char>(b16);
    r[17] = static_cast<char>(b17);
    return r + std::string(value);
}

std::string dbl(double v) {
    std::string s(8, '\0');
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return s;
}

TEST(SettingsFile, DefaultsAre483BytesInTheFixedOrder) {
    const std::string bytes = encode_settings(SavedSettings{});
    ASSERT_EQ(bytes.size(), 483u);
    EXPECT_EQ(bytes.substr(0, 11), std::string("_HIGHNAME1\0", 11));
    EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 195);
    EXPECT_EQ(bytes[16], 1);
    // _LPT1 follows four names (33 each), four scores and _LIMIT (40 each).
    const std::size_t lpt = 4 * 33 + 5 * 40;
    EXPECT_EQ(bytes.substr(lpt, 37), record("_LPT1", 'C', 5, 0, std::string("LPT1\0", 5)));
    EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 26);
}

// Width and decimals fit the value, so that another reader shows it as it is:
// 12.5 written as 10/0 would read back as 13.
TEST(SettingsFile, NumbersAreWrittenWithAWidthAndDecimalsThatFit) {
    struct Case {
        double value;
        int width, decimals;
    };
    const Case cases[] = {
        {0, 10, 0},
        {42, 10, 0},
        {-7, 10, 0},
        {12.5, 12, 1},
        {3.25, 13, 2},
        {0.1, 12, 1},
        {123456789012, 13, 0},
        {-12345678901, 12, 0},
        {999999999, 10, 0},
        {0.987654321, 20, 9},
        {0.8641975230000001, 20, 9},
        {1e300, 255, 0},
        {std::nextafter(0.7, 1.0), 20, 9},
    };
    for (const Case& c : cases) {
        const formats::NumberLayout l = formats::number_layout(c.value);
        EXPECT_EQ(l.width, c.width) << c.value;
        EXPECT_EQ(l.decimals, c.decimals) << c.value;
    }
    SavedSettings s;
    s.top_points[1] = 12.5;
    s.top_points[2] = 123456789012;
    s.random_state = 0.864197523;
    const std::string bytes = encode_settings(s);
    ASSERT_EQ(bytes.size(), 483u) << "the layout of a numeric record does not change its size";
    auto layout = [&](std::size_t offset) {
        return std::pair{static_cast<int>(static_cast<unsigned char>(bytes[offset + 16])),
                         static_cast<int>(bytes[offset + 17])};
    };
    EXPECT_EQ(layout(4 * 33), (std::pair{12, 1}));
    EXPECT_EQ(layout(4 * 33 + 40), (std::pair{13, 0}));
    EXPECT_EQ(layout(4 * 33 + 2 * 40), (std::pair{10, 0}));
    EXPECT_EQ(layout(bytes.size() - 41), (std::pair{20, 9})) << "_ZS";
}

// A damaged file of 100,000 small unknown records: every one is kept in its
// order, a repeated name takes the later value in the first one's place, and
// the file is written back the same. (How long this takes is measured by
// bench/settings_bench.cpp.)
TEST(SettingsFile, ManyUnknownRecordsAreKeptInOrder) {
    // Logical, numeric and date records in turn, each with a layout of its own.
    auto name = [](int i) { return "_V" + std::to_string(i); };
    auto unknown = [&](int i, bool later = false) {
        switch (i % 3) {
            case 0:
                return record(name(i), 'N', 12, 3, dbl(i + 0.125));
            case 1:
                return record(name(i), 'D', 8, 0, dbl(2448000 + i));
            default:
                return record(name(i), 'L', 1, 0, later ? std::string(1, '\0') : "\x01");
        }
    };
    std::string bytes, unknowns;
    for (int i = 0; i < 100000; ++i) {
        bytes += unknown(i);
        unknowns += unknown(i, i == 5);
    }
    bytes += unknown(5, true);
    bytes += "\x1A";
    SavedSettings s;
    decode_settings(bytes, s);
    ASSERT_EQ(s.others.size(), 100000u);
    for (int i = 0; i < 100000; i += 9973)
        EXPECT_EQ(s.others[static_cast<std::size_t>(i)].name, name(i));
    EXPECT_FALSE(s.others[5].logical);
    EXPECT_TRUE(s.others[8].logical);

    // The settings the file lacked take their defaults; every unknown record
    // follows them byte for byte, _V5 with its later value.
    std::string expected = encode_settings(SavedSettings{});
    expected.insert(expected.size() - 1, unknowns);
    const std::string back = encode_settings(s);
    ASSERT_EQ(back.size(), expected.size());
    const auto same = std::mismatch(back.begin(), back.end(), expected.begin()).first;
    EXPECT_EQ(same - back.begin(), back.end() - back.begin()) << "the first byte that differs";
}

TEST(SettingsFile, RoundTripKeepsEveryValue) {
    SavedSettings s;
    s.top_names[1] = "FIFTEEN LETTERS";
    s.top_points[1] = 42;
    s.seconds_per_question = 15;
    s.port = "COM2";
    s.printer_type = 1;
    s.sound_on = false;
    s.random_state = std::nextafter(0.7, 1.0);
    s.others.push_back(MemVar{"_EXTRA", 'C', "kept", 0, false, 0, 0});
    const std::string bytes = encode_settings(s);
    EXPECT_EQ(bytes.substr(16, 2), std::string("\x10\x00", 2)) << "15 letters and the zero byte";

    SavedSettings back;
    decode_settings(bytes, back);
    EXPECT_EQ(back.top_names[1], "FIFTEEN LETTERS");
    EXPECT_EQ(back.top_points[1], 42);
    EXPECT_EQ(back.seconds_per_question, 15);
    EXPECT_EQ(back.port, "COM2");
    EXPECT_EQ(back.printer_type, 1);
    EXPECT_FALSE(back.sound_on);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.random_state),
              std::bit_cast<std::uint64_t>(s.random_state));
    ASSERT_EQ(back.others.size(), 1u);
    EXPECT_EQ(back.others[0].text, "kept");
    EXPECT_EQ(encode_settings(back), bytes) << "the unknown variable is written back unchanged";
}

// A text is its stored length less one byte, zero bytes inside it
// included, for the game's own variables and unknown ones alike, and it is
// written back byte for byte.
TEST(SettingsFile, TextsWithZeroBytesAreKeptWhole) {
    const std::string name("AN\0NA", 5), note("\0a\0\0b", 5);
    std::string bytes = record("_HIGHNAME1", 'C', 6, 0, name + '\0');
    for (int i = 2; i <= 4; ++i)
        bytes += record("_HIGHNAME" + std::to_string(i), 'C', 1, 0, std::string(1, '\0'));
    for (int i = 1; i <= 4; ++i)
        bytes += record("_HIGHNUM" + std::to_string(i), 'N', 10, 0, dbl(0));
    bytes += record("_LIMIT", 'N', 10, 0, dbl(30)) +
             record("_LPT1", 'C', 5, 0, std::string("LPT1\0", 5)) +
             record("_PTYPE", 'N', 10, 0, dbl(2)) + record("_SOUND", 'L', 1, 0, "\x01") +
             record("_ZS", 'N', 13, 2, dbl(0.25)) + record("_NOTE", 'C', 6, 0, note + '\0') +
             "\x1A";
    SavedSettings s;
    decode_settings(bytes, s);
    EXPECT_EQ(s.top_names[1], name);
    ASSERT_EQ(s.others.size(), 1u);
    EXPECT_EQ(s.others[0].text, note);
    EXPECT_EQ(encode_settings(s), bytes);
}

TEST(SettingsFile, ReadsAnyOrderAndNonZeroLogicalsAsTrue) {
    SavedSettings s;
    s.sound_on = false;
    decode_settings(
        record("_ZS", 'N', 13, 2, dbl(0.25)) + record("_SOUND", 'L', 1, 0, "\x02") + "\x1A", s);
    EXPECT_TRUE(s.sound_on);
    EXPECT_EQ(s.random_state, 0.25);
}

TEST(SettingsFile, CutShortKeepsEveryWholeRecord) {
    SavedSettings full;
    full.top_names[1] = "ANNA";
    full.top_points[2] = 7;
    full.port = "LPT2";
    full.sound_on = false;
    full.random_state = 0.5;
    const std::string bytes = encode_settings(full);
    // Record ends, in file order: 4 names, 4 scores, _LIMIT, _LPT1, _PTYPE, _SOUND, _ZS.
    std::vector<std::size_t> ends;
    std::size_t at = 0;
    for (std::size_t len : {37u, 33u, 33u, 33u, 40u, 40u, 40u, 40u, 40u, 37u, 40u, 33u, 40u})
        ends.push_back(at += len);
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        SavedSettings s;
        s.random_state = 0.125;
        decode_settings(std::string_view(bytes).substr(0, cut), s);
        auto whole = [&](int i) { return ends[static_cast<std::size_t>(i)] <= cut; };
        EXPECT_EQ(s.top_names[1], whole(0) ? "ANNA" : "") << cut;
        EXPECT_EQ(s.top_points[2], whole(5) ? 7 : 0) << cut;
        EXPECT_EQ(s.port, whole(9) ? "LPT2" : "LPT1") << cut;
        EXPECT_EQ(s.sound_on, !whole(11)) << cut;
        EXPECT_EQ(s.random_state, whole(12) ? 0.5 : 0.125) << cut;
    }
}

TEST(SettingsFile, RecordsThatDoNotFitAreSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SavedSettings s;
    s.random_state = 0.125;
    decode_settings(record("_LIMIT", 'C', 3, 0, std::string("20\0", 3)) +  // text for a number
                        record("_SOUND", 'N', 10, 0, dbl(0)) +             // number for a logical
                        record("_LPT1", 'L', 1, 0, "\x01") + record("_ZS", 'N', 20, 9, dbl(1.0)) +
                        record("_ZS", 'N', 20, 9, dbl(-0.5)) + record("_ZS", 'N', 20, 9, dbl(nan)) +
                        record("_ZS", 'N', 20, 9, dbl(inf)) +
                        record("_PTYPE", 'N', 10, 0, dbl(nan)) +
                        record("LIMIT", 'N', 10, 0, dbl(15)) +  // not a saved setting
                        record("_ODD", 'X', 0, 0, "") +         // unknown type: no value
                        record("_KEEP", 'N', 10, 0, dbl(3)) + "\x1A",
                    s);
    EXPECT_EQ(s.seconds_per_question, 30);
    EXPECT_TRUE(s.sound_on);
    EXPECT_EQ(s.port, "LPT1");
    EXPECT_EQ(s.random_state, 0.125);
    EXPECT_EQ(s.printer_type, 2);
    ASSERT_EQ(s.others.size(), 1u);
    EXPECT_EQ(s.others[0].name, "_KEEP");
    EXPECT_EQ(s.others[0].number, 3);
}

// Every variable whose name begins with "_" is written back, whatever else
// the name holds; one that does not begin so is not, nor a name longer than
// a record holds.
TEST(SettingsFile, EveryNameThatBeginsWithAnUnderscoreIsKept) {
    const std::vector<std::string> kept = {"_low", "_Mixed9",    "_bad-name",
                                           "_",    "_\xE9t\xE9", "_lowercase"};
    std::string bytes;
    for (const std::string& n : kept) bytes += record(n, 'N', 10, 0, dbl(1));
    bytes += record("low", 'N', 10, 0, dbl(2)) + record("x_", 'L', 1, 0, "\x01") +
             record("_elevenchar", 'N', 10, 0, dbl(3)) + "\x1A";
    SavedSettings s;
    decode_settings(bytes, s);
    std::vector<std::string> names;
    for (const MemVar& v : s.others) names.push_back(v.name);
    EXPECT_EQ(names, kept);
    SavedSettings back;
    decode_settings(encode_settings(s), back);
    names.clear();
    for (const MemVar& v : back.others) names.push_back(v.name);
    EXPECT_EQ(names, kept) << "and written";
}

class SettingsSave : public ::testing::Test {
  protected:
    SettingsSave() : dir(testing::scratch_folder()), io(dir), g(io.platform()) {}
    std::vector<std::string> folder() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
    platform::Headless io;
    GameState g;
};

TEST_F(SettingsSave, ReplacesTheFileWhole) {
    save_settings(g);
    g.mem.seconds_per_question = 20;
    save_settings(g);
    EXPECT_EQ(folder(), std::vector<std::string>{"QRX1.MEM"});
    SavedSettings back;
    decode_settings(io.files.read("QRX1.MEM"), back);
    EXPECT_EQ(back.seconds_per_question, 20);
}

TEST_F(SettingsSave, FailedWritesKeepTheOldFileAndLeaveNoTemporaryFile) {
    save_settings(g);
    const std::string old = io.files.read("QRX1.MEM");
    std::filesystem::permissions(dir + "/QRX1.MEM", std::filesystem::perms::owner_read);
    g.mem.seconds_per_question = 15;
    try {
        save_settings(g);
        FAIL() << "a write-protected settings file must not be replaced";
    } catch (const Failure& f) {
        EXPECT_EQ(f.handler, Handler::Opening);
        EXPECT_EQ(f.operands.at(0), "QRX1.MEM");
    }
    EXPECT_EQ(io.files.read("QRX1.MEM"), old);
    EXPECT_EQ(folder(), std::vector<std::string>{"QRX1.MEM"});

    // A rename that fails (the name is taken by a folder) also leaves nothing behind.
    std::filesystem::remove(dir + "/QRX1.MEM");
    std::filesystem::create_directories(dir + "/QRX1.MEM/inside");
    EXPECT_THROW(save_settings(g), Failure);
    EXPECT_EQ(folder(), std::vector<std::string>{"QRX1.MEM"});
}

// Only the first kSettingsFileBound bytes are read: a record that starts
// beyond them is damage and is ignored, and a huge sparse file is not read
// whole into memory.
TEST_F(SettingsSave, ReadingStopsAtTheBound) {
    const std::string path = dir + "/QRX1.MEM";
    {
        std::ofstream f(path, std::ios::binary);
        f << record("_LIMIT", 'N', 10, 0, dbl(20));
        // Zeros read as 32-byte records without a type; the next record
        // after them starts 8 bytes past the bound.
        f.seekp(static_cast<std::streamoff>(kSettingsFileBound + 8));
        f << record("_PTYPE", 'N', 10, 0, dbl(1));
    }
    std::filesystem::resize_file(path, std::uintmax_t{2} << 30);  // 2 GB, sparse
    load_settings(g);
    EXPECT_EQ(g.mem.seconds_per_question, 20);
    EXPECT_EQ(g.mem.printer_type, 2) << "the record beyond the bound was read";
}

// A read that fails once the file is open (EIO here: /proc/self/mem at
// offset 0) is an open error on QRX1.MEM, like a file that cannot be opened.
TEST_F(SettingsSave, ReadFailureIsAnOpenError) {
    std::filesystem::create_symlink("/proc/self/mem", dir + "/QRX1.MEM");
    try {
        load_settings(g);
        FAIL() << "the failed read went unnoticed";
    } catch (const Failure& f) {
        EXPECT_EQ(f.handler, Handler::Opening);
        EXPECT_EQ(f.info, "open error");
        EXPECT_EQ(f.operands.at(0), "QRX1.MEM");
        EXPECT_EQ(f.os_error, EIO);
    }
}

// A write that fails once the new file is created (a full file-size limit
// here; a full disk alike) is an open error too, and the old file stays.
TEST_F(SettingsSave, WriteFailureIsAnOpenErrorAndKeepsTheOldFile) {
    save_settings(g);
    const std::string old = io.files.read("QRX1.MEM");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &small);
        g.mem.top_names[1] = std::string(200, 'X');
        try {
            save_settings(g);
        } catch (const Failure& f) {
            ::_exit(f.handler == Handler::Opening && f.info == "open error" && f.os_error == EFBIG
                        ? 0
                        : 3);
        }
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: another failure, 4: no failure";
    EXPECT_EQ(io.files.read("QRX1.MEM"), old);
    EXPECT_EQ(folder(), std::vector<std::string>{"QRX1.MEM"});
}

}  // namespace
}  // namespace qx
