// Damaged question tables and settings files, each with the outcome the
// player sees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/bot.h"
#include "game/run.h"
#include "game/settings.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/errors.h"

namespace qx {
namespace {

using qx::testing::slurp;
using qx::testing::spill;

// A TYPE that names no kind of question (a foreign table's 7) ends the game
// on the run-time error screen when the record is drawn, instead of asking it
// as some other kind.
TEST(DamagedTable, TypeOutsideOneToSixIsTheErrorScreenWhenDrawn) {
    const std::string dir = testing::scratch_folder();
    std::vector<testing::KnownRecord> bank = testing::fill_in_bank(40);
    for (testing::KnownRecord& r : bank) r.type = 7;
    testing::write_known_table(dir + "/QRX1.DAT", bank);
    platform::Headless io(dir);
    GameState g(io.platform());
    testing::Bot bot(io, g);
    EXPECT_EQ(run(g, {}), kExitError);
    EXPECT_EQ(io.text_at(5, 2, 22), "Terminated at ANALYZE,");
    EXPECT_NE(io.row(6).find("Misc. error: RUN error, TYPE = 7 of 01"), std::string::npos)
        << io.row(6);
    EXPECT_TRUE(bot.asked.empty()) << "nothing was asked";
}

// Every damaged QRX1.DAT ends on the error screen with a log entry: at
// start-up when the file does not open as a question table, when a record is
// drawn when the damage lies in it. Never a crash or a hang.
TEST(DamagedTable, EveryDamageIsTheErrorScreenWithALogEntry) {
    const std::string base = testing::scratch_folder();
    testing::write_known_table(base + "/good.dat", testing::fill_in_bank(3));
    const std::string good = slurp(base + "/good.dat");
    const std::size_t header = 32 + 32 * 8 + 1;
    auto retyped = [&](const char* field, char type) {
        std::string b = good;
        for (std::size_t at = 32; at + 32 <= header; at += 32)
            if (std::strncmp(&b[at], field, std::strlen(field)) == 0) b[at + 11] = type;
        return b;
    };
    auto renamed = [&](const char* field, const char* to) {
        std::string b = good;
        for (std::size_t at = 32; at + 32 <= header; at += 32)
            if (std::strncmp(&b[at], field, 11) == 0) std::memcpy(&b[at], to, std::strlen(to) + 1);
        return b;
    };
    std::string more = good;
    more[4] = static_cast<char>(200);  // records the file does not hold
    struct Case {
        const char* name;
        std::string bytes;
        bool read_only = false;
        int topic = 1;  // picked at the control centre, if the game gets that far
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the field list", good.substr(0, 32 + 32 * 3 + 7)},
        {"cut in a record", good.substr(0, good.size() - 300)},
        {"record count larger than the file", more},
        {"a field missing", renamed("TAG", "FLAG")},
        {"TAG not logical", retyped("TAG", 'C')},
        {"TYPE not numeric", retyped("TYPE", 'C')},
        {"read-only", good, true},
        {"a topic with no question", good, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + "/" + std::to_string(&c - cases.data());
        std::filesystem::create_directories(dir);
        std::string bytes = c.bytes;
        if (std::string(c.name) == "a topic with no question") {
            // Topic 1 only.
            std::vector<testing::KnownRecord> bank = testing::fill_in_bank(3);
            bank.resize(3);
            testing::write_known_table(dir + "/QRX1.DAT", bank);
        } else {
            spill(dir + "/QRX1.DAT", bytes);
        }
        if (c.read_only) ::chmod((dir + "/QRX1.DAT").c_str(), 0444);
        platform::Headless io(dir);
        GameState g(io.platform());
        testing::Bot bot(io, g);
        bot.at_picker = [&](testing::Bot& b) { return b.pick(c.topic); };
        EXPECT_EQ(run(g, {}), kExitError);
        const std::string log = qx::testing::read_or(io.files, "ERROR.LOG", "");
        EXPECT_NE(log.find("\r\n"), std::string::npos) << "a log entry";
        EXPECT_NE(io.row(5).find("Terminated at"), std::string::npos) << io.row(5);
    }
}

// A table that another program cuts short while the game runs ends on the
// error screen when the game next reads it, not in a crash.
TEST(DamagedTable, CutShortWhileTheGameRunsIsTheErrorScreen) {
    const std::string dir = testing::scratch_folder();
    testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank(10));
    platform::Headless io(dir);
    GameState g(io.platform());
    testing::Bot bot(io, g);
    bot.at_picker = [&](testing::Bot& b) {
        EXPECT_EQ(::truncate((dir + "/QRX1.DAT").c_str(), 600), 0);
        return b.pick(3);
    };
    EXPECT_EQ(run(g, {}), kExitError);
    EXPECT_NE(io.row(5).find("Terminated at"), std::string::npos) << io.row(5);
    EXPECT_NE(qx::testing::read_or(io.files, "ERROR.LOG", "").find("read the question table"),
              std::string::npos);
    EXPECT_TRUE(bot.asked.empty());
}

// An ERROR.LOG that cannot be written loses the entry; the error screen still shows.
TEST(DamagedFiles, UnwritableLogLosesTheEntryNotTheErrorScreen) {
    const std::string dir = testing::scratch_folder();
    std::filesystem::create_directories(dir + "/ERROR.LOG");  // a folder: no file to write
    spill(dir + "/QRX1.DAT", "not a table");
    platform::Headless io(dir);
    GameState g(io.platform());
    testing::Bot bot(io, g);
    EXPECT_EQ(run(g, {}), kExitError);
    EXPECT_NE(io.row(5).find("Terminated at"), std::string::npos) << io.row(5);
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/ERROR.LOG"));
}

// A write-protected QRX1.MEM at exit is the open-error screen, and the old
// file stays as it was: this run's settings are lost, nothing else.
TEST(DamagedFiles, WriteProtectedSettingsAtExitKeepTheOldFile) {
    const std::string dir = testing::scratch_folder();
    testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank(3));
    SavedSettings old;
    old.top_names[1] = "ANNA";
    old.top_points[1] = 12;
    const std::string before = encode_settings(old);
    spill(dir + "/QRX1.MEM", before);
    ::chmod((dir + "/QRX1.MEM").c_str(), 0444);
    platform::Headless io(dir);
    GameState g(io.platform());
    io.input.type_at(1001, platform::key::Esc);  // at the sign-in: the exit screen
    EXPECT_EQ(run(g, {}), kExitError);
    EXPECT_NE(io.row(6).find("open error"), std::string::npos) << io.row(6);
    EXPECT_EQ(slurp(dir + "/QRX1.MEM"), before);
}

// A damaged QRX1.MEM loads what is whole; the rest keeps its defaults.
TEST(DamagedSettings, WholeRecordsLoadTheRestKeepsDefaults) {
    SavedSettings want;
    want.top_names[1] = "ANNA";
    want.top_points[1] = 12;
    want.sound_on = false;
    const std::string bytes = encode_settings(want);
    // The first record is _HIGHNAME1: name (11), type (1), 4 reserved, length, decimals...
    std::string no_zero = bytes;
    std::memcpy(&no_zero[0], "_HIGHNAME1X", 11);  // the name runs on without its zero byte
    std::string too_long = bytes;
    too_long[16] = static_cast<char>(250);  // its length runs far past its text
    std::string past_end = bytes.substr(0, bytes.size() - 5);
    past_end[bytes.size() - 40 + 16] = static_cast<char>(200);  // the last record runs off the end
    struct Case {
        const char* name;
        std::string bytes;
        std::string highname;
        bool highnum;  // loaded?
        int sound;     // 1 loaded, 0 not, -1 either (lost in the damage)
    };
    const Case cases[] = {
        {"empty", "", "", false, 0},
        {"only the end byte", "\x1A", "", false, 0},
        {"a name without its zero byte", no_zero, "", true, 1},
        // The text is all its length says, zero bytes and the records it ran
        // over included, as RESTORE reads it.
        {"a text's length past its record", too_long, too_long.substr(32, 249), false, -1},
        {"the last record past the end", past_end, "ANNA", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SavedSettings s;
        decode_settings(c.bytes, s);
        EXPECT_EQ(s.top_names[1], c.highname);
        EXPECT_EQ(s.top_points[1], c.highnum ? 12 : 0);
        if (c.sound >= 0) {
            EXPECT_EQ(s.sound_on, c.sound == 0);
        }
        EXPECT_EQ(s.seconds_per_question, 30);
    }
}

}  // namespace
}  // namespace qx
