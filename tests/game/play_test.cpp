// Whole games on the headless backend, played by the Bot.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>

#include "game/bot.h"
#include "game/control.h"
#include "game/run.h"
#include "game/settings.h"
#include "game/signin.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "questions/random.h"
#include "questions/tunes.h"
#include "questions/turn.h"
#include "support/display.h"

namespace qx {
namespace {

namespace key = platform::key;
using testing::Asked;
using testing::Bot;

class Play : public ::testing::Test {
  protected:
    Play() : dir(testing::scratch_folder()), io(dir), g(io.platform()), bot(io, g) {
        testing::write_known_table(dir + "/QRX1.DAT", testing::fill_in_bank());
    }
    // Saved settings for the run: the random state and the sound switch.
    void settings(double zs, bool sound = true) {
        SavedSettings s;
        s.random_state = zs;
        s.sound_on = sound;
        io.files.replace("QRX1.MEM", encode_settings(s));
    }
    int play() { return run(g, {}); }

    std::string dir;
    platform::Headless io;
    GameState g;
    Bot bot;
};

// The first state after 0: random_number gives 70, 29, 12.
constexpr double kFirstState = 0.987654321;

// A state whose first random_number(100) makes an Extra-Points question.
double bonus_state() {
    for (int k = 1; k < 100000; ++k) {
        double zs = k / 100003.0;
        double copy = zs;
        if (random_number(copy, 100) < 5) return zs;
    }
    return 0;
}

TEST_F(Play, WholeOnePlayerGameOverAllTopics) {
    settings(kFirstState);
    bot.level = '2';
    int n = 0;
    bot.right = [&](const Asked&) { return ++n % 3 != 0; };
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(bot.asked.size(), 50u);
    EXPECT_EQ(bot.games_over, 1);
    std::map<int, int> expected;  // topic -> points
    std::set<std::string> keys;
    for (const Asked& a : bot.asked) {
        if (a.right) expected[a.topic] += 2 + (a.bonus ? 2 : 0);
        EXPECT_TRUE(keys.insert(a.key).second) << a.key << " asked twice";
        EXPECT_EQ(a.key.substr(0, 2), "0" + std::to_string(a.topic));
    }
    // The final scoreboard has turned the attempts into the points they
    // could have earned: 2 a question at this level.
    int total = 0;
    for (int t = 1; t <= 5; ++t) {
        EXPECT_EQ(g.players.tries[t], 10 * 2) << t;
        EXPECT_EQ(g.players.points[t], expected[t]) << t;
        total += expected[t];
    }
    EXPECT_EQ(g.players.tries[Players::total(1)], 50 * 2);
    EXPECT_EQ(g.players.points[Players::total(1)], total);
    EXPECT_EQ(g.players.topics_done[1], 5);
    EXPECT_EQ(bot.seen.back(), "play again");
}

TEST_F(Play, TwoPlayersTakeTurnsAndTheControlCentreNamesTheNext) {
    settings(kFirstState);
    bot.players = 2;
    bot.names = {"ann", "  Bob  "};
    bot.right = [](const Asked& a) { return a.player == 1; };
    int picks = 0;
    std::vector<std::string> shown_names;
    bot.at_picker = [&](Bot& b) -> std::vector<int> {
        shown_names.push_back(b.row(6).substr(30, 20));
        if (++picks > 4) return {key::Esc};
        return b.pick(picks);
    };
    bot.drop_out = 'Y';
    bot.see_scores = 'N';
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(g.players.names[1], "ANN");
    EXPECT_EQ(g.players.names[2], "BOB");
    EXPECT_EQ(g.players.names[3], std::string(15, ' '));
    ASSERT_EQ(bot.asked.size(), 4u);
    EXPECT_EQ(bot.asked[0].player, 1);
    EXPECT_EQ(bot.asked[1].player, 2);
    EXPECT_EQ(bot.asked[2].player, 1);
    ASSERT_EQ(shown_names.size(), 5u);
    for (std::size_t i = 0; i < shown_names.size(); ++i)
        EXPECT_NE(shown_names[i].find(i % 2 == 0 ? "ANN" : "BOB"), std::string::npos) << i;
    EXPECT_EQ(g.players.points[Players::total(1)], 2);
    EXPECT_EQ(g.players.points[Players::total(2)], 0);
    EXPECT_EQ(g.players.tries[Players::total(2)], 2);
    const std::vector<std::string> end(bot.seen.end() - 3, bot.seen.end());
    EXPECT_EQ(end, (std::vector<std::string>{"picker", "drop out", "see scores"}));
}

// The draw order holds with sound on and off: the tune's draw is made either way.
class DrawOrder : public Play, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawOrder, FirstQuestionAndTune) {
    const bool sound = GetParam();
    settings(kFirstState, sound);
    bot.one_question(1);
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(bot.asked.size(), 1u);
    EXPECT_FALSE(bot.asked[0].bonus) << "RNUM(100) gave 70";
    EXPECT_EQ(bot.asked[0].key, "01029");
    std::vector<platform::Note> nice(tune_nice().begin(), tune_nice().end());
    std::vector<platform::Note> lose(tune_lose().begin(), tune_lose().end());
    std::vector<platform::Note> expected;
    if (sound) {
        expected = nice;                                            // random_number(100) gave 12
        expected.insert(expected.end(), lose.begin(), lose.end());  // the drop-out's
    }
    EXPECT_EQ(io.speaker.notes, expected);
    double zs = kFirstState;
    for (int i = 0; i < 3; ++i) random_number(zs, 100);
    SavedSettings saved;
    decode_settings(qx::testing::read_or(io.files, "QRX1.MEM", ""), saved);
    EXPECT_EQ(saved.random_state, zs);
}

INSTANTIATE_TEST_SUITE_P(Sound, DrawOrder, ::testing::Values(true, false));

TEST_F(Play, CountdownAtItsBoundaries) {
    settings(kFirstState);
    std::vector<std::pair<std::int64_t, std::string>> shown;
    std::int64_t start = -1;
    bot.at_countdown = [&](Bot&) {
        start = io.clock.monotonic_ms();
        for (std::int64_t at : {500, 510, 29510}) io.input.type_at(start + at, '{');
        for (char c : std::string("A01029")) io.input.type_at(start + 29999, c);
        return false;
    };
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        old();
        if (start >= 0 && bot.shows(17, "seconds to answer."))
            shown.push_back({io.clock.monotonic_ms() - start, bot.row(17).substr(35, 2)});
    };
    bot.one_question(1);
    play();
    std::map<std::int64_t, std::string> at(shown.begin(), shown.end());
    EXPECT_EQ(at[0], "30");
    EXPECT_EQ(at[500], "30");
    EXPECT_EQ(at[510], "29");
    EXPECT_EQ(at[29510], " 0");
    EXPECT_EQ(at.rbegin()->first, 29999) << "no read after the deadline";
    EXPECT_EQ(g.players.points[1], 1) << "typed before the deadline, judged at it";
    // Between keys the input sleeps until the seconds shown change: one read a second.
    EXPECT_LT(shown.size(), 50u);
}

