// Long games and floods of keys on the headless backend.
#include <gtest/gtest.h>

#include <array>

#include "formats/dbf.h"
#include "game/bot.h"
#include "game/run.h"
#include "game/settings.h"
#include "helpers.h"
#include "questions/turn.h"

namespace qx {
namespace {

namespace key = platform::key;
using testing::Asked;
using testing::Bot;

// Plays whole runs with the bot over a table of fill-in questions. The members build on one
// another in the order they are declared: io needs dir, g needs io, and bot needs both.
class Soak : public ::testing::Test {
  protected:
    Soak() : dir(testing::scratch_folder()), io(dir), g(io.platform()), bot(io, g) {
        testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank());
        SavedSettings s;
        s.random_state = 0.987654321;
        io.files.replace("QRX1.MEM", encode_settings(s));
    }
    // Counts the marked records by walking the whole table, which leaves it at its end. The table
    // must be open, so this is called from within a run.
    int tagged() {
        int n = 0;
        for (g.questions.table->go_top(); !g.questions.table->eof(); g.questions.table->skip())
            n += g.questions.table->get_logical("TAG");
        return n;
    }
    std::string dir;
    platform::Headless io;
    GameState g;
    Bot bot;
};

TEST_F(Soak, FourPlayersThreeWholeGames) {
    bot.players = 4;
    bot.names = {"ANN", "BOB", "CY", "DI"};
    // Mixes right and wrong answers in a fixed pattern: for a key ending in '1' (code 49), player
    // 1 gives 50 % 3 = 2 and is right, player 2 gives 51 % 3 = 0 and is wrong.
    bot.right = [](const Asked& a) { return (a.player + a.key.back()) % 3 != 0; };
    std::vector<std::size_t> game_ends;             // index into asked
    std::vector<std::array<int, 4>> totals, tries;  // as the game ended
    std::vector<int> tags_at_start;
    bool first_pick = true;
    auto plan = bot.at_picker;
    bot.at_picker = [&](Bot& b) {
        // Sampled once a game, at its first picker; the end of a game sets the flag again.
        if (first_pick) tags_at_start.push_back(tagged());
        first_pick = false;
        return plan(b);
    };
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        // The prompt may still be showing at a later read, so a game counts as ended only if
        // questions were asked since the last end. With game_ends at {200} and 200 asked, a second
        // look adds nothing.
        if (bot.shows(9, "PLAY AGAIN (Y/N)?") && game_ends.size() < bot.asked.size() + 1 &&
            (game_ends.empty() || game_ends.back() != bot.asked.size())) {
            game_ends.push_back(bot.asked.size());
            std::array<int, 4> t{}, n{};
            for (int p = 1; p <= 4; ++p) {
                t[static_cast<std::size_t>(p - 1)] = g.players.points[Players::total(p)];
                n[static_cast<std::size_t>(p - 1)] = g.players.tries[Players::total(p)];
            }
            totals.push_back(t);
            tries.push_back(n);
            // Set before old() hands the read to the bot, which needs the answer by then: Y after
            // games one and two, N after the third.
            bot.play_again = game_ends.size() < 3 ? 'Y' : 'N';
            first_pick = true;
        }
        old();
    };
    EXPECT_EQ(run(g, {}), 0);
    ASSERT_EQ(game_ends.size(), 3u);
    EXPECT_EQ(bot.games_over, 3);
    std::size_t begin = 0;
    for (std::size_t game = 0; game < 3; ++game) {
        const std::size_t end = game_ends[game];
        EXPECT_EQ(end - begin, 200u) << "game " << game;
        std::array<int, 4> expected{};
        for (std::size_t i = begin; i < end; ++i) {
            const Asked& a = bot.asked[i];
            EXPECT_EQ(a.player, static_cast<int>((i - begin) % 4) + 1) << "one question a turn";
            // A right answer earns 1 point, or 3 with the bonus.
            if (a.right) expected[static_cast<std::size_t>(a.player - 1)] += 1 + (a.bonus ? 2 : 0);
        }
        EXPECT_EQ(totals[game], expected) << "game " << game;
        EXPECT_EQ(tries[game], (std::array<int, 4>{50, 50, 50, 50}));
        begin = end;
    }
    EXPECT_EQ(tags_at_start, (std::vector<int>{0, 0, 0})) << "every mark cleared by each sign-in";
}

TEST_F(Soak, FloodsOfKeysAreAbsorbed) {
    constexpr int kFlood = 10000;
    bool names_flooded = false, countdown_flooded = false, picker_flooded = false;
    bool pulldown_flooded = false;
    // Name entry: the field takes 15, the level prompt one, the rest go to
    // the picker, which empties the buffer after every key that picks nothing.
    auto signin = [&] {
        // The flag is set before typing, so the prompt's later reads add no second flood.
        if (!names_flooded && bot.shows(8, "PLEASE SIGN IN:")) {
            names_flooded = true;
            for (int i = 0; i < kFlood; ++i) io.input.type_at(io.clock.monotonic_ms(), 'x');
        }
    };
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        signin();
        // The bot types nothing while flood keys are waiting, or its own keys would queue up
        // behind them.
        if (names_flooded && io.input.pending() > 0) return;  // let the flood run out
        old();
    };
    bot.at_picker = [&](Bot& b) -> std::vector<int> {
        // The picker goes through four stages: a flood of arrows, a flood inside the menu, one
        // real pick, and Esc once player 1 has a try. An empty list adds no keys of the bot's own.
        if (!picker_flooded) {
            picker_flooded = true;
            for (int i = 0; i < kFlood; ++i) io.input.type(i % 2 ? key::Right : key::Up);
            return {};
        }
        if (!pulldown_flooded) {
            // The Options menu: moves, the sound switch, help, a neighbour, then Esc.
            pulldown_flooded = true;
            io.input.type(key::AltO);
            for (int i = 0; i < kFlood; ++i) io.input.type(i % 3 ? key::Down : key::Up);
            io.input.type(key::Esc);
            return {};
        }
        if (g.players.tries[Players::total(1)] > 0) return {key::Esc};
        return b.pick(1);
    };
    bot.at_countdown = [&](Bot&) {
        countdown_flooded = true;
        for (int i = 0; i < kFlood; ++i) io.input.type('a' + i % 26);
        io.input.type(key::Enter);
        return false;
    };
    bot.after_result = key::Esc;
    bot.drop_out = 'Y';
    EXPECT_EQ(run(g, {}), 0);
    // Without this the checks below could pass though a flood was never sent.
    EXPECT_TRUE(names_flooded && picker_flooded && countdown_flooded && pulldown_flooded);
    EXPECT_EQ(g.bar.pulldowns_open(), 0);
    // Typed as 10000 small x's: the name is cut at 15 and kept in capitals.
    EXPECT_EQ(g.players.names[1], std::string(15, 'X'));
    EXPECT_EQ(g.texts[slot::kTypedAnswer].size(), static_cast<std::size_t>(kFlood)) << "kept whole";
    EXPECT_EQ(g.players.tries[1], 1);
}

}  // namespace
}  // namespace qx
