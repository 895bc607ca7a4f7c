/*
 * Keeps a ranked list of four names and scores in g.mem and shows it, either as a pull-down over
 * the control centre or as the closing list of a game. top_scores puts the text from
 * top_score_text in the report slot, draws it in a small window and waits for a key. In the
 * pull-down that key prints, wipes out, moves to a neighbour or closes the bar; in the final form
 * it can only print. Scores are read from g.mem through top_score, so odd stored values reach
 * neither the ranking nor the screen.
 */
#include "results/dean.h"

#include <cmath>

#include "game/menubar.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "results/score.h"
#include "support/box.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {

// The limits are tested before the conversion because casting a double beyond int's range is
// undefined. The fraction is dropped: 12.7 counts as 12, and 0.5 as 0, an empty place.
int top_score(const GameState& g, int entry) {
    const double v = g.mem.top_points[entry];
    if (!(v > 0)) return 0;  // negative, zero or not a number: an empty place
    if (v >= 999) return 999;
    return static_cast<int>(std::floor(v));
}

// The score takes the first place it strictly beats. With 50, 40, 30, 20 listed, a new 40 goes in
// third, below the older 40, and the 20 drops out.
void enter_top_score(GameState& g, std::string_view name, int score) {
    auto& names = g.mem.top_names;
    auto& scores = g.mem.top_points;
    // Cleaned first, because a stored NaN would fail every comparison below and could never be
    // beaten.
    for (int i = 1; i <= 4; ++i) scores[i] = top_score(g, i);
    for (int place = 1; place <= 4; ++place) {
        if (score > scores[place]) {
            // Runs from the bottom up, so that each entry is copied down before it is overwritten.
            for (int i = 4; i > place; --i) {
                names[i] = names[i - 1];
                scores[i] = scores[i - 1];
            }
            names[place] = std::string(name);
            scores[place] = score;
            // Going on would enter the same score again at the next place, which now holds the
            // lower score just moved down.
            return;
        }
    }
}

std::string top_score_text(const GameState& g) {
    std::string list;
    for (int i = 1; i <= 4; ++i) {
        const int score = top_score(g, i);
        if (score > 0)
            list += "   " + text::padded(g.mem.top_names[i], 15) + " " + shown_number(score);
        list += g.texts[slot::kLineEnd];
    }
    return list;
}

namespace {

void wipe_out(GameState& g, int top) {
    g.display.colour(colour::kHeading);
    message_box(g.display, "WIPE OUT ALL PAST SCORES (Y/N)?",
                {.top_row = top + 3, .in_small_box_colour = false});
    if (text::is_yes(g.keyboard.wait(std::nullopt))) {
        g.mem.top_names.fill("");
        g.mem.top_points.fill(0);
    }
    close_menu_bar(g, Caller::TopScores);
}

// The report slot is refilled with a headed version of the list, and the printer's margin is
// borrowed for this one report.
void print_list(GameState& g) {
    const std::string& nl = g.texts[slot::kLineEnd];
    g.texts[slot::kReport] = "     " + text::upper(product_name(g)) + nl + "       TOP SCORERS" +
                             nl + nl + top_score_text(g);
    auto& printer = g.io.printer;
    const int margin = printer.margin;
    printer.margin = 20;
    print_report(g);
    printer.margin = margin;
}

}  // namespace

void top_scores(GameState& g, Caller caller) {
    ProcScope scope("DEAN");
    const bool final_form = g.game_over || caller == Caller::FinalScoring;
    if (caller == Caller::TopScores || g.bar.closing || (!final_form && !pulldown_may_open(g)))
        return;
    // Optional, so that only the pull-down form holds a scope, yet it lasts until the function
    // returns.
    std::optional<PulldownScope> open;
    if (!final_form) open.emplace(g);
    if (final_form) {
        g.display.colour(colour::kMenuBar);
        g.screen.say(0, 0, std::string(80, ' '));
    } else {
        if (caller != Caller::ControlCentre) restore_control_centre(g, false);
        bind_pulldown_keys(g.bar, HotProcedure::Scoreboard, HotProcedure::Exit);
        g.display.colour(colour::kOpenTitle);
        g.screen.say(0, 20, " High Scores");
    }
    g.texts[slot::kReport] = top_score_text(g);
    const int top = final_form ? 7 : 1, left = final_form ? 25 : 20;
    g.display.colour(colour::kSmallBox);
    draw_window(g.display, top, left, top + 9, left + 30, Window::Small);
    g.screen.text_window(top + 3, left + 2, top + 8, left + 29, g.texts[slot::kReport]);
    g.display.colour(colour::kTopScores);
    centre_text(g.screen, "ALL-TIME TOP SCORES:", top + 1, left, left + 30);
    centre_text(g.screen, g.texts[slot::kPrintPrompt], top + 9, left, left + 30);

    // A key typed before the list appeared must not dismiss it unseen.
    if (final_form) g.keyboard.clear_typeahead();
    int key = g.keyboard.wait(std::nullopt);
    // F1 shows the help screen; at the nesting bound the arrows do nothing.
    while (key == platform::key::F1 ||
           (!final_form && !pulldown_may_open(g) &&
            (key == platform::key::Left || key == platform::key::Right))) {
        if (key == platform::key::F1) help_screen(g, Caller::TopScores);
        key = g.keyboard.wait(std::nullopt);
    }
    if (key == 'P' || key == 'p') {
        print_list(g);
        if (!final_form) close_menu_bar(g, Caller::TopScores);
    } else if (!final_form) {
        // The neighbours are called from here, so each step sideways nests one level deeper; the
        // loop above drops the arrows at the bound.
        if (key == platform::key::Left)
            scoreboard(g, Caller::TopScores);
        else if (key == platform::key::Right)
            exit_pulldown(g, Caller::TopScores);
        else if (key == platform::key::Del)
            wipe_out(g, top);
        else
            close_menu_bar(g, Caller::TopScores);
    }
}

}  // namespace qx