TEST_F(Play, TimeOutJudgesWhatWasTyped) {
    settings(kFirstState);
    bot.at_countdown = [&](Bot&) { return false; };
    bot.one_question(1);
    play();
    EXPECT_EQ(g.players.tries[1], 1);
    EXPECT_EQ(g.players.points[1], 0);
    EXPECT_EQ(std::count(bot.seen.begin(), bot.seen.end(), "wrong"), 1);
}

// The typed answer has no length of its own: blanks before it, however
// many a player could type, are dropped before judging.
class LeadingBlanks : public Play, public ::testing::WithParamInterface<int> {};

TEST_P(LeadingBlanks, AreDroppedBeforeJudging) {
    settings(kFirstState);
    bot.at_countdown = [&](Bot& b) {
        for (int i = 0; i < GetParam(); ++i) io.input.type(' ');
        io.type("a" + b.asked.back().key);
        io.input.type(key::Enter);
        return false;
    };
    bot.one_question(1);
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(bot.asked.size(), 1u);
    EXPECT_EQ(g.players.points[1], 1);
    EXPECT_EQ(g.texts[slot::kTypedAnswer], "A" + bot.asked[0].key);
}

INSTANTIATE_TEST_SUITE_P(Counts, LeadingBlanks, ::testing::Values(1024, 200000));

