#include "questions/turn.h"

#include <algorithm>

#include "game/control.h"
#include "game/pulldown.h"
#include "game/screenkit.h"
#include "game/state.h"
#include "platform/keyboard.h"
#include "questions/forms.h"
#include "questions/judge.h"
#include "questions/rnum.h"
#include "questions/table.h"
#include "questions/tunes.h"
#include "support/box.h"
#include "support/divide.h"
#include "text/text.h"

namespace qx {
namespace {

namespace key = platform::key;

std::string right2(long n) {
    return text::right_aligned(n, 2);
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

void question_screen(GameState& g, bool bonus) {
    draw_background(g.display);
    g.display.colour(colour::kLargeBox);
    draw_window(g.display, 2, 8, 11, 72, Window::Large);
    g.display.colour(colour::kHeading);
    centre_text(
        g.screen,
        " " + topic_title(g, g.control.topic) + " " + (bonus ? "\"EXTRA-POINTS\" QUESTION " : ""),
        2);
    g.display.colour(colour::kPrompt);
    g.screen.text_window(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight,
                         g.texts[slot::kWork]);
}

void answer_box(GameState& g) {
    g.display.colour(colour::kSmallBox);
    draw_window(g.display, 15, 13, 21, 67, Window::Small);
    centre_text(g.screen, " " + g.players.names[g.control.current_player] + " ", 15);
    g.screen.say(17, 26,
                 "You have " + right2(static_cast<long>(g.mem.seconds_per_question)) +
                     " seconds to answer.");
    g.display.colour(colour::kHotLetter);
    g.screen.say(19, 16, "_");
}

// The answer typed against the clock, into slot 4. The loop sleeps on
// the keyboard until a key, the next change of the seconds shown or the
// deadline, so a waiting player costs nothing, and it ends only at Enter,
// Esc or the deadline.
void timed_input(GameState& g) {
    std::string& typed = g.texts[slot::kReport];
    const std::int64_t deadline =
        g.io.clock.monotonic_ms() + static_cast<std::int64_t>(g.mem.seconds_per_question * 1000.0);
    for (;;) {
        const std::int64_t now = g.io.clock.monotonic_ms();
        if (now >= deadline) return;
        g.screen.say(17, 35, right2(seconds_shown(deadline - now)));
        const auto shown = static_cast<std::size_t>(kInputWidth);
        std::string line = typed.substr(0, shown) + "_" + std::string(shown, ' ');
        g.screen.say(19, 16, line.substr(0, shown));
        const int k = g.keyboard.wait_until(next_countdown_change(now, deadline));
        if (k == 0) continue;
        if (k == key::Enter || k == key::Esc) return;
        if (k == key::Backspace || k == key::Left) {
            if (!typed.empty()) typed.pop_back();
        } else if (k >= 32 && k <= 122 && typed.size() < kMaxTyped) {
            typed.push_back(text::upper(static_cast<char>(k)));
        }
    }
}

// The right-answer screen; the points go to the player and topic.
void right_answer(GameState& g, const Question& q, bool bonus, int player, int topic) {
    draw_background(g.display);
    g.display.colour(colour::kPrompt);
    draw_window(g.display, 2, 8, 20, 72, Window::Large);
    if (bonus) centre_text(g.screen, " ** YOU EARN 2 EXTRA POINTS! ** ", 2);
    if (!g.players.completed(player, topic) && g.player_count == 1) {
        centre_text(g.screen, g.texts[slot::kContinue] + " WITH THIS TOPIC", 18);
        centre_text(g.screen, "<ESC> TO CHOOSE A NEW TOPIC", 19);
    } else {
        centre_text(g.screen, g.texts[slot::kContinue], 19);
    }
    // The draw is made with sound off too, so the sequence stays the same.
    if (random_number(g, 100) > 50)
        play_win_tune(g);
    else
        play_nice_tune(g);
    g.texts[slot::kWork] = answer_form(q);
    g.display.colour(colour::kHeading);
    g.screen.text_window(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight,
                         g.texts[slot::kWork]);
    message_box(g.display, "CONGRATULATIONS!",
                {.second_line = "YOU GOT IT RIGHT! ", .top_row = 10});
    g.players.add_points(player, topic,
                         level_points(g.mem.seconds_per_question) + (bonus ? kExtraPoints : 0));
}

// The wrong-answer box under the question box.
void wrong_answer(GameState& g, const Question& q, int player, int topic) {
    const bool completed = g.players.completed(player, topic);
    const int bottom = completed ? 22 : 23;
    g.display.colour(colour::kSmallBox);
    draw_window(g.display, 15, 13, bottom, 67, Window::Small);
    play_lose_tune(g);
    if (!g.display.monochrome) g.display.colour(colour::kTopScores);
    centre_text(g.screen, "SORRY!", 16);
    centre_text(g.screen, "THE CORRECT ANSWER WAS:", 18);
    if (!completed && g.player_count == 1) {
        centre_text(g.screen, g.texts[slot::kContinue] + " WITH THIS TOPIC", 21);
        centre_text(g.screen, "<ESC> TO CHOOSE A NEW TOPIC", 22);
    } else {
        centre_text(g.screen, g.texts[slot::kContinue], 21);
    }
    g.display.colour(g.display.monochrome ? colour::kHotLetter : colour::kOpenTitle);
    centre_text(g.screen, correct_answer_line(q), 19);
}

// One frame of the animation: drawn, shown, held for 0.03 s or until a key,
// which the pause uses up.
void animation_frame(GameState& g, int top, int left, int bottom, int right) {
    g.display.colour(colour::kHeading);
    g.screen.clear_all();
    g.screen.frame(top, left, bottom, right, true);
    g.screen.show();
    g.keyboard.wait(0.03);
}

}  // namespace

int seconds_shown(std::int64_t remaining_ms) {
    if (remaining_ms <= 0) return 0;
    return static_cast<int>(divide(remaining_ms + 500, 1000));
}

std::int64_t next_countdown_change(std::int64_t now_ms, std::int64_t deadline_ms) {
    const int shown = seconds_shown(deadline_ms - now_ms);
    if (shown == 0) return deadline_ms;
    // `shown` holds while at least shown * 1000 - 500 ms are left.
    return std::min(deadline_ms, deadline_ms - (static_cast<std::int64_t>(shown) * 1000 - 500) + 1);
}

std::string topic_title(const GameState& g, int topic) {
    if (topic == 2) return "SCIENCE AND COMPUTING";
    if (topic == 5) return "SPORT AND ENTERTAINMENTS";
    return text::upper(text::strip_blanks(g.topic_captions[topic]));
}

int implode_box(GameState& g, int top, int left, int bottom, int right) {
    ProcScope scope("IMPL");
    g.display.colour(colour::kHeading);
    while (top < 12 && left < 40 && bottom > 12 && right > 40) {
        animation_frame(g, top, left, bottom, right);
        ++top;
        left += 3;
        --bottom;
        right -= 3;
        g.display.colour(colour::kBlinking);
        centre_text(g.screen, g.texts[slot::kExtraBanner], 12);
    }
    centre_text(g.screen, g.texts[slot::kExtraBanner], 12);
    return 0;
}

int explode_box(GameState& g, int top, int left, int bottom, int right) {
    ProcScope scope("EXPL");
    while (top > 0 && left > 4 && bottom < 24 && right < 75) {
        animation_frame(g, top, left, bottom, right);
        --top;
        left -= 3;
        ++bottom;
        right += 3;
        g.display.colour(colour::kBlinking);
        centre_text(g.screen, g.texts[slot::kExtraBanner], 12);
    }
    g.screen.clear_all();
    g.screen.frame(0, 0, 24, 79, true);
    centre_text(g.screen, g.texts[slot::kExtraBanner], 12);
    return 0;
}

void question_turn(GameState& g) {
    ProcScope scope("ANALYZE");
    mark_topic(g);
    for (;;) {
        // A question not yet asked, and what it accepts.
        g.keyboard.clear_typeahead();
        g.texts[slot::kWork].clear();
        g.texts[slot::kReport].clear();
        const bool bonus = random_number(g, 100) < 5;
        draw_question(g, g.control.topic);
        const Question q = load_question(*g.table);
        g.texts[slot::kWork] = question_form(q);
        const AcceptedForms forms = accepted_forms(q);
        // The Extra-Points show.
        if (bonus) {
            // The device stays ready through the show for the second fanfare.
            const platform::SpeakerHold hold(g.io.speaker);
            play_bonus_tune(g);
            implode_box(g, 0, 4, 24, 75);
            explode_box(g, 12, 40, 12, 40);
            implode_box(g, 0, 4, 24, 75);
            explode_box(g, 12, 40, 12, 40);
            play_bonus_tune(g);
        }
        // Asked against the clock, from the moment the answer box is up.
        question_screen(g, bonus);
        answer_box(g);
        timed_input(g);
        // Counted whatever the answer, then judged.
        g.texts[slot::kReport] = normalise_typed(g.texts[slot::kReport]);
        const int player = g.control.current_player, topic = g.control.topic;
        g.players.count_attempt(player, topic);
        if (is_right(forms, g.texts[slot::kReport]))
            right_answer(g, q, bonus, player, topic);
        else
            wrong_answer(g, q, player, topic);
        // The turn passes; the game is over once the last player in turn
        // order has completed every topic.
        g.control.current_player =
            g.control.current_player == g.player_count ? 1 : g.control.current_player + 1;
        if (g.players.topics_done[g.player_count] == kTopics) g.game_over = true;
        // A single player stays in the topic until it is completed or Esc
        // leaves it; anyone else hands over to the next player.
        const int k = g.keyboard.wait(std::nullopt);
        if (!g.players.completed(player, topic) && k != key::Esc && g.player_count == 1) {
            g.display.colour(colour::kBlinking);
            message_box(g.display, "ONE MOMENT", {.in_small_box_colour = false});
            g.screen.show();
            continue;
        }
        if (k == key::F1) help_screen(g, Caller::QuestionTurn);
        return;
    }
}

}  // namespace qx
