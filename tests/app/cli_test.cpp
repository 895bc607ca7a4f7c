/*
 * Checks how the words of the command line are read, where the game then plays, and what the help
 * and version texts say. Rows of words go through parse_options, and the action, window flag, pack
 * and left-over words are compared with the expected ones. The choice of folder is tested with a
 * set of made-up file names in place of the disk. The fixtures hold no state, so the rows do not
 * depend on one another.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "build_config.h"

namespace qx {
namespace {

using Action = Options::Action;
using Words = std::vector<std::string>;

// The rows fill this by position, so the order of the fields matters. `unknown` is the offending
// word exactly as typed, and `game` the words left over for the game, in their order and case.
struct OptionCase {
    Words words;
    Action action;
    bool window;
    std::string unknown;
    Words game;
};

class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, ActionWindowAndTheGamesOwnWords) {
    const OptionCase& c = GetParam();
    const Options o = parse_options(c.words);
    EXPECT_EQ(o.action, c.action);
    EXPECT_EQ(o.window, c.window);
    EXPECT_EQ(o.unknown, c.unknown);
    EXPECT_EQ(o.game, c.game);
}

// Options are matched whole and by case, so -H and -hV are unknown although -h and -V exist.
// --window settles no action: it may stand before or after the game's words and leaves Play. A
// word ahead of the deciding option is still handed on, as B is before -V.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionsTest,
    ::testing::Values(OptionCase{{}, Action::Play, false, "", {}},
                      OptionCase{{"B", "MONO"}, Action::Play, false, "", {"B", "MONO"}},
                      // No location begins with a dash: every such word is an
                      // option, the short ones as GNU programs spell them.
                      OptionCase{{"-h"}, Action::Help, false, "", {}},
                      OptionCase{{"-?"}, Action::Help, false, "", {}},
                      OptionCase{{"B", "-V"}, Action::Version, false, "", {"B"}},
                      OptionCase{{"-x", "-h"}, Action::Unknown, false, "-x", {}},
                      OptionCase{{"-"}, Action::Unknown, false, "-", {}},
                      OptionCase{{"-H"}, Action::Unknown, false, "-H", {}},
                      OptionCase{{"-hV"}, Action::Unknown, false, "-hV", {}},
                      OptionCase{{"--window", "mono"}, Action::Play, true, "", {"mono"}},
                      OptionCase{{"mono", "--window"}, Action::Play, true, "", {"mono"}},
                      OptionCase{{"--help"}, Action::Help, false, "", {}},
                      OptionCase{{"B", "--version"}, Action::Version, false, "", {"B"}},
                      // The first of them decides, as with GNU programs.
                      OptionCase{{"--version", "--help"}, Action::Version, false, "", {}},
                      OptionCase{{"--help", "--bogus"}, Action::Help, false, "", {}},
                      OptionCase{{"--bogus", "--help"}, Action::Unknown, false, "--bogus", {}},
                      // Near misses are unknown, not abbreviations or arguments.
                      OptionCase{{"--hel"}, Action::Unknown, false, "--hel", {}},
                      OptionCase{{"--help=all"}, Action::Unknown, false, "--help=all", {}},
                      OptionCase{{"--HELP"}, Action::Unknown, false, "--HELP", {}},
                      OptionCase{{"--"}, Action::Unknown, false, "--", {}}));

// The pack is kept as typed, path or name. An error met first stands: --bogus before a bare --pack
// gives Unknown, not NoValue. --packs is a word of its own, not --pack with something after it.
TEST(PackOption, TakesTheNextWordOrItsOwnAndTheLastWins) {
    const struct {
        Words words;
        Action action;
        std::string pack;
        Words game;
    } cases[] = {
        {{"--pack", "challenge"}, Action::Play, "challenge", {}},
        {{"--pack=challenge", "MONO"}, Action::Play, "challenge", {"MONO"}},
        {{"--pack", "a", "--pack", "../mine"}, Action::Play, "../mine", {}},
        // The word after --pack is its own even when it looks like an option.
        {{"--pack", "--help"}, Action::Play, "--help", {}},
        // Without its word it says so, not that it is unknown; an empty word
        // is no word, and is not taken for a location either.
        {{"--pack"}, Action::NoValue, "", {}},
        {{"--pack="}, Action::NoValue, "", {}},
        {{"--pack", "", "B"}, Action::NoValue, "", {"B"}},
        {{"--bogus", "--pack"}, Action::Unknown, "", {}},
        {{"--packs", "--help"}, Action::Packs, "", {}},
    };
    // The label takes the first word, so a row here needs at least one.
    for (const auto& c : cases) {
        const Options o = parse_options(c.words);
        EXPECT_EQ(o.action, c.action) << c.words.front();
        EXPECT_EQ(o.pack, c.pack) << c.words.front();
        EXPECT_EQ(o.game, c.game) << c.words.front();
    }
}

// A location is put directly in front of QRX1.DAT with no separator added: MONO asks for
// MONOQRX1.DAT, and a folder has to bring its own slash.
struct FolderCase {
    Words words;
    std::set<std::string> tables;  // the names that exist
    bool player_folder;
};

class PlayerFolderTest : public ::testing::TestWithParam<FolderCase> {};

// The lambda answers whether a table exists from the row's set, so the result does not depend on
// the folder the test runs in.
TEST_P(PlayerFolderTest, OnlyWithoutATableHereAndWithoutALocation) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(plays_in_player_folder(
                  c.words, [&](const std::string& name) { return c.tables.count(name) > 0; }),
              c.player_folder);
}

// B and MON count as locations and rule out the player's folder even though no table exists there,
// while MONO and monochrome do not. With no words at all, a QRX1.DAT in the current folder is
// enough to rule it out.
INSTANTIATE_TEST_SUITE_P(
    Words, PlayerFolderTest,
    ::testing::Values(FolderCase{{}, {}, true}, FolderCase{{}, {"QRX1.DAT"}, false},
                      FolderCase{{"MONO"}, {}, true}, FolderCase{{"monochrome"}, {}, true},
                      // A MONO word that does name a folder with a table keeps its meaning.
                      FolderCase{{"MONO"}, {"MONOQRX1.DAT"}, false}, FolderCase{{"B"}, {}, false},
                      FolderCase{{"../tables/"}, {}, false}, FolderCase{{"MON"}, {}, false},
                      FolderCase{{"B", "MONO"}, {}, false},
                      // Two long words give no location: as with none.
                      FolderCase{{"mono", "colour"}, {}, true},
                      FolderCase{{"MONO", "B"}, {"QRX1.DAT"}, false}));

TEST(OptionTexts, HelpNamesEveryOptionAndEndsWithTheHomeAddress) {
    const std::string help = usage_text();
    for (const char* option : {"-h, --help", "-V, --version", "--window", "MONO", "LOCATION", "F1",
                               ".local/share/quorix", "man quorix"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    const std::string home = build::kHomeUrl;
    // The expected ending follows the build's setting: without a home address the text closes with
    // the manual line instead.
    const std::string last =
        home.empty() ? "Manual: man quorix.\n" : "Home page and bug reports: " + home + "\n";
    // This must stop the test, since the unsigned subtraction below would wrap for a shorter help
    // text and substr would throw.
    ASSERT_GE(help.size(), last.size());
    EXPECT_EQ(help.substr(help.size() - last.size()), last);
    EXPECT_EQ(help.find("issue tracker"), std::string::npos);
}

TEST(OptionTexts, VersionIsTheLastWordOfTheFirstLineAndTheBuildFollows) {
    const std::string text = version_text();
    EXPECT_EQ(text.substr(0, text.find('\n')), "quorix 1.23");
    // Only the fixed start of the second line is compared. Without a line end, npos + 1 is 0 and
    // the text's own first six characters, "quorix", fail the comparison.
    EXPECT_EQ(text.substr(text.find('\n') + 1, 6), "build ");
}

}  // namespace
}  // namespace qx
