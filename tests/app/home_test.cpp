/*
 * Checks where the player's folder lies, how it is made, and when the table copied into it is
 * replaced. The fixture lays out a scratch tree with an installed table one hour old and the path
 * of a folder that does not exist yet. The tests then run prepare_player_folder once or more,
 * changing contents and file times in between, and compare what is on disk. The times matter as
 * much as the contents, because they decide whether a copy is renewed.
 */
#include "app/home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "helpers.h"
#include "platform/files.h"

namespace qx::app {
using platform::Files;
namespace {

using qx::testing::slurp;
using qx::testing::spill;

namespace fs = std::filesystem;

// The folder has to exist before the table can be copied into it, so the order is fixed.
void prepare_player_folder(const fs::path& folder, const fs::path& table) {
    make_player_folder(folder);
    renew_table_copy(folder, table);
}

// Sets the file's modification time `seconds` from now.
void age(const fs::path& p, int seconds) {
    // The file clock's own now() is used, as its epoch need not be that of the system clock.
    // Negative seconds lie in the past: -3600 is an hour ago.
    fs::last_write_time(p, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

// A null pointer stands for a variable that is not set, an empty string for one set to nothing. An
// unusable `xdg` falls back to `home`.
struct FolderCase {
    const char* xdg;
    const char* home;
    const char* folder;
};

class PlayerFolderName : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PlayerFolderName, FromXdgDataHomeElseHome) {
    EXPECT_EQ(player_folder(GetParam().xdg, GetParam().home), GetParam().folder);
}

// A slash at the end of the home folder is not doubled, and a home of "/" gives a path directly
// below the root.
INSTANTIATE_TEST_SUITE_P(
    Environment, PlayerFolderName,
    ::testing::Values(FolderCase{"/data", "/home/ann", "/data/quorix"},
                      FolderCase{nullptr, "/home/ann", "/home/ann/.local/share/quorix"},
                      FolderCase{"", "/home/ann/", "/home/ann/.local/share/quorix"},
                      // A relative XDG_DATA_HOME is to be ignored.
                      FolderCase{"data", "/home/ann", "/home/ann/.local/share/quorix"},
                      FolderCase{nullptr, "/", "/.local/share/quorix"}));

// With neither variable absolute there is nothing to build on, and a relative result would depend
// on the current folder.
TEST(PlayerFolderName, RelativeHomeIsAnError) {
    EXPECT_THROW(player_folder(nullptr, "home/ann"), HomeError);
}

class PlayerFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root = qx::testing::scratch_folder();
        fs::create_directories(root / "usr");
        installed = root / "usr" / "QRX1.DAT";
        spill(installed, "table one");
        age(installed, -3600);
        // Only a path so far: neither it nor "home" is made here, so a test can watch the parents
        // being created or put a file in their place.
        folder = root / "home" / ".local" / "share" / "quorix";
    }
    fs::path root, installed, folder;
};

TEST_F(PlayerFolder, FirstUseMakesPrivateFoldersAndCopiesTheTable) {
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table one");
    // A parent made on the way must be as private as the folder itself; the mask leaves only the
    // permission bits to compare.
    for (const fs::path& made : {root / "home" / ".local", folder}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

TEST_F(PlayerFolder, CopyIsRenewedOnlyWhenTheInstalledTableIsNewer) {
    prepare_player_folder(folder, installed);
    spill(folder / "QRX1.MEM", "settings");
    spill(folder / "ERROR.LOG", "log");
    // A game marks its questions in the copy: the copy is newer than the
    // installed table, and not renewed.
    spill(folder / "QRX1.DAT", "table one, marked");
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table one, marked");

    // A newer table installed, though built before the game last played.
    spill(installed, "table two");
    // Half an hour old is newer than the table first copied (one hour) but older than the marked
    // copy written just now. Comparing with the copy's time alone would therefore miss the new
    // table.
    age(installed, -1800);
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table two");
    EXPECT_EQ(slurp(folder / "QRX1.MEM"), "settings");
    EXPECT_EQ(slurp(folder / "ERROR.LOG"), "log");
}

// No copy was made here before, so the file times decide: a table written now beats the installed
// one of an hour ago, while one set back two hours loses to it.
TEST_F(PlayerFolder, TableOfThePlayersOwnIsKeptUnlessOlder) {
    fs::create_directories(folder);
    spill(folder / "QRX1.DAT", "my own questions");
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "my own questions");
    age(folder / "QRX1.DAT", -7200);
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table one");
}

// Writing through the link would overwrite a file outside the folder. The link itself has to give
// way to a regular file.
TEST_F(PlayerFolder, LinkInPlaceOfTheCopyIsReplacedNotWrittenThrough) {
    fs::create_directories(folder);
    const fs::path elsewhere = root / "elsewhere";
    spill(elsewhere, "not the game's");
    fs::create_symlink(elsewhere, folder / "QRX1.DAT");
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(elsewhere), "not the game's");
    EXPECT_FALSE(fs::is_symlink(folder / "QRX1.DAT"));
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table one");
}

TEST_F(PlayerFolder, CopyCutShortByAKilledRunDoesNotStopTheNext) {
    fs::create_directories(folder);
    spill(folder / Files::temporary_name("QRX1.DAT"), "table o");
    spill(folder / Files::temporary_name(".QRX1.DAT.source"), "");
    prepare_player_folder(folder, installed);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table one");
    // Both leftovers must be gone too, since each would add to the count of two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "the table and its stamp, no leftovers";
}

TEST_F(PlayerFolder, InstalledTableReachedThroughALinkIsCopied) {
    const fs::path link = root / "usr" / "link.DAT";
    fs::create_symlink(installed, link);
    prepare_player_folder(folder, link);
    EXPECT_EQ(slurp(folder / "QRX1.DAT"), "table one");
}

// First a file stands where a parent folder is needed, then one where the folder itself belongs.
// The message has to name the whole folder wanted, not just the part that is in the way.
TEST_F(PlayerFolder, FolderThatCannotBeMadeIsOneLineNamingIt) {
    spill(root / "home", "a file where a folder should be");
    try {
        prepare_player_folder(folder, installed);
        FAIL() << "no error";
    } catch (const HomeError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(folder.string()), std::string::npos) << what;
        EXPECT_NE(what.find("Not a directory"), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
    // The file has to go first, or the parents of the second case could not be made.
    fs::remove(root / "home");
    fs::create_directories(folder.parent_path());
    spill(folder, "a file named like the folder");
    EXPECT_THROW(prepare_player_folder(folder, installed), HomeError);
}

TEST_F(PlayerFolder, ProgramWithoutAnInstalledTableBesideItHasNone) {
    EXPECT_EQ(installed_table("../no/such/folder"), "");
}

}  // namespace
}  // namespace qx::app
