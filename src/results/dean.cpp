/*
 * Keeps the four best scores in HIGHNAME and HIGHNUM and shows them in a box, either as a
 * pull-down or as a step of the game's end. Scores are read through top_score, so a bad stored
 * number never reaches the screen. The list goes to the box by way of slot 4, which print_list
 * fills again with headings before it calls PRNT.
 */
#include "results/dean.h"

#include <cmath>

#include "game/menubar.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "results/format.h"
#include "results/score.h"
#include "support/box.h"
#include "support/printer.h"

namespace qx {

using results::padded;
using results::right;

int top_score(const GameState& g, int entry) {
    const double v = g.mem.HIGHNUM[entry];
    if (!(v > 0)) return 0;  // negative, zero or not a number: an empty place
    // The cap must precede the cast, since converting a double too large for int is undefined. A
    // fraction such as 0.5 floors to 0 and so counts as empty too.
    if (v >= 999) return 999;
    return static_cast<int>(std::floor(v));
}

void enter_top_score(GameState& g, std::string_view name, int score) {
    auto& names = g.mem.HIGHNAME;
    auto& scores = g.mem.HIGHNUM;
    // Writes the cleaned numbers back first, so the comparisons and shifts below work on whole
    // numbers.
    for (int i = 1; i <= 4; ++i) scores[i] = top_score(g, i);
    for (int place = 1; place <= 4; ++place) {
        // Strictly greater, so a tie goes below: with 90, 75, 60, 40 a new 75 takes place 3, 60
        // moves to 4 and 40 drops out.
        if (score > scores[place]) {
            // From the bottom up, so that an entry is copied before it is overwritten.
            for (int i = 4; i > place; --i) {
                names[i] = names[i - 1];
                scores[i] = scores[i - 1];
            }
            names[place] = std::string(name);
            scores[place] = score;
            return;
        }
    }
}

std::string top_score_text(const GameState& g) {
    std::string text;
    for (int i = 1; i <= 4; ++i) {
        const int score = top_score(g, i);
        // An empty place still gets its line break, which keeps the text at four lines.
        if (score > 0) text += "   " + padded(g.mem.HIGHNAME[i], 15) + " " + right(score);
        text += g.MEMVAR[2];
    }
    return text;
}

namespace {

void wipe_out(GameState& g, int top) {
    g.colour(7);
    SQUARE(g, "WIPE OUT ALL PAST SCORES (Y/N)?", top + 3, false);
    if (results::is_yes(g.keyboard.wait(std::nullopt))) {
        g.mem.HIGHNAME.fill("");
        g.mem.HIGHNUM.fill(0);
    }
    ESC(g, "D");
}

void print_list(GameState& g) {
    const std::string& nl = g.MEMVAR[2];
    g.MEMVAR[4] = "     " + results::upper(product_name(g)) + nl + "       TOP SCORERS" + nl + nl +
                  top_score_text(g);
    auto& printer = g.io.printer;
    // The wider margin is for this list alone; later printouts get the old one back.
    const int margin = printer.margin;
    printer.margin = 20;
    PRNT(g);
    printer.margin = margin;
}

}  // namespace

void DEAN(GameState& g, std::string_view caller, int /*line*/, std::string_view /*variable*/) {
    ProcScope scope(g, "DEAN");
    const bool final_form = g.FINAL || caller == "F";
    if (caller == "DEAN" || g.bar.GETOUT || (!final_form && !pulldown_may_open(g))) return;
    // Held until DEAN returns, so a neighbour opened by an arrow key nests inside it and counts
    // towards the bound.
    std::optional<PulldownScope> open;
    if (!final_form) open.emplace(g);
    if (final_form) {
        g.colour(2);
        g.screen.say(0, 0, std::string(80, ' '));
    } else {
        if (caller != "M") FIXUP(g, false);
        KEYSET(g, "SCORE", "X1", true);
        g.colour(4);
        g.screen.say(0, 20, " High Scores");
    }
    g.MEMVAR[4] = top_score_text(g);
    const int top = final_form ? 7 : 1, left = final_form ? 25 : 20;
    g.colour(9);
    g.screen.clear(top, left, top + 9, left + 30);
    BOX(g, top, left, top + 9, left + 30, g.COLOR[10].text, g.COLOR[14].attr, 1, 8);
    g.screen.text_window(top + 3, left + 2, top + 8, left + 29, g.MEMVAR[4]);
    g.colour(15);
    CNTR(g, "ALL-TIME TOP SCORES:", top + 1, left, left + 30);
    CNTR(g, g.MEMVAR[10], top + 9, left, left + 30);

    if (final_form) g.keyboard.clear_typeahead();
    int key = g.keyboard.wait(std::nullopt);
    // F1 shows the help screen; at the nesting bound the arrows do nothing.
    while (key == platform::key::F1 ||
           (!final_form && !pulldown_may_open(g) &&
            (key == platform::key::Left || key == platform::key::Right))) {
        if (key == platform::key::F1) HELP(g, "D");
        key = g.keyboard.wait(std::nullopt);
    }
    if (key == 'P' || key == 'p') {
        print_list(g);
        if (!final_form) ESC(g, "D");
    } else if (!final_form) {
        if (key == platform::key::Left)
            SCORE(g, "D");
        else if (key == platform::key::Right)
            X1(g, "D");
        else if (key == platform::key::Del)
            wipe_out(g, top);
        else
            ESC(g, "D");
    }
}

}  // namespace qx
