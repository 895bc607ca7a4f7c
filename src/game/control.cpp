/*
 * Runs the game turn by turn in a loop that never returns. control_centre calls turn, or
 * announce_game_over once game_over is set. turn calls pick_topic one key at a time; ask then
 * poses the question, passes the turn and may set game_over, which the next round of the loop acts
 * on. Control, held in GameState, carries the state between them: its topic is both the picker's
 * input (the box to redraw) and its result, so turn puts it back after a key that picks nothing.
 * finish_game leaves game_over set, and its callers clear it with new_game.
 */
#include "game/control.h"

#include <array>

#include "game/exit.h"
#include "game/pulldown.h"
#include "game/signin.h"
#include "game/state.h"
#include "platform/keyboard.h"
#include "questions/tunes.h"
#include "questions/turn.h"
#include "results/result_screen.h"
#include "results/score.h"
#include "support/box.h"
#include "support/display.h"
#include "support/divide.h"
#include "text/text.h"

namespace qx {
namespace {

namespace key = platform::key;

// The drop-out dialog; true when the game ended (the program may have
// ended instead).
bool drop_out(GameState& g) {
    g.display.colour(colour::kHeading);
    play_lose_tune(g.io, g.mem.sound_on);
    message_box(g.display, "DROP OUT NOW (Y/N)?", {.top_row = 13, .in_small_box_colour = false});
    if (!text::is_yes(g.keyboard.wait(std::nullopt))) {
        // LastPick brings back the screen that turn saved just after the picker returned, so the
        // highlight is as it was before the dialog.
        restore_control_centre(g.display, g.texts, g.bar, true, CentreScreen::LastPick);
        return false;
    }
    // With no tries in the total entry there is nothing to score. exit_screen throws, so neither
    // this branch nor the one below falls through to the scoring.
    if (g.players.tries[Players::total(g.players.count)] == 0) exit_screen(g);
    if (g.players.topics_done[g.players.count] < 1) {
        message_box(g.display, "SEE SCORES (Y/N)?", {.top_row = 13, .in_small_box_colour = false});
        if (!text::is_yes(g.keyboard.wait(std::nullopt))) exit_screen(g);
    }
    finish_game(g);
    g.control.new_game();
    return true;
}

void announce_game_over(GameState& g) {
    g.display.colour(colour::kBlinking);
    message_box(g.display, "GAME OVER!", {.top_row = 3, .in_small_box_colour = false});
    play_bonus_tune(g.io, g.mem.sound_on);
    g.screen.show();
    g.keyboard.wait(10.0);
    finish_game(g);
    g.control.new_game();
}

// The picked box, framed twice and blinking while the question is drawn.
void mark_topic(GameState& g) {
    g.display.colour(colour::kBlinking);
    const int top = g.control.boxes_row, left = g.control.highlight_column;
    g.screen.clear(top, left, top + kTopicBoxRows - 1, left + kTopicBoxColumns - 1);
    g.screen.frame(top, left, top + kTopicBoxRows - 1, left + kTopicBoxColumns - 1, true);
    say_topic_caption(g, g.control.topic);
    g.screen.show();
}

// The current player's turn at the picked topic; then the turn passes, and
// the game is over once the last player in turn order has completed every
// topic.
void ask(GameState& g) {
    mark_topic(g);
    question_turn(g.ui, g.questions, g.mem, g.players, g.topic_captions, g.control.current_player(),
                  g.control.topic);
    g.control.pass_turn(g.players.count);
    // pass_turn has already moved on, so the test finds the last player by count and not by
    // current_player. With 3 players the game goes on until topics_done[3] reaches 5, whoever has
    // just played.
    if (g.players.topics_done[g.players.count] == kTopics) g.control.end_game();
}

// One turn: the current player picks until a topic is asked or the game ends.
void turn(GameState& g) {
    // The picker reads this at once and draws the highlight without a wait.
    g.keyboard.push(key::PgDn);
    g.display.colour(colour::kPrompt);
    centre_text(g.screen, g.players.names[g.control.current_player()], 6);
    centre_text(g.screen, "PICK YOUR TOPIC", 7);
    for (;;) {
        g.bar.settle();
        // Esc leaves pick_topic before it sets highlighted_topic. Setting it here lets the end of
        // the loop bring back the box that was lit.
        g.control.highlighted_topic = g.control.topic;
        pick_topic(g);
        g.texts.keep_last_pick(g.screen.save());
        if (g.control.topic >= 1 && g.control.topic <= kTopics) {
            g.bar.forget_just_closed();
            ask(g);
            return;
        }
        // The picker returns 0 for everything but a pick, so the key itself has to tell Esc and
        // the Alt keys from a mere move of the highlight.
        const int k = g.keyboard.last_key();
        bool pulled_down = true;
        switch (k) {
            case key::Esc:
                pulled_down = false;
                // An Esc while the bar reports just_closed opens no dialog. When drop_out returns
                // true it has already started the new game, so this turn only has to end.
                if (!g.bar.just_closed() && drop_out(g)) return;
                break;
            case key::AltS:
                g.bar.start(HotProcedure::Scoreboard, Caller::ControlCentre);
                break;
            case key::AltO:
                g.bar.start(HotProcedure::Options, Caller::ControlCentre);
                break;
            case key::AltH:
                g.bar.start(HotProcedure::TopScores, Caller::ControlCentre);
                break;
            case key::AltX:
                g.bar.start(HotProcedure::Exit, Caller::ControlCentre);
                break;
            default:
                pulled_down = false;
                break;
        }
        if (pulled_down) {
            restore_control_centre(g.display, g.texts, g.bar, true, CentreScreen::LastPick);
            // "End Game" can be chosen in any pull-down's eXit neighbour: the
            // game-end sequence has run there, and this game is over.
            if (g.control.game_over()) {
                g.control.new_game();
                return;
            }
        }
        g.keyboard.clear_typeahead();
        // The picker left topic at 0. With the highlighted topic back in it, the next call redraws
        // that box as Normal before lighting another; left at 0, the old box would stay lit.
        g.control.topic = g.control.highlighted_topic;
        g.bar.forget_just_closed();
    }
}

}  // namespace

void finish_game(GameState& g) {
    // The flag is still set on return. Without new_game after it, control_centre would announce
    // the end of the game just signed in for.
    g.control.end_game();
    if (!final_scoring(g.ui, g.players, g.topic_captions, g.mem)) exit_screen(g);
    sign_in(g);
}

int topic_column(int topic) {
    // Boxes are 15 columns wide on a step of 16, which leaves one column between them: topic 3
    // starts at 1 + 16 * 2 = 33, and topic 5 covers 65 to 79.
    return 1 + 16 * (topic - 1);
}

int column_topic(int column) {
    return divide(column - 1, 16) + 1;
}

void say_topic_caption(GameState& g, int topic, bool further_lines) {
    // Rows and columns from the box's top left corner. The first line is
    // topic_captions[topic]; two-line captions stand a row higher.
    struct Line {
        int row = 0, col = 0;
        const char* text = nullptr;
    };
    struct Caption {
        int first_row;
        std::array<Line, 2> further;
    };
    // In topic order. With boxes_row at 15, topic 2 (left column 17) has its first line at row 16,
    // column 18, and "Computing" at row 17, column 19. Entries without text are skipped.
    static constexpr std::array<Caption, kTopics> kCaptions = {{
        {2, {}},
        {1, {{{2, 2, "Computing"}, {}}}},
        {2, {}},
        {2, {}},
        {1, {{{2, 1, "  Enter-"}, {3, 1, "  tainments"}}}},
    }};
    const Caption& c = numbered(kCaptions, "CATEGORY", topic);
    const int top = g.control.boxes_row, left = topic_column(topic);
    g.screen.say(top + c.first_row, left + 1, g.topic_captions[topic]);
    if (!further_lines) return;
    for (const Line& l : c.further)
        if (l.text) g.screen.say(top + l.row, left + l.col, l.text);
}

void draw_topic_box(GameState& g, int topic, BoxStyle style, bool further_lines) {
    // The colour in force, then the box's fill.
    int setting = colour::kSmallBox, fill = g.display.colours[colour::kSmallFill].attr;
    if (style == BoxStyle::Open) {
        setting = colour::kHeading;
        fill = g.display.colours[colour::kLargeFill].attr;
    } else if (style == BoxStyle::Completed) {
        setting = colour::kCompleted;
        fill = kCompletedFill;
    }
    // The colour must be set before the window and caption are drawn, since the caption takes the
    // colour in force.
    g.display.colour(setting);
    const int top = g.control.boxes_row, left = topic_column(topic);
    draw_window(g.display, top, left, top + kTopicBoxRows - 1, left + kTopicBoxColumns - 1, fill);
    say_topic_caption(g, topic, further_lines);
}

void pick_topic(GameState& g) {
    ProcScope scope("PICKEM");
    const int k = result_screen_key(g.ui, Caller::TopicPicker);
    // The box lit by the previous call goes back to Normal before the highlight moves. This
    // happens for every key, Esc included.
    if (g.control.topic >= 1 && g.control.topic <= kTopics)
        draw_topic_box(g, g.control.topic, BoxStyle::Normal);
    if (k == key::Esc) {
        g.control.topic = 0;
        return;
    }
    // The highlight wraps at both ends: Left from column 1 goes to 65, and Right from 65 goes to
    // 1. Down acts as Left and Up as Right.
    if (k == key::Left || k == key::Down)
        g.control.highlight_column =
            g.control.highlight_column == 1 ? 65 : g.control.highlight_column - 16;
    if (k == key::Right || k == key::Up)
        g.control.highlight_column =
            g.control.highlight_column == 65 ? 1 : g.control.highlight_column + 16;
    g.control.topic = column_topic(g.control.highlight_column);
    const bool completed = g.players.completed(g.control.current_player(), g.control.topic);
    const bool refused = k == key::Enter && completed;
    // A refused box is drawn without its further lines because the message goes on its third row;
    // topic 5 would otherwise keep "tainments" beneath it.
    draw_topic_box(g, g.control.topic, completed ? BoxStyle::Completed : BoxStyle::Open, !refused);
    g.control.highlighted_topic = g.control.topic;
    if (refused) {
        g.display.colour(colour::kCompleted);
        g.screen.say(g.control.boxes_row + 2, g.control.highlight_column + 1, " COMPLETED! ");
        g.control.topic = 0;
    }
    // Only Enter on a topic not yet completed leaves a topic number for the caller.
    if (k != key::Enter) g.control.topic = 0;
}

void control_centre(GameState& g) {
    ProcScope scope("M");
    g.control = Control{};
    for (;;) {
        restore_control_centre(g.display, g.texts, g.bar, true);
        // Typed-ahead keys are dropped before turn pushes its PgDn; clearing later would lose that
        // key and leave the highlight undrawn until a real one came.
        g.keyboard.clear_typeahead();
        g.bar.settle();
        if (g.control.game_over())
            announce_game_over(g);
        else
            turn(g);
    }
}

}  // namespace qx
