// The whole end of a game: final scoreboard, top scores, certificates and
// the play-again question, as finish_game runs them.
#include <gtest/gtest.h>

#include "end_of_game.h"
#include "game/settings.h"
#include "results/score.h"

namespace qx {
namespace {

using platform::key::Enter;

// Each test starts from a finished two-player game at 30 seconds per question: ANN has 30 points
// from 40 tries, BOB 1 point from 2. With two players, finish_game reads the keyboard five times:
// scoreboard, top scores, one certificate each, then play again. The keys typed by a test must
// match that order, and the same order gives the indexes into screens.
class GameEnd : public testing::EndOfGame {
  protected:
    GameEnd() {
        g.mem.seconds_per_question = 30;
        player(1, "ANN", {8, 7, 0, 10, 5}, {10, 10, 0, 10, 10});
        player(2, "BOB", {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0});
        g.control.end_game();
    }
};

TEST_F(GameEnd, EveryResultThenNoEndsWithTheNewTopScoresSaved) {
    // All typed ahead, before the end began: each screen takes its own key.
    io.clock.advance(1000);
    io.input.type_at(500, 'P');    // scoreboard
    io.input.type_at(500, 'P');    // top scores
    io.input.type_at(500, 'P');    // ANN's certificate
    io.input.type_at(500, Enter);  // BOB's certificate
    io.input.type_at(500, 'N');    // play again?
    // Answering N leaves finish_game by an exception. It is caught by hand because EXPECT_THROW
    // alone would not check the status it carries.
    try {
        finish_game(g);
        FAIL() << "the program should have ended";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 0);
    }
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_TRUE(shown_at(0, "FINAL SCORE"));
    EXPECT_TRUE(shown_at(0, "ACCURACY RATE:"));
    EXPECT_TRUE(shown_at(0, " 10 = 100%"));
    EXPECT_TRUE(shown_at(1, "ALL-TIME TOP SCORES:"));
    EXPECT_TRUE(shown_at(2, "Press <P> to Print, <ENTER> to Continue"));
    EXPECT_TRUE(shown_at(2, "ANN"));
    EXPECT_TRUE(shown_at(2, "HIGH SCORERS"));
    EXPECT_TRUE(shown_at(3, "BOB"));
    EXPECT_TRUE(shown_at(3, "Better Luck Next Time!"));
    EXPECT_TRUE(shown_at(4, "PLAY AGAIN (Y/N)?"));
    EXPECT_TRUE(shown_at(4, "\xB0\xB0\xB0")) << "over the background";

    // Scoreboard, top scores, then ANN's certificate, in that order.
    const std::string printed = spool();
    // A failed find returns npos, the largest value, so a missing certificate would still pass
    // both EXPECT_LT checks. The EXPECT_NE on cert closes that gap, and together the three checks
    // show that all the texts are present and in order.
    const auto board = printed.find("FINAL SCORE");
    const auto top = printed.find("TOP SCORERS");
    const auto cert = printed.find("Is proud to award to");
    EXPECT_LT(board, top);
    EXPECT_LT(top, cert);
    EXPECT_NE(cert, std::string::npos);
    EXPECT_EQ(printed.find("Better Luck"), std::string::npos) << "BOB's was not printed";
    // The eight characters are the last one of the certificate, the form feed, the carriage return
    // and five spaces of margin.
    EXPECT_EQ(printed.substr(printed.size() - 8), "\x1A\f\r     ") << "margin 5 again";

