/*
 * Checks DbfTable against real files, by its own calls and by the raw bytes on disk. The fixture
 * writes a table of two records for each test. A test opens it, moves from record to record, and
 * reads or writes fields of the current one, or damages the bytes first and expects the opening to
 * fail. The last test uses larger tables of its own, so that a file can lose most of its records
 * while open.
 */
#include "formats/dbf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "helpers.h"

namespace qx::formats {
namespace {

using qx::testing::slurp;
using qx::testing::spill;

// The layout the byte offsets below rely on: a 32-byte header, three field descriptors of 32
// bytes, the terminator at 128, and records from 129. A record takes 1 + 5 + 4 + 1 = 11 bytes, the
// first being the deletion mark.
class Dbf : public ::testing::Test {
  protected:
    Dbf() : path(testing::scratch_folder() + "/T.DAT") {
        // The length is given because a plain literal would end at its zero byte.
        DbfTable::create(path,
                         {formats::DbfField{"KEY", 'C', 5}, formats::DbfField{"TEXT", 'C', 4},
                          formats::DbfField{"TAG", 'L', 1}},
                         {{"01001", std::string("a\0b", 3), "F"}, {"01002", "", "T"}});
    }
    std::string path;
};

// The inner block closes the table before the file is opened again, so the second reading shows
// what reached the disk. Values shorter than their field come back filled with blanks, and a zero
// byte does not end them.
TEST_F(Dbf, FieldsKeepEveryByteAndWritesReachTheFile) {
    {
        formats::DbfTable t = DbfTable::open(path, "EX1");
        ASSERT_EQ(t.record_count(), 2);
        EXPECT_EQ(t.get("TEXT"), std::string("a\0b ", 4));
        EXPECT_FALSE(t.get_logical("TAG"));
        t.skip();
        EXPECT_TRUE(t.get_logical("tag")) << "field names in any case";
        t.put("TEXT", std::string("\xff\0", 2));
        t.put_logical("TAG", false);
        t.skip();
        EXPECT_TRUE(t.eof());
    }
    formats::DbfTable again = DbfTable::open(path, "EX1");
    again.go_to(2);
    EXPECT_EQ(again.get("TEXT"), std::string("\xff\0  ", 4));
    EXPECT_FALSE(again.get_logical("TAG"));
    EXPECT_FALSE(again.deleted());
}

// The header's date of last update (year since 1900, month, day) becomes
// today's at the first write, and only a write changes it.
TEST_F(Dbf, FirstWriteStampsTodayAsTheDateOfLastUpdate) {
    std::string bytes = slurp(path);
    bytes.replace(1, 3, "\x50\x01\x01");  // 1980-01-01
    spill(path, bytes);
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        return std::string{static_cast<char>(tm.tm_year), static_cast<char>(tm.tm_mon + 1),
                           static_cast<char>(tm.tm_mday)};
    };
    formats::DbfTable t = DbfTable::open(path, "EX1");
    t.get("TEXT");
    EXPECT_EQ(slurp(path).substr(1, 3), "\x50\x01\x01") << "reading changed the date";
    // Taken before the write and compared again after it, so that a midnight in between does not
    // fail the test.
    const std::string before = today();
    t.put_logical("TAG", true);
    const std::string stamped = slurp(path).substr(1, 3);
    EXPECT_TRUE(stamped == before || stamped == today());
    std::string want = bytes;
    // The sum is 139: the TAG byte of the first record, which is current after opening.
    want[32 + 3 * 32 + 1 + 1 + 5 + 4] = 'T';  // header, deletion mark, KEY, TEXT
    EXPECT_EQ(slurp(path).substr(4), want.substr(4)) << "only the date and the field change";
}

// Opening itself succeeds; the error comes with the first write.
TEST_F(Dbf, ReadOnlyOpeningRefusesWrites) {
    formats::DbfTable t = DbfTable::open(path, "EX1", DbfTable::Access::ReadOnly);
    EXPECT_THROW(t.put_logical("TAG", true), DbfIoError);
}

TEST_F(Dbf, MalformedFilesAreOpenErrorsNotCrashes) {
    const std::string good = slurp(path);
    auto with = [&](std::size_t at, char byte) {
        std::string b = good;
        b[at] = byte;
        return b;
    };
    // Each case breaks one thing in a good file. A count of 9 would need 129 + 9 * 11 = 228 bytes,
    // more than two records fill; a record length of 9 contradicts the 11 its fields add up to;
    // cutting 8 bytes reaches into the last record.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"too short", good.substr(0, 20)},
        {"version byte", with(0, 0x30)},
        {"header length past the end", with(9, 0x7f)},
        {"record length", with(10, 9)},
        {"records cut short", good.substr(0, good.size() - 8)},
        {"no field terminator", with(32 * 4, ' ')},
        {"field type", with(32 + 11, 'X')},
        {"record count too high", with(4, 9)},
    };
    for (const auto& [name, bytes] : cases) {
        spill(path, bytes);
        EXPECT_THROW(DbfTable::open(path, "EX1"), DbfOpenError) << name;
    }
    EXPECT_THROW(DbfTable::open(path + ".missing", "EX1"), DbfOpenError);
}

TEST_F(Dbf, WritesShowInTheOpenTableAtOnce) {
    formats::DbfTable t = DbfTable::open(path, "EX1");
    t.put("TEXT", "new");
    t.put_logical("TAG", true);
    EXPECT_EQ(t.get("TEXT"), "new ");
    EXPECT_TRUE(t.get_logical("TAG"));
}

// Another program cutting the file short while the game has it open.
TEST(DbfCutShort, ReadsPastTheNewEndFailAsIoErrorsNotCrashes) {
    const std::string folder = testing::scratch_folder();
    std::vector<std::vector<std::string>> records;
    // A record takes 1 + 5 + 200 = 206 bytes after a 97-byte header, so 4096 bytes still hold the
    // first 19 whole. Record 2 survives the cut, while record 200, at offset 41091, is gone.
    for (int i = 0; i < 200; ++i) records.push_back({std::to_string(10000 + i), "text"});
    const std::vector<formats::DbfField> fields = {formats::DbfField{"KEY", 'C', 5},
                                                   formats::DbfField{"TEXT", 'C', 200}};
    DbfTable::create(folder + "/CUT.DAT", fields, records);
    DbfTable::create(folder + "/KEPT.DAT", fields, records);
    formats::DbfTable cut = DbfTable::open(folder + "/CUT.DAT", "EX1");
    formats::DbfTable kept =
        DbfTable::open(folder + "/KEPT.DAT", "EX2", DbfTable::Access::ReadOnly);

    ASSERT_EQ(::truncate((folder + "/CUT.DAT").c_str(), 4096), 0);
    cut.go_to(2);
    EXPECT_EQ(cut.get("KEY"), "10001") << "what the file still holds reads as before";
    cut.go_to(200);
    EXPECT_THROW(cut.get("TEXT"), DbfIoError);
    // Record 1 is still in the file, so this error can only come from the failed read before it.
    cut.go_to(1);
    EXPECT_THROW(cut.deleted(), DbfIoError) << "the table stays failed";
    kept.go_to(200);
    EXPECT_EQ(kept.get("KEY"), "10199") << "other tables are not affected";
}

}  // namespace
}  // namespace qx::formats
