/*
 * Shows the scoreboard and, in its final form, runs the end of the game. The table is built as one
 * text in slot 4 from the player arrays, then drawn in a box. For the final form accuracy must run
 * first, because it fills the rates that the table and later the certificates read. game_end then
 * updates the top scores before DEAN shows them, and goes on to the certificates and the question
 * of another game.
 */
#include "results/score.h"

#include "game/exit.h"
#include "game/menubar.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "game/signin.h"
#include "results/cert.h"
#include "results/dean.h"
#include "results/format.h"
#include "support/box.h"
#include "support/printer.h"

namespace qx {

using results::padded;
using results::right;
using results::trimmed;

int points_per_question(const GameState& g) {
    return level_points(g.mem.LIMIT);
}

std::string rate_text(long long s, long long m) {
    if (m <= 0) return " NC";
    // Bonus points can lift s above m, so the result is held at 100%.
    if (s > m) return "100%";
    // Whole numbers throughout: in floating point 23 of 40 is 57.4999...
    return right((200 * s + m) / (2 * m)) + "%";
}

int highest_possible_score(const Players& pl, int ppq) {
    // At 2 points a question this is 5 * 10 * 2 = 100.
    const int nominal = kTopics * kTriesToComplete * ppq;
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (pl.SCORE[Players::total(p)] > nominal) return pl.SCORE[Players::total(p)];
    return nominal;
}

std::string scoreboard_text(const Players& pl, int players, int ppq,
                            const Array1<std::string, 6>& captions, const std::string& nl,
                            bool final_form) {
    std::string t;
    // Each player's column is 15 wide; the last one is not padded.
    auto column = [&](int p, const std::string& s) { return p < players ? padded(s, 15) : s; };

    const std::string heading = final_form ? "FINAL SCORE" : "SCORE SO FAR";
    // Centres the heading on 80 columns: "FINAL SCORE" has 11 characters, so 40 - 5 = 35 blanks
    // precede it.
    t += std::string(static_cast<std::size_t>(40 - static_cast<int>(heading.size()) / 2), ' ') +
         heading + nl + nl;
    t += std::string(13, ' ');
    for (int p = 1; p <= players; ++p) t += column(p, pl.PLAYER[p]);
    t += nl + nl;

    auto topic_row = [&](int topic) {
        std::string row = padded(trimmed(captions[topic]), 13);
        for (int p = 1; p <= players; ++p) {
            const int cell = Players::cell(p, topic);
            if (final_form) {
                // Both forms fill the same 15-wide column: 3 for the points, 3 for " = " and 9 for
                // the rate here, or 3 and 12 blanks in the running form.
                row += right(pl.SCORE[cell]) + " = " +
                       (p < players ? padded(pl.RATE[cell], 9) : pl.RATE[cell]);
            } else {
                row += right(pl.SCORE[cell]) + (p < players ? std::string(12, ' ') : "");
            }
        }
        return row + nl;
    };
    t += topic_row(1);
    t += topic_row(2);
    // A second label line for the topic row above it, without numbers; "Entertainments" does the
    // same for topic 5.
    t += "Computing" + nl;
    t += topic_row(3);
    t += topic_row(4);
    t += topic_row(5);
    t += "Entertainments" + nl;
    t += nl;
    t += padded(captions[kCellsPerPlayer], 13);
    for (int p = 1; p <= players; ++p) t += column(p, right(pl.SCORE[Players::total(p)]));
    t += nl;
    if (final_form) {
        // 14 characters and 5 blanks make 19, which puts the totals' rates under the topic rates:
        // 13 for the label, 3 for the points, 3 for " = ".
        t += "ACCURACY RATE:" + std::string(5, ' ');
        for (int p = 1; p <= players; ++p) t += column(p, pl.RATE[Players::total(p)]);
    }
    t += nl + nl;
    t += std::string(27, ' ') +
         "Highest Possible Score: " + right(highest_possible_score(pl, ppq)) + nl;
    return t;
}

namespace {

void accuracy(GameState& g) {
    const int ppq = points_per_question(g);
    for (int p = 1; p <= g.PLAYERS; ++p)
        for (int t = 1; t <= kCellsPerPlayer; ++t) {
            const int cell = Players::cell(p, t);
            // Turns attempts into points possible in place: 10 attempts at 3 points become 30. It
            // may run only once a game, as a second pass would multiply again, and completed()
            // means nothing afterwards until the arrays are reset.
            g.players.TRIES[cell] *= ppq;
            g.players.RATE[cell] = rate_text(g.players.SCORE[cell], g.players.TRIES[cell]);
        }
}

void game_end(GameState& g, int key) {
    SQUARE(g, "ONE MOMENT");
    g.screen.show();
    // Totals go in by player order, so of two equal scores the earlier player's stays higher.
    for (int p = 1; p <= g.PLAYERS; ++p)
        enter_top_score(g, trimmed(g.players.PLAYER[p]), g.players.SCORE[Players::total(p)]);
    // Must come before DEAN, which replaces the scoreboard in slot 4 with its own list.
    if (key == 'P' || key == 'p') PRNT(g);
    DEAN(g, "F");
    CERT(g);
    BACKGROUND(g);
    SQUARE(g, "PLAY AGAIN (Y/N)?");
    // Enters left over from the last question must not answer this.
    g.keyboard.clear_typeahead();
    if (!results::is_yes(g.keyboard.wait(std::nullopt))) XIT(g);
    SIGNUP(g);
}

}  // namespace

void SCORE(GameState& g, std::string_view caller, int /*line*/, std::string_view /*variable*/) {
    ProcScope scope(g, "SCORE");
    const bool final_form = caller == "F";
    if (caller == "SCORE" || g.bar.GETOUT || (!final_form && !pulldown_may_open(g))) return;
    // The final form takes no pull-down scope and is not subject to the nesting bound.
    std::optional<PulldownScope> open;
    if (!final_form) open.emplace(g);
    if (caller != "M") FIXUP(g, false);
    if (final_form) {
        g.colour(2);
        g.screen.say(0, 0, std::string(80, ' '));
    } else if (!g.FINAL) {
        KEYSET(g, "SMENU", "DEAN", true);
        g.colour(4);
        g.screen.say(0, 12, "Score");
    }
    g.colour(7);
    g.screen.clear(1, 2, 22, 77);
    BOX(g, 1, 2, 22, 77, g.COLOR[10].text, g.COLOR[13].attr, 1, 8);

    if (final_form) accuracy(g);
    g.MEMVAR[4] = scoreboard_text(g.players, g.PLAYERS, points_per_question(g), g.CATEGORY,
                                  g.MEMVAR[2], final_form);
    g.screen.text_window(2, 3, 21, 76, g.MEMVAR[4]);
    g.colour(6);
    CNTR(g, " " + g.MEMVAR[10] + " ", 22);

    if (final_form) g.keyboard.clear_typeahead();
    // At the bound an arrow is swallowed here because the neighbour could not open: DEAN, for one,
    // would return at once and the scoreboard would close with it.
    int key = g.keyboard.wait(std::nullopt);
    // F1 shows the help screen; at the nesting bound the arrows do nothing.
    while (key == platform::key::F1 ||
           (!final_form && !pulldown_may_open(g) &&
            (key == platform::key::Left || key == platform::key::Right))) {
        if (key == platform::key::F1) HELP(g, "S");
        key = g.keyboard.wait(std::nullopt);
    }

    if (final_form) {
        game_end(g, key);
        return;
    }
    // Left and Right lead to the same neighbours that KEYSET was given above.
    if (key == platform::key::Left)
        SMENU(g, "S");
    else if (key == platform::key::Right)
        DEAN(g, "S");
    else if (key == 'P' || key == 'p')
        PRNT(g);
    else
        ESC(g, "S");
}

}  // namespace qx
