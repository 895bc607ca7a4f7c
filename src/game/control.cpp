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

// The cell of the current player for topic t.
int cell(const GameState& g, int topic) {
    return 6 * (g.WHICHONE - 1) + topic;
}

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
    if (g.TRIES[6 * g.PLAYERS] == 0) XIT(g);
    if (g.COMPLETE[g.PLAYERS] < 1) {
        SQUARE(g, "SEE SCORES (Y/N)?", 13, false);
        if (!yes(g.keyboard.wait(std::nullopt))) XIT(g);
    }
    g.FINAL = true;
    SCORE(g, "F");
    g.FINAL = false;
    g.WHICHONE = 1;
    return true;
}

void game_over(GameState& g) {
    g.colour(8);
    SQUARE(g, "GAME OVER!", 3, false);
    TONEBONUS(g);
    g.screen.show();
    g.keyboard.wait(10.0);
    SCORE(g, "F");
    g.FINAL = false;
    g.WHICHONE = 1;
}

// One turn: the current player picks until a topic is asked or the game ends.
void turn(GameState& g) {
    // The picker reads this at once and draws the highlight without a wait.
    g.keyboard.push(key::PgDn);
    g.colour(6);
    CNTR(g, g.PLAYER[g.WHICHONE], 6);
    CNTR(g, "PICK YOUR TOPIC", 7);
    for (;;) {
        g.GETOUT = false;
        g.XNUM = g.CHOICE;
        PICKEM(g);
        g.MEMVAR[6] = g.screen.save();
        if (g.CHOICE >= 1 && g.CHOICE <= 5) {
            g.POPPING = false;
            ANALYZE(g);
            return;
        }
        const int k = g.keyboard.last_key();
        bool pulled_down = true;
        switch (k) {
            case key::Esc:
                pulled_down = false;
                if (!g.POPPING && drop_out(g)) return;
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
                g.WHICHONE = 1;
                return;
            }
        }
        g.keyboard.clear_typeahead();
        g.CHOICE = g.XNUM;
        g.POPPING = false;
    }
}

}  // namespace

int topic_column(int topic) {
    return 1 + 16 * (topic - 1);
}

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
    g.screen.clear(g.ROW, col, g.ROW + 4, col + 14);
    BOX(g, g.ROW, col, g.ROW + 4, col + 14, g.COLOR[10].text, fill, 1, 8);
    g.screen.say(topic == 2 || topic == 5 ? g.ROW + 1 : g.ROW + 2, col + 1, g.CATEGORY[topic]);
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
    if (g.CHOICE >= 1 && g.CHOICE <= 5) draw_topic_box(g, g.CHOICE, BoxStyle::Normal);
    if (k == key::Esc) {
        g.CHOICE = 0;
        return 0;
    }
    if (k == key::Left || k == key::Down) g.COLUMN = g.COLUMN == 1 ? 65 : g.COLUMN - 16;
    if (k == key::Right || k == key::Up) g.COLUMN = g.COLUMN == 65 ? 1 : g.COLUMN + 16;
    g.CHOICE = column_topic(g.COLUMN);
    const bool completed = g.TRIES[cell(g, g.CHOICE)] >= 10;
    const bool refused = k == key::Enter && completed;
    draw_topic_box(g, g.CHOICE, completed ? BoxStyle::Completed : BoxStyle::Open, !refused);
    g.XNUM = g.CHOICE;
    if (refused) {
        g.colour(11);
        g.screen.say(g.ROW + 2, g.COLUMN + 1, " COMPLETED! ");
        g.CHOICE = 0;
    }
    if (k != key::Enter) g.CHOICE = 0;
    return 0;
}

void M(GameState& g) {
    ProcScope scope(g, "M");
    g.WHICHONE = 1;
    g.CHOICE = 1;
    g.ROW = 15;
    g.COLUMN = 1;
    g.POPPING = false;
    for (;;) {
        FIXUP(g, true);
        g.keyboard.clear_typeahead();
        g.GETOUT = false;
        if (g.FINAL)
            game_over(g);
        else
            turn(g);
    }
}

}  // namespace qx