// A flood of keys stops at the bound: what comes beyond it is not kept.
TEST_F(Play, AFloodOfKeysStopsAtTheBound) {
    settings(kFirstState);
    std::size_t typed = 0;
    bool flooding = false;
    bot.at_countdown = [&](Bot&) {
        flooding = true;  // the hook below types, a key at each read
        return false;
    };
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        if (!flooding) old();
        if (!flooding || io.input.pending() > 0) return;
        if (typed++ < kMaxTyped + 100) {
            io.input.type('b');
        } else {
            io.input.type(key::Enter);
            flooding = false;
        }
    };
    bot.one_question(1);
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(g.texts[slot::kTypedAnswer], std::string(kMaxTyped, 'B'));
}

// One row of the scoring table. The level is the key pressed at the level question, not a number:
// '9' scores like '1'. A bonus question adds 2 points, so '1' gives 3 and '3' gives 5.
struct Points {
    int level;
    bool bonus;
    int points;
};

class PointsByLevel : public Play, public ::testing::WithParamInterface<Points> {};

TEST_P(PointsByLevel, RightAnswer) {
    settings(GetParam().bonus ? bonus_state() : kFirstState);
    bot.level = GetParam().level;
    bot.one_question(3);
    play();
    ASSERT_EQ(bot.asked.size(), 1u);
    EXPECT_EQ(bot.asked[0].bonus, GetParam().bonus);
    EXPECT_EQ(g.players.points[3], GetParam().points);
    EXPECT_EQ(g.players.points[Players::total(1)], GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(Table, PointsByLevel,
                         ::testing::Values(Points{'1', false, 1}, Points{'2', false, 2},
                                           Points{'3', false, 3}, Points{'9', false, 1},
                                           Points{'1', true, 3}, Points{'3', true, 5}));

TEST_F(Play, ExtraPointsAnimationAndTheKeyboardBuffer) {
    settings(bonus_state());
    // From the moment of the pick: a key typed ahead (dropped when the question
    // begins), one during the frames (used up by a pause), one during the
    // closing tune (the answer's first character).
    std::int64_t picked = -1;
    bot.at_picker = [&](Bot&) -> std::vector<int> {
        if (g.players.tries[Players::total(1)] > 0) return {key::Esc};
        picked = io.clock.monotonic_ms();
        io.input.type(key::Enter);
        io.input.type_at(picked, 'X');
        io.input.type_at(picked + 440 + 200, 'Y');
        io.input.type_at(picked + 440 + 1440 + 100, 'Z');
        return {};
    };
    std::string typed;
    bot.at_countdown = [&](Bot&) {
        io.input.type(key::Enter);
        return false;
    };
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        if (bot.shows(18, "THE CORRECT ANSWER WAS:") && typed.empty())
            typed = g.texts[slot::kTypedAnswer];
        old();
    };
    bot.after_result = key::Esc;
    bot.drop_out = 'Y';
    play();
    ASSERT_EQ(bot.asked.size(), 1u);
    EXPECT_TRUE(bot.asked[0].bonus);
    EXPECT_EQ(typed, "Z");
    // Two bonus tunes around the animation, then the wrong answer's and the drop-out's.
    std::vector<platform::Note> expected;
    for (auto tune : {tune_bonus(), tune_bonus(), tune_lose(), tune_lose()})
        expected.insert(expected.end(), tune.begin(), tune.end());
    EXPECT_EQ(io.speaker.notes, expected);
    // The device is kept ready from the first fanfare to the end of the second.
    const std::vector<std::pair<bool, std::size_t>> holds = {{true, 0},
                                                             {false, 2 * tune_bonus().size()}};
    EXPECT_EQ(io.speaker.holds, holds);
    // Tune, 48 frames of 0.03 s (the one Y cut short), tune.
    EXPECT_LE(bot.asked[0].at_ms - picked, 440 + 48 * 30 + 440);
    EXPECT_GT(bot.asked[0].at_ms - picked, 440 + 47 * 30 + 440);
}

TEST_F(Play, AFinishedTopicIsRefusedWithCompleted) {
    settings(kFirstState);
    int refused = 0;
    bot.at_picker = [&](Bot& b) -> std::vector<int> {
        if (g.players.tries[1] < 10) return b.pick(1);
        if (b.shows(17, " COMPLETED! ")) {
            ++refused;
            return {key::Esc};
        }
        return {key::Enter};  // topic 1 again
    };
    bot.drop_out = 'Y';
    bot.play_again = 'N';
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(bot.asked.size(), 10u);
    EXPECT_EQ(g.players.topics_done[1], 1);
    // The last player has completed a topic: straight to the final scores.
    const std::vector<std::string> end(bot.seen.end() - 5, bot.seen.end());
    EXPECT_EQ(end, (std::vector<std::string>{"drop out", "final score", "top scores", "certificate",
                                             "play again"}));
}

TEST_F(Play, DropOutBeforeEveryPlayerHadAQuestionEndsWithoutScores) {
    settings(kFirstState);
    bot.players = 2;
    bot.at_picker = [&](Bot& b) -> std::vector<int> {
        if (g.players.tries[Players::total(1)] == 0) return b.pick(2);
        return {key::Esc};
    };
    bot.drop_out = 'Y';
    EXPECT_EQ(play(), 0);
    const std::vector<std::string> end(bot.seen.end() - 2, bot.seen.end());
    EXPECT_EQ(end, (std::vector<std::string>{"picker", "drop out"}));
}

// A report had the top four empty after this path: the point must be listed
// in the game-end box and reach the file at the exit screen.
TEST_F(Play, DropOutAfterOneRightAnswerSeesScoresAndKeepsTheTopScore) {
    settings(kFirstState);
    bot.one_question(1);
    bot.see_scores = 'Y';
    std::string top_box;
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        if (bot.shows(8, "ALL-TIME TOP SCORES:")) top_box = bot.row(10);
        old();
    };
    EXPECT_EQ(play(), 0);
    ASSERT_EQ(bot.asked.size(), 1u);
    const std::vector<std::string> end(bot.seen.end() - 6, bot.seen.end());
    EXPECT_EQ(end, (std::vector<std::string>{"drop out", "see scores", "final score", "top scores",
                                             "certificate", "play again"}));
    EXPECT_NE(top_box.find("   ANN" + std::string(15, ' ') + "1"), std::string::npos) << top_box;
    SavedSettings saved;
    decode_settings(testing::read_or(io.files, "QRX1.MEM", ""), saved);
    EXPECT_EQ(saved.top_names[1], "ANN");
    EXPECT_EQ(saved.top_points[1], 1);
}

