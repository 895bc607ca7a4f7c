/*
 * Exercises DbfTable on a real file in a scratch folder. The fixture writes a two-record table,
 * and each test opens it, moves through its records or damages its bytes, and checks what open,
 * get and put make of it.
 */
#include "platform/dbf.h"

#include <gtest/gtest.h>

#include <fstream>

#include "helpers.h"

namespace qx::platform {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class Dbf : public ::testing::Test {
  protected:
    // Record 1 carries a NUL inside its text, so the length 3 is given explicitly; a plain literal
    // would end at the NUL. Record 2 has an empty text.
    Dbf() : path(testing::scratch_folder() + "/T.DAT") {
        DbfTable::create(
            path, {DbfField{"KEY", 'C', 5}, DbfField{"TEXT", 'C', 4}, DbfField{"TAG", 'L', 1}},
            {{"01001", std::string("a\0b", 3), "F"}, {"01002", "", "T"}});
    }
    std::string path;
};

TEST_F(Dbf, FieldsKeepEveryByteAndWritesReachTheFile) {
    {
        DbfTable t = DbfTable::open(path, "EX1");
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
    // The first table is gone by the end of its block, so these reads show what reached the file,
    // with the two bytes padded to the field's four.
    DbfTable again = DbfTable::open(path, "EX1");
    again.go_to(2);
    EXPECT_EQ(again.get("TEXT"), std::string("\xff\0  ", 4));
    EXPECT_FALSE(again.get_logical("TAG"));
    EXPECT_FALSE(again.deleted());
}

TEST_F(Dbf, ReadOnlyOpeningRefusesWrites) {
    DbfTable t = DbfTable::open(path, "EX1", DbfTable::Access::ReadOnly);
    EXPECT_THROW(t.put_logical("TAG", true), DbfIoError);
}

TEST_F(Dbf, MalformedFilesAreOpenErrorsNotCrashes) {
    const std::string good = read_file(path);
    auto with = [&](std::size_t at, char byte) {
        std::string b = good;
        b[at] = byte;
        return b;
    };
    // A record takes 1 + 5 + 4 + 1 = 11 bytes, so a length of 9 contradicts the fields. Three
    // 32-byte descriptors follow the 32-byte header, which puts the terminator at 32 * 4.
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
        write_file(path, bytes);
        EXPECT_THROW(DbfTable::open(path, "EX1"), DbfOpenError) << name;
    }
    EXPECT_THROW(DbfTable::open(path + ".missing", "EX1"), DbfOpenError);
}

}  // namespace
}  // namespace qx::platform
