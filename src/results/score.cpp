/*
 * Lays out the players' points as a text table, shows it in a large window and acts on the key
 * that ends it. scoreboard_text builds the table without touching the screen; show_scoreboard puts
 * it in the report slot, displays it and hands the key back to scoreboard or final_scoring.
 * final_scoring must run accuracy before the table is built, since the table reads the rates, and
 * only once a game, since accuracy overwrites the attempts with points possible.
 */
#include "results/score.h"

#include <optional>

#include "results/cert.h"
#include "results/result_screen.h"
#include "results/top_scores.h"
#include "support/box.h"
#include "support/display.h"
#include "support/divide.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {

std::string shown_number(long long n) {
    return text::right_aligned(n, 3);
}

int points_per_question(const SavedSettings& settings) {
    return level_points(settings.seconds_per_question);
}

// Adding m to 200 * s before dividing by 2 * m rounds halves up: 23 of 40 gives 4640 / 80 = 58,
// shown as " 58%".
std::string rate_text(long long s, long long m) {
    if (m <= 0) return " NC";
    // Bonus points are not part of m, so s can exceed it; the cap keeps the text at four
    // characters.
    if (s > m) return "100%";
    // Whole numbers throughout: in floating point 23 of 40 is 57.4999...
    return shown_number(divide(200 * s + m, 2 * m)) + "%";
}

// At 2 points a question the nominal figure is 5 * 10 * 2 = 100. Bonus points can carry a total
// past it, say to 104, and that total is then given, so that no player appears to have beaten the
// possible.
int highest_possible_score(const Players& pl, int ppq) {
    const int nominal = kTopics * kTriesToComplete * ppq;
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (pl.points[Players::total(p)] > nominal) return pl.points[Players::total(p)];
    return nominal;
}

std::string scoreboard_text(const Players& pl, int ppq, const TopicCaptions& captions,
                            const std::string& nl, bool final_form) {
    const int players = pl.count;
    std::string t;
    // Each player's column is 15 wide; the last one is not padded.
    auto column = [&](int p, const std::string& s) {
        return p < players ? text::padded(s, 15) : s;
    };

    const std::string heading = final_form ? "FINAL SCORE" : "SCORE SO FAR";
    t += std::string(static_cast<std::size_t>(centring_indent(heading)), ' ') + heading + nl + nl;
    t += std::string(13, ' ');
    for (int p = 1; p <= players; ++p) t += column(p, pl.names[p]);
    t += nl + nl;

    // Both forms fill the 15 columns of a name: 3 for the points, 3 for " = " and 9 for the rate,
    // or 3 for the points and 12 blanks. The label's 13 columns match the indent before the names.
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
    // Topics 2 and 5 have a second label line, which is fixed text and carries no points.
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
        // The 14 characters and 5 blanks end at column 19, where the rates of the topic rows begin
        // too: 13 for the label, 3 for the points, 3 for " = ".
        t += "ACCURACY RATE:" + std::string(5, ' ');
        for (int p = 1; p <= players; ++p) t += column(p, pl.rates[Players::total(p)]);
    }
    t += nl + nl;
    t += std::string(27, ' ') +
         "Highest Possible Score: " + shown_number(highest_possible_score(pl, ppq)) + nl;
    return t;
}

namespace {

// The final scoreboard's accuracy: attempts become points possible, and each
// cell gets its rate.
void accuracy(Players& players, int ppq) {
    for (int p = 1; p <= players.count; ++p)
        for (int t = 1; t <= kCellsPerPlayer; ++t) {
            const int cell = Players::cell(p, t);
            // The scaling comes first because rate_text needs points possible: at 2 points a
            // question, 10 attempts become 20, and 15 points then rate " 75%". The total cell goes
            // the same way, as its attempts were summed alongside. From here on Players::completed
            // no longer answers from attempts.
            players.tries[cell] *= ppq;
            players.rates[cell] = rate_text(players.points[cell], players.tries[cell]);
        }
}

// The scoreboard over the control centre, in its final or running form; the
// key that ends it.
int show_scoreboard(Ui& ui, const Players& players, const TopicCaptions& captions,
                    const SavedSettings& settings, bool final_form) {
    ui.display.colour(colour::kHeading);
    draw_window(ui.display, 1, 2, 22, 77, Window::Large);
    // Kept in the slot after display, so that P can print the same text once the key is known.
    ui.texts.report() = scoreboard_text(players, points_per_question(settings), captions,
                                        ui.texts[slot::kLineEnd], final_form);
    ui.screen.text_window(2, 3, 21, 76, ui.texts[slot::kReport]);
    ui.display.colour(colour::kPrompt);
    centre_text(ui.screen, " " + ui.texts[slot::kPrintPrompt] + " ", 22);
    return result_screen_key(ui, Caller::Scoreboard);
}

}  // namespace

void scoreboard(Ui& ui, const Players& players, const TopicCaptions& captions,
                SavedSettings& settings, Caller caller, bool game_over) {
    ProcScope scope("SCORE");
    // The scoreboard does not open on top of itself, nor while the bar is closing.
    if (caller == Caller::Scoreboard || ui.bar.closing()) return;
    PulldownScope open(ui.bar);
    if (caller != Caller::ControlCentre)
        restore_control_centre(ui.display, ui.texts, ui.bar, false);
    if (!game_over) {
        ui.bar.bind_pulldown_keys(HotProcedure::Options, HotProcedure::TopScores);
        ui.display.colour(colour::kOpenTitle);
        ui.screen.say(0, 12, "Score");
    }
    const int key = show_scoreboard(ui, players, captions, settings, false);
    // The neighbour is named to the bar, not called from here, so this pull-down returns before
    // going further.
    if (key == platform::key::Left)
        ui.bar.move_to(HotProcedure::Options, Caller::Scoreboard);
    else if (key == platform::key::Right)
        ui.bar.move_to(HotProcedure::TopScores, Caller::Scoreboard);
    else if (key == 'P' || key == 'p')
        print_report(ui.io, ui.texts, settings.port);
    else
        close_menu_bar(ui.bar, ui.keyboard, Caller::Scoreboard);
}

bool final_scoring(Ui& ui, Players& players, const TopicCaptions& captions,
                   SavedSettings& settings) {
    ProcScope scope("SCORE");
    restore_control_centre(ui.display, ui.texts, ui.bar, false);
    blank_menu_bar(ui.display);
    accuracy(players, points_per_question(settings));
    const int key = show_scoreboard(ui, players, captions, settings, true);

    message_box(ui.display, "ONE MOMENT");
    ui.screen.show();
    // All totals go in before the list is shown. An equal score does not displace a listed one, so
    // of two tied players the lower-numbered stands higher.
    for (int p = 1; p <= players.count; ++p)
        enter_top_score(settings, text::strip_blanks(players.names[p]),
                        players.points[Players::total(p)]);
    // This must come before top_scores, which replaces the report with its own list.
    if (key == 'P' || key == 'p') print_report(ui.io, ui.texts, settings.port);
    top_scores(ui, settings, Caller::FinalScoring, true);
    certificates(ui, players, settings);
    draw_background(ui.display);
    message_box(ui.display, "PLAY AGAIN (Y/N)?");
    return text::is_yes(ui.keyboard.wait(std::nullopt));
}

}  // namespace qx