    // Decoding the file into a separate object tests what the exit wrote, not what g.mem still
    // holds. ANN's 30 is 8 + 7 + 0 + 10 + 5.
    SavedSettings saved;
    decode_settings(qx::testing::read_or(io.files, "QRX1.MEM", ""), saved);
    EXPECT_EQ(saved.top_names[1], "ANN");
    EXPECT_EQ(saved.top_points[1], 30);
    EXPECT_EQ(saved.top_names[2], "BOB");
    EXPECT_EQ(saved.top_points[2], 1);
    EXPECT_EQ(saved.top_names[3], "");
}

// Thirteen reads are expected: the scoreboard takes F1, help takes x, then four Enters and y
// finish the old game, which makes seven. The sign-in adds six: the player count, three letters,
// Enter and the last choice. Index 7 is therefore the first sign-in screen.
TEST_F(GameEnd, YesStartsANewGameAndReturns) {
    testing::write_small_table(dir + "/QRX1.DAT");
    g.questions.table = formats::DbfTable::open(dir + "/QRX1.DAT", kTableAlias);
    // F1 on the scoreboard shows help (ended by x) and waits again.
    io.type({platform::key::F1, 'x', Enter, Enter, Enter, Enter, 'y'});
    io.type({'1'});
    io.type("ZED");
    io.type({Enter, '3'});
    finish_game(g);
    EXPECT_EQ(screens.size(), 13u);
    EXPECT_TRUE(shown_at(1, "PRESS <ENTER> TO CONTINUE"));
    EXPECT_TRUE(shown_at(2, "FINAL SCORE"));
    EXPECT_TRUE(shown_at(7, "HOW MANY PLAYERS (1-4)?"));
    EXPECT_EQ(io.input.pending(), 0u);
    // Starting again does not write the file; the new top scores live on only in g.mem until the
    // program exits.
    EXPECT_FALSE(io.files.exists("QRX1.MEM"));
    EXPECT_EQ(g.mem.top_names[1], "ANN");
    EXPECT_EQ(g.mem.top_names[2], "BOB");
    EXPECT_EQ(g.texts[slot::kLineEnd], "\r\n");
    EXPECT_EQ(spool(), "<missing>");
    // A fresh game.
    EXPECT_EQ(g.players.count, 1);
    EXPECT_EQ(g.players.names[1], "ZED");
    // The fixture set 30, so 15 can only come from the new sign-in.
    EXPECT_EQ(g.mem.seconds_per_question, 15);
    EXPECT_EQ(g.players.points[Players::total(1)], 0);
    EXPECT_EQ(g.players.tries[Players::total(1)], 0);
    EXPECT_EQ(g.players.rates[Players::total(1)], " NC");
}

// The scores entered before the Y must survive leaving at the sign-in, so this exit has to save
// them too.
TEST_F(GameEnd, EscAtTheNewSignInSavesTheNewTopScores) {
    io.type({Enter, Enter, Enter, Enter, 'Y', platform::key::Esc});
    EXPECT_THROW(finish_game(g), ProgramExit);
    SavedSettings saved;
    decode_settings(qx::testing::read_or(io.files, "QRX1.MEM", ""), saved);
    EXPECT_EQ(saved.top_names[1], "ANN");
    EXPECT_EQ(saved.top_names[2], "BOB");
}

// The final scoring only asks: the answer goes back to the control centre,
// which signs in anew or ends the program.
TEST_F(GameEnd, FinalScoringHandsBackTheAnswerToPlayAgain) {
    const struct {
        int key;
        bool again;
    } answers[] = {{'y', true}, {'Y', true}, {'n', false}, {platform::key::Esc, false}};
    for (const auto& a : answers) {
        // The state is shared by all passes and final scoring rewrites attempts and rates, so
        // ANN's cells and totals are rebuilt before each call.
        player(1, "ANN", {8, 7, 0, 10, 5}, {10, 10, 0, 10, 10});
        io.type({Enter, Enter, Enter, Enter, a.key});
        EXPECT_EQ(final_scoring(g.ui, g.players, g.topic_captions, g.mem), a.again) << a.key;
        EXPECT_EQ(io.input.pending(), 0u) << a.key;
        EXPECT_TRUE(shown_at(screens.size() - 1, "PLAY AGAIN (Y/N)?")) << a.key;
    }
    EXPECT_FALSE(io.files.exists("QRX1.MEM")) << "no exit screen ran";
}

TEST_F(GameEnd, AnyKeyButYesEndsTheProgram) {
    // The int{} wrappers give the braced list a single element type, which the range-for needs to
    // deduce it. Enter is among the keys because the question has no default of yes.
    for (int key : {int{'n'}, int{platform::key::Esc}, int{Enter}, int{'Z'}}) {
        player(1, "ANN", {8, 7, 0, 10, 5}, {10, 10, 0, 10, 10});
        io.type({Enter, Enter, Enter, Enter, key});
        EXPECT_THROW(finish_game(g), ProgramExit) << key;
    }
}

}  // namespace
}  // namespace qx