// The level lines are built from the table of levels: each number, name,
// seconds and points, in one column and centred.
TEST_F(Play, LevelChoiceListsEachLevelsSecondsAndPoints) {
    settings(kFirstState);
    bot.one_question(1);
    std::vector<std::string> lines;
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        if (lines.empty() && bot.shows(8, "CHOOSE YOUR LEVEL"))
            for (int row = 10; row <= 12; ++row) lines.push_back(bot.row(row).substr(15, 51));
        old();
    };
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"1. Beginner      (30 seconds/1 point per question) ",
                                        "2. Intermediate  (20 seconds/2 points per question)",
                                        "3. Expert        (15 seconds/3 points per question)"}));
}

// Keys typed together at the end of a game answer one screen each: the P
// typed with the Y of "SEE SCORES" prints the final scoreboard.
TEST_F(Play, APrintTypedAheadAtTheDropOutPrintsTheFinalScoreboard) {
    settings(kFirstState);
    bot.one_question(1);
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        if (bot.shows(15, "SEE SCORES (Y/N)?") && io.input.pending() == 0) {
            io.input.type_at(io.clock.monotonic_ms(), 'Y');
            io.input.type_at(io.clock.monotonic_ms(), 'P');
        }
        old();
    };
    EXPECT_EQ(play(), 0);
    const std::string printed = testing::read_or(io.files, "LPT1.PRN", "");
    EXPECT_NE(printed.find("FINAL SCORE"), std::string::npos) << printed;
    EXPECT_NE(printed.find("ACCURACY RATE:"), std::string::npos);
}

