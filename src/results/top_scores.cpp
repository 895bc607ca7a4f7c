/*
 * Maintains the four best scores in the saved settings and runs the window that shows them.
 * enter_top_score ranks a new total, top_score_text turns the list into lines, and top_scores
 * displays those lines and acts on the key returned by result_screen_key. As a pull-down it can
 * print, wipe out, move to a neighbour or close; at the end of a game it opens no pull-down and
 * offers printing alone. The list and its printed version both pass through the report slot, each
 * replacing what was there.
 */
#include "results/top_scores.h"

#include <cmath>
#include <optional>

#include "results/players.h"
#include "results/result_screen.h"
#include "results/score.h"
#include "support/box.h"
#include "support/display.h"
#include "support/printer.h"
#include "text/text.h"

namespace qx {

int top_score(const SavedSettings& settings, int entry) {
    const double v = settings.top_points[entry];
    if (!(v > 0)) return 0;  // negative, zero or not a number: an empty place
    if (v >= 999) return 999;
    return static_cast<int>(std::floor(v));
}

// Places are tried from the top and the first one strictly beaten is taken. With 90, 70, 70, 10
// listed, a 70 goes in fourth and replaces the 10; a 10 changes no place.
void enter_top_score(SavedSettings& settings, std::string_view name, int score) {
    auto& names = settings.top_names;
    auto& scores = settings.top_points;
    // Writes the cleaned values back, so that the comparisons and the moves below deal in whole
    // numbers of 0-999 and the order holds.
    for (int i = 1; i <= 4; ++i) scores[i] = top_score(settings, i);
    for (int place = 1; place <= 4; ++place) {
        if (score > scores[place]) {
            // Moves the lower entries down, last first; the other direction would copy one entry
            // over all those below it.
            for (int i = 4; i > place; --i) {
                names[i] = names[i - 1];
                scores[i] = scores[i - 1];
            }
            names[place] = std::string(name);
            scores[place] = score;
            // One total takes one place: without the return it would also beat the entry just
            // moved down.
            return;
        }
    }
}

std::string top_score_text(const SavedSettings& settings, std::string_view line_end) {
    std::string list;
    for (int i = 1; i <= settings.top_names.size(); ++i) {
        const int score = top_score(settings, i);
        if (score > 0)
            list +=
                "   " + text::padded(settings.top_names[i], kNameWidth) + " " + shown_number(score);
        // Added for empty places too, so the text keeps its height however few scores there are.
        list += line_end;
    }
    return list;
}

namespace {

void wipe_out(Ui& ui, SavedSettings& settings, int top) {
    ui.display.colour(colour::kHeading);
    message_box(ui.display, "WIPE OUT ALL PAST SCORES (Y/N)?",
                {.top_row = top + 3, .in_small_box_colour = false});
    // Any answer but yes leaves the list as it was; the menu bar closes either way.
    if (text::is_yes(ui.keyboard.wait(std::nullopt))) {
        settings.top_names.fill("");
        settings.top_points.fill(0);
    }
    close_menu_bar(ui.bar, ui.keyboard, Caller::TopScores);
}

void print_list(Ui& ui, const SavedSettings& settings) {
    const std::string& nl = ui.texts[slot::kLineEnd];
    ui.texts.report() = "     " + text::upper(product_name(ui.texts)) + nl + "       TOP SCORERS" +
                        nl + nl + top_score_text(settings, nl);
    auto& printer = ui.io.printer;
    const int margin = printer.margin;
    // Set for this report alone and put back afterwards, so that other reports keep the user's
    // margin.
    printer.margin = 20;
    print_report(ui.io, ui.texts, settings.port);
    printer.margin = margin;
}

}  // namespace

void top_scores(Ui& ui, SavedSettings& settings, Caller caller, bool game_over) {
    ProcScope scope("DEAN");
    const bool final_form = game_over || caller == Caller::FinalScoring;
    if (caller == Caller::TopScores || ui.bar.closing()) return;
    std::optional<PulldownScope> open;
    // Built only for the pull-down and held until the function returns, so it covers the wait and
    // the action on the key.
    if (!final_form) open.emplace(ui.bar);
    if (final_form) {
        blank_menu_bar(ui.display);
    } else {
        if (caller != Caller::ControlCentre)
            restore_control_centre(ui.display, ui.texts, ui.bar, false);
        ui.bar.bind_pulldown_keys(HotProcedure::Scoreboard, HotProcedure::Exit);
        ui.display.colour(colour::kOpenTitle);
        ui.screen.say(0, 20, " High Scores");
    }
    ui.texts.report() = top_score_text(settings, ui.texts[slot::kLineEnd]);
    // The window spans 10 rows and 31 columns in both forms: rows 1-10 from column 20, or rows
    // 7-16 from column 25.
    const int top = final_form ? 7 : 1, left = final_form ? 25 : 20;
    ui.display.colour(colour::kSmallBox);
    draw_window(ui.display, top, left, top + 9, left + 30, Window::Small);
    ui.screen.text_window(top + 3, left + 2, top + 8, left + 29, ui.texts[slot::kReport]);
    ui.display.colour(colour::kTopScores);
    centre_text(ui.screen, "ALL-TIME TOP SCORES:", top + 1, left, left + 30);
    centre_text(ui.screen, ui.texts[slot::kPrintPrompt], top + 9, left, left + 30);

    const int key = result_screen_key(ui, Caller::TopScores);
    if (key == 'P' || key == 'p') {
        print_list(ui, settings);
        // The final form has no pull-down to close and returns to the game-end sequence.
        if (!final_form) close_menu_bar(ui.bar, ui.keyboard, Caller::TopScores);
    } else if (!final_form) {
        if (key == platform::key::Left)
            ui.bar.move_to(HotProcedure::Scoreboard, Caller::TopScores);
        else if (key == platform::key::Right)
            ui.bar.move_to(HotProcedure::Exit, Caller::TopScores);
        else if (key == platform::key::Del)
            wipe_out(ui, settings, top);
        else
            close_menu_bar(ui.bar, ui.keyboard, Caller::TopScores);
    }
}

}  // namespace qx
