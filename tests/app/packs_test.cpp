/*
 * Plants small pack folders in a scratch folder and compares the complete listing made from them,
 * then checks which words may name a pack.
 */
#include "app/packs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "helpers.h"

namespace qx::app {
namespace {

namespace fs = std::filesystem;

// A table file whose header gives `records` records: all --packs reads.
void plant_pack(const std::string& packs, const std::string& name, int records,
                const std::string& about) {
    fs::create_directories(packs + "/" + name);
    std::string header(32, '\0');
    header[0] = 3;
    // The record count is stored low byte first: 500 is 0x1F4, so byte 4 holds 0xF4 and byte 5
    // holds 1. Two bytes are filled, which limits `records` to 65535.
    header[4] = static_cast<char>(records & 0xFF);
    header[5] = static_cast<char>(records >> 8);
    std::ofstream(packs + "/" + name + "/QRX1.DAT", std::ios::binary) << header;
    if (!about.empty()) std::ofstream(packs + "/" + name + "/description") << about;
}

// The packs are planted out of order, so the listing cannot pass by keeping the order of creation.
// Upper has a table and is still left out for its name; zebra's line shows that a comment is
// skipped and CR LF dropped.
TEST(Packs, TheDefaultFirstThenByNameWithTheirSizesAndLines) {
    const std::string packs = testing::scratch_folder();
    plant_pack(packs, "zebra", 15, "# a comment first\r\nTiny one\r\n");
    plant_pack(packs, kDefaultPack, 500, "The first set\n");
    plant_pack(packs, "challenge", 500, "");
    fs::create_directories(packs + "/no-table");  // no QRX1.DAT: no pack
    fs::create_directories(packs + "/Upper");     // not a pack name
    plant_pack(packs, "Upper", 5, "");
    EXPECT_EQ(packs_listing(packs_in(packs)),
              "Question packs (play one with quorix --pack NAME):\n"
              "  classic    500 questions, played when no pack is named\n"
              "             The first set\n"
              "  challenge  500 questions\n"
              "  zebra      15 questions\n"
              "             Tiny one\n");
    // A folder that does not exist counts as one without packs, not as an error.
    EXPECT_EQ(packs_listing(packs_in(packs + "/none-here")), "No question packs are installed.\n");
}

// A name with a slash or dots could lead out of the packs folder, and one with a leading dash
// would look like an option.
TEST(Packs, NamesAreLowerCaseWordsNeverPaths) {
    for (const char* good : {"classic", "challenge", "pack-2"}) EXPECT_TRUE(is_pack_name(good));
    for (const char* bad : {"", "..", ".", "../x", "a/b", "-x", "Classic", "x y"})
        EXPECT_FALSE(is_pack_name(bad)) << bad;
}

}  // namespace
}  // namespace qx::app