TEST_F(Play, DeclinedDropOutKeepsThePlayerAndTheScreen) {
    settings(kFirstState);
    int escapes = 0;
    std::string before, after;
    bot.at_picker = [&](Bot& b) -> std::vector<int> {
        if (escapes == 1 && after.empty()) after = io.screen.save();
        if (escapes < 2) {
            if (escapes == 0) {
                before = io.screen.save();
                bot.drop_out = 'n';
            } else {
                bot.drop_out = 'Y';
            }
            ++escapes;
            return {key::Esc};
        }
        return b.pick(1);
    };
    EXPECT_EQ(play(), 0);
    // After "N" the screen is the picker's as it was after the Esc: the name
    // and prompt, and the highlight gone until the next key.
    platform::Screen s;
    s.restore(after);
    EXPECT_NE(s.row_text(6).find("ANN"), std::string::npos);
    EXPECT_EQ(s.cell(15, 1).attr, g.display.colours[colour::kSmallBox].setting.standard)
        << "no highlight";
}

TEST_F(Play, PlayAgainStartsAFreshGameWithPlayerOne) {
    settings(kFirstState);
    bot.players = 2;
    bot.names = {"ANN", "BOB"};
    int games = 0;
    bot.at_picker = [&](Bot& b) -> std::vector<int> {
        if (games == 0 && g.players.tries[Players::total(2)] == 0) return b.pick(1);
        if (games == 0 && g.control.current_player() == 1) {
            // Player 2 has answered: end it on player 1's turn.
            return {key::Esc};
        }
        if (games == 1) {
            EXPECT_EQ(g.control.current_player(), 1);
            EXPECT_EQ(g.players.tries[Players::total(1)], 0);
            EXPECT_EQ(g.players.tries[Players::total(2)], 0);
            return {key::Esc};
        }
        return {key::Esc};
    };
    bot.drop_out = 'Y';
    bot.see_scores = 'Y';
    auto old = io.input.on_read;
    io.input.on_read = [&] {
        if (bot.shows(9, "PLAY AGAIN (Y/N)?")) {
            bot.play_again = games == 0 ? 'Y' : 'N';
            if (games == 0) bot.see_scores = 'N';
            ++games;
        }
        old();
    };
    EXPECT_EQ(play(), 0);
    EXPECT_EQ(games, 1);
}

TEST(SignIn, KeyMappings) {
    struct Case {
        int key;
        int players;
        double limit;
    };
    // Digits above 4 count as four players and keys that are not digits as one. Just '2' and '3'
    // shorten the limit, to 20 and 15 seconds.
    const Case cases[] = {{'0', 1, 30},        {'1', 1, 30},      {'2', 2, 20},
                          {'3', 3, 15},        {'4', 4, 30},      {'5', 4, 30},
                          {'9', 4, 30},        {'a', 1, 30},      {',', 1, 30},
                          {key::Enter, 1, 30}, {key::F1, 1, 30},  {key::Left, 1, 30},
                          {key::Esc, 1, 30},   {key::AltO, 1, 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(players_for_key(c.key), c.players) << c.key;
        EXPECT_EQ(limit_for_key(c.key), c.limit) << c.key;
    }
}

TEST(Countdown, SecondsShownAndNextChange) {
    EXPECT_EQ(seconds_shown(30000), 30);
    // The seconds are rounded to the nearest, halves upwards: 29500 ms show 30 and 29499 show 29.
    EXPECT_EQ(seconds_shown(29500), 30);
    EXPECT_EQ(seconds_shown(29499), 29);
    EXPECT_EQ(seconds_shown(500), 1);
    EXPECT_EQ(seconds_shown(499), 0);
    EXPECT_EQ(seconds_shown(0), 0);
    // The arguments are the time now and the deadline. From 0 the display first changes at 501,
    // when 29499 ms are left. At 29501 it already shows 0 and cannot change again, so the deadline
    // itself is returned.
    EXPECT_EQ(next_countdown_change(0, 30000), 501);
    EXPECT_EQ(next_countdown_change(501, 30000), 1501);
    EXPECT_EQ(next_countdown_change(29501, 30000), 30000);
}

}  // namespace
}  // namespace qx
