/*
 * Runs the game between questions as an endless loop: M hands one player a turn or, when FINAL is
 * set, closes the game. A turn calls the picker once per pass; the picker moves or redraws the
 * highlight and answers through CHOICE, where 1 to 5 starts the question and 0 makes the turn look
 * at the last key for Esc or a pull-down. XNUM carries the highlighted topic over, because CHOICE
 * is zeroed whenever nothing is picked.
 */
#include "game/control.h"

#include "game/exit.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "platform/keyboard.h"
#include "questions/tunes.h"
#include "questions/turn.h"
#include "results/dean.h"
#include "results/score.h"
#include "support/box.h"

namespace qx {
namespace {

namespace key = platform::key;

bool yes(int k) {
    return k == 'Y' || k == 'y';
}

// The drop-out dialog; true when the game ended (the program may have
// ended instead).
bool drop_out(GameState& g) {
    g.colour(7);
    TONELOSE(g);
    SQUARE(g, "DROP OUT NOW (Y/N)?", 13, false);
    if (!yes(g.keyboard.wait(std::nullopt))) {
        FIXUP(g, true, 2);
        return false;
    }
    if (g.players.TRIES[Players::total(g.PLAYERS)] == 0) XIT(g);
    // Scores are offered as a question only while this entry is below 1; from 1 on they are shown
    // without asking.
    if (g.players.COMPLETE[g.PLAYERS] < 1) {
        SQUARE(g, "SEE SCORES (Y/N)?", 13, false);
        if (!yes(g.keyboard.wait(std::nullopt))) XIT(g);
    }
    g.FINAL = true;
    SCORE(g, "F");
    // Lowered before returning, or M would take its next pass for a finished game and run
    // game_over as well.
    g.FINAL = false;
    g.control.WHICHONE = 1;
    return true;
}

// M calls this with FINAL set, and it stays set through SCORE, as in drop_out. Clearing it
// afterwards makes M's next pass a turn, starting from player 1.
void game_over(GameState& g) {
    g.colour(8);
    SQUARE(g, "GAME OVER!", 3, false);
    TONEBONUS(g);
    g.screen.show();
    g.keyboard.wait(10.0);
    SCORE(g, "F");
    g.FINAL = false;
    g.control.WHICHONE = 1;
}

// One turn: the current player picks until a topic is asked or the game ends.
void turn(GameState& g) {
    // The picker reads this at once and draws the highlight without a wait.
    g.keyboard.push(key::PgDn);
    g.colour(6);
    CNTR(g, g.players.PLAYER[g.control.WHICHONE], 6);
    CNTR(g, "PICK YOUR TOPIC", 7);
    for (;;) {
        g.bar.GETOUT = false;
        // Needed for Esc, on which PICKEM zeroes CHOICE and returns before it sets XNUM; the end
        // of the loop then restores the old highlight from here.
        g.control.XNUM = g.control.CHOICE;
        PICKEM(g);
        g.MEMVAR[6] = g.screen.save();
        if (g.control.CHOICE >= 1 && g.control.CHOICE <= 5) {
            g.control.POPPING = false;
            ANALYZE(g);
            return;
        }
        const int k = g.keyboard.last_key();
        bool pulled_down = true;
        switch (k) {
            case key::Esc:
                pulled_down = false;
                // An Esc that only closed the menu bar must not open the dialog. POPPING is
                // cleared at the end of each pass, so it excuses one Esc.
                if (!g.control.POPPING && drop_out(g)) return;
                break;
            case key::AltS:
                SCORE(g, "M", 0, "X");
                break;
            case key::AltO:
                SMENU(g, "M", 0, "X");
                break;
            case key::AltH:
                DEAN(g, "M", 0, "X");
                break;
            case key::AltX:
                X1(g, "M", 0, "X");
                break;
            default:
                pulled_down = false;
                break;
        }
        if (pulled_down) {
            FIXUP(g, true, 2);
            // "End Game" can be chosen in any pull-down's eXit neighbour: the
            // game-end sequence has run there, and this game is over.
            if (g.FINAL) {
                g.FINAL = false;
                g.control.WHICHONE = 1;
                return;
            }
        }
        g.keyboard.clear_typeahead();
        g.control.CHOICE = g.control.XNUM;
        g.control.POPPING = false;
    }
}

}  // namespace

int topic_column(int topic) {
    return 1 + 16 * (topic - 1);
}

// Integer division maps a whole 16-column span to its topic: 33 to 48 all give 3.
int column_topic(int column) {
    return (column - 1) / 16 + 1;
}

void draw_topic_box(GameState& g, int topic, BoxStyle style, bool further_lines) {
    const int col = topic_column(topic);
    int colour = 9, fill = g.COLOR[14].attr;
    if (style == BoxStyle::Open) {
        colour = 7;
        fill = g.COLOR[13].attr;
    } else if (style == BoxStyle::Completed) {
        colour = 11;
        fill = 112;
    }
    g.colour(colour);
    g.screen.clear(g.control.ROW, col, g.control.ROW + 4, col + 14);
    BOX(g, g.control.ROW, col, g.control.ROW + 4, col + 14, g.COLOR[10].text, fill, 1, 8);
    // Topics 2 and 5 start a row higher to leave room for their further lines, whose fixed rows 17
    // and 18 fit below the label with ROW at 15.
    g.screen.say(topic == 2 || topic == 5 ? g.control.ROW + 1 : g.control.ROW + 2, col + 1,
                 g.CATEGORY[topic]);
    if (further_lines) {
        if (topic == 2) g.screen.say(17, 19, "Computing");
        if (topic == 5) {
            g.screen.say(17, 66, "  Enter-");
            g.screen.say(18, 66, "  tainments");
        }
    }
}

int PICKEM(GameState& g) {
    ProcScope scope(g, "PICKEM");
    int k = g.keyboard.wait(std::nullopt);
    while (k == key::F1) {
        HELP(g, "P");
        k = g.keyboard.wait(std::nullopt);
    }
    if (g.control.CHOICE >= 1 && g.control.CHOICE <= 5)
        draw_topic_box(g, g.control.CHOICE, BoxStyle::Normal);
    if (k == key::Esc) {
        g.control.CHOICE = 0;
        return 0;
    }
    // The highlight wraps at both ends: left from column 1 goes to 65, right from 65 to 1. Other
    // keys leave COLUMN alone, so the pushed PgDn just redraws the current box.
    if (k == key::Left || k == key::Down)
        g.control.COLUMN = g.control.COLUMN == 1 ? 65 : g.control.COLUMN - 16;
    if (k == key::Right || k == key::Up)
        g.control.COLUMN = g.control.COLUMN == 65 ? 1 : g.control.COLUMN + 16;
    g.control.CHOICE = column_topic(g.control.COLUMN);
    const bool completed = g.players.completed(g.control.WHICHONE, g.control.CHOICE);
    const bool refused = k == key::Enter && completed;
    // A refused box omits the further lines because the message below goes on ROW + 2, which is
    // 17, the row of "Computing".
    draw_topic_box(g, g.control.CHOICE, completed ? BoxStyle::Completed : BoxStyle::Open, !refused);
    g.control.XNUM = g.control.CHOICE;
    if (refused) {
        g.colour(11);
        g.screen.say(g.control.ROW + 2, g.control.COLUMN + 1, " COMPLETED! ");
        g.control.CHOICE = 0;
    }
    if (k != key::Enter) g.control.CHOICE = 0;
    return 0;
}

void M(GameState& g) {
    ProcScope scope(g, "M");
    // Reset once, outside the loop, so what one turn leaves here carries into the next.
    g.control = Control{};
    for (;;) {
        FIXUP(g, true);
        g.keyboard.clear_typeahead();
        g.bar.GETOUT = false;
        if (g.FINAL)
            game_over(g);
        else
            turn(g);
    }
}

}  // namespace qx
