#include "results/score.h"

#include "game/exit.h"
#include "game/menubar.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "game/signin.h"
#include "results/cert.h"
#include "results/dean.h"
#include "support/box.h"
#include "support/divide.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {

std::string shown_number(long long n) {
    return text::right_aligned(n, 3);
}

int points_per_question(const GameState& g) {
    return level_points(g.mem.seconds_per_question);
}

std::string rate_text(long long s, long long m) {
    if (m <= 0) return " NC";
    if (s > m) return "100%";
    // Whole numbers throughout: in floating point 23 of 40 is 57.4999...
    return shown_number(divide(200 * s + m, 2 * m)) + "%";
}

int highest_possible_score(const Players& pl, int ppq) {
    const int nominal = kTopics * kTriesToComplete * ppq;
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (pl.points[Players::total(p)] > nominal) return pl.points[Players::total(p)];
    return nominal;
}

std::string scoreboard_text(const Players& pl, int players, int ppq,
                            const Array1<std::string, 6>& captions, const std::string& nl,
                            bool final_form) {
    std::string t;
    // Each player's column is 15 wide; the last one is not padded.
    auto column = [&](int p, const std::string& s) {
        return p < players ? text::padded(s, 15) : s;
    };

    const std::string heading = final_form ? "FINAL SCORE" : "SCORE SO FAR";
    t += std::string(static_cast<std::size_t>(40 - divide(static_cast<int>(heading.size()), 2)),
                     ' ') +
         heading + nl + nl;
    t += std::string(13, ' ');
    for (int p = 1; p <= players; ++p) t += column(p, pl.names[p]);
    t += nl + nl;

    auto topic_row = [&](int topic) {
        std::string row = text::padded(text::strip_blanks(captions[topic]), 13);
        for (int p = 1; p <= players; ++p) {
            const int cell = Players::cell(p, topic);
            if (final_form) {
                row += shown_number(pl.points[cell]) + " = " +
                       (p < players ? text::padded(pl.rates[cell], 9) : pl.rates[cell]);
            } else {
                row += shown_number(pl.points[cell]) + (p < players ? std::string(12, ' ') : "");
            }
        }
        return row + nl;
    };
    t += topic_row(1);
    t += topic_row(2);
    t += "Computing" + nl;
    t += topic_row(3);
    t += topic_row(4);
    t += topic_row(5);
    t += "Entertainments" + nl;
    t += nl;
    t += text::padded(captions[kCellsPerPlayer], 13);
    for (int p = 1; p <= players; ++p) t += column(p, shown_number(pl.points[Players::total(p)]));
    t += nl;
    if (final_form) {
        t += "ACCURACY RATE:" + std::string(5, ' ');
        for (int p = 1; p <= players; ++p) t += column(p, pl.rates[Players::total(p)]);
    }
    t += nl + nl;
    t += std::string(27, ' ') +
         "Highest Possible Score: " + shown_number(highest_possible_score(pl, ppq)) + nl;
    return t;
}

namespace {

void accuracy(GameState& g) {
    const int ppq = points_per_question(g);
    for (int p = 1; p <= g.player_count; ++p)
        for (int t = 1; t <= kCellsPerPlayer; ++t) {
            const int cell = Players::cell(p, t);
            g.players.tries[cell] *= ppq;
            g.players.rates[cell] = rate_text(g.players.points[cell], g.players.tries[cell]);
        }
}

void game_end(GameState& g, int key) {
    message_box(g.display, "ONE MOMENT");
    g.screen.show();
    for (int p = 1; p <= g.player_count; ++p)
        enter_top_score(g, text::strip_blanks(g.players.names[p]),
                        g.players.points[Players::total(p)]);
    if (key == 'P' || key == 'p') print_report(g);
    top_scores(g, Caller::FinalScoring);
    certificates(g);
    draw_background(g.display);
    message_box(g.display, "PLAY AGAIN (Y/N)?");
    // Enters left over from the last question must not answer this.
    g.keyboard.clear_typeahead();
    if (!text::is_yes(g.keyboard.wait(std::nullopt))) exit_screen(g);
    sign_in(g);
}

}  // namespace

void scoreboard(GameState& g, Caller caller) {
    ProcScope scope("SCORE");
    const bool final_form = caller == Caller::FinalScoring;
    if (caller == Caller::Scoreboard || g.bar.closing || (!final_form && !pulldown_may_open(g)))
        return;
    std::optional<PulldownScope> open;
    if (!final_form) open.emplace(g);
    if (caller != Caller::ControlCentre) restore_control_centre(g, false);
    if (final_form) {
        g.display.colour(colour::kMenuBar);
        g.screen.say(0, 0, std::string(80, ' '));
    } else if (!g.game_over) {
        bind_pulldown_keys(g.bar, HotProcedure::Options, HotProcedure::TopScores);
        g.display.colour(colour::kOpenTitle);
        g.screen.say(0, 12, "Score");
    }
    g.display.colour(colour::kHeading);
    draw_window(g.display, 1, 2, 22, 77, Window::Large);

    if (final_form) accuracy(g);
    g.texts[slot::kReport] = scoreboard_text(g.players, g.player_count, points_per_question(g),
                                             g.topic_captions, g.texts[slot::kLineEnd], final_form);
    g.screen.text_window(2, 3, 21, 76, g.texts[slot::kReport]);
    g.display.colour(colour::kPrompt);
    centre_text(g.screen, " " + g.texts[slot::kPrintPrompt] + " ", 22);

    if (final_form) g.keyboard.clear_typeahead();
    int key = g.keyboard.wait(std::nullopt);
    // F1 shows the help screen; at the nesting bound the arrows do nothing.
    while (key == platform::key::F1 ||
           (!final_form && !pulldown_may_open(g) &&
            (key == platform::key::Left || key == platform::key::Right))) {
        if (key == platform::key::F1) help_screen(g, Caller::Scoreboard);
        key = g.keyboard.wait(std::nullopt);
    }

    if (final_form) {
        game_end(g, key);
        return;
    }
    if (key == platform::key::Left)
        options_pulldown(g, Caller::Scoreboard);
    else if (key == platform::key::Right)
        top_scores(g, Caller::Scoreboard);
    else if (key == 'P' || key == 'p')
        print_report(g);
    else
        close_menu_bar(g, Caller::Scoreboard);
}

}  // namespace qx
