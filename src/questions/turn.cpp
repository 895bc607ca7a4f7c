/*
 * Takes a player through a question: two random draws settle the Extra-Points chance and the
 * record, the answer is typed against a deadline, then it is normalised, counted and judged. The
 * steps hand their texts on through shared slots: the work slot holds the question form until the
 * right-answer screen replaces it with the answer form, and the typed-answer slot is filled by the
 * input loop and rewritten before judging. Both random draws and the choice of winning tune use
 * the one saved random state, so their order decides the sequence that follows.
 */
#include "questions/turn.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "questions/forms.h"
#include "questions/judge.h"
#include "questions/random.h"
#include "questions/tunes.h"
#include "support/box.h"
#include "support/display.h"
#include "support/divide.h"
#include "text/text.h"

namespace qx {
namespace {

namespace key = platform::key;

std::string right2(long n) {
    return text::right_aligned(n, 2);
}

// Reads the question from the work slot, so question_turn must have stored the question form there
// before this call.
void question_screen(Ui& ui, const TopicCaptions& captions, int topic, bool bonus) {
    draw_background(ui.display);
    ui.display.colour(colour::kLargeBox);
    draw_window(ui.display, 2, 8, 11, 72, Window::Large);
    ui.display.colour(colour::kHeading);
    centre_text(
        ui.screen,
        " " + topic_title(captions, topic) + " " + (bonus ? "\"EXTRA-POINTS\" QUESTION " : ""), 2);
    ui.display.colour(colour::kPrompt);
    ui.screen.text_window(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight,
                          ui.texts[slot::kWork]);
}

void answer_box(Ui& ui, const std::string& name, double seconds_per_question) {
    ui.display.colour(colour::kSmallBox);
    draw_window(ui.display, 15, 13, 21, 67, Window::Small);
    centre_text(ui.screen, " " + name + " ", 15);
    // The number lands in column 35 (26 plus the nine characters of "You have "), which is where
    // timed_input overwrites it as the seconds run down. Change either position and the other must
    // follow.
    ui.screen.say(
        17, 26,
        "You have " + right2(static_cast<long>(seconds_per_question)) + " seconds to answer.");
    ui.display.colour(colour::kHotLetter);
    ui.screen.say(19, 16, "_");
}

// The answer typed against the clock, into the typed answer's slot. The loop
// sleeps on the keyboard until a key, the next change of the seconds shown
// or the deadline, so a waiting player costs nothing, and it ends only at
// Enter, Esc or the deadline.
void timed_input(Ui& ui, double seconds_per_question) {
    std::string& typed = ui.texts.typed_answer();
    // The limit is fixed once as a moment on the monotonic clock, so neither key presses nor
    // redrawing lengthen it: 15 seconds give now + 15000 ms.
    const std::int64_t deadline =
        ui.io.clock.monotonic_ms() + static_cast<std::int64_t>(seconds_per_question * 1000.0);
    for (;;) {
        const std::int64_t now = ui.io.clock.monotonic_ms();
        if (now >= deadline) return;
        ui.screen.say(17, 35, right2(seconds_shown(deadline - now)));
        const auto shown = static_cast<std::size_t>(kInputWidth);
        // The blanks wipe characters that Backspace has removed from the text. Once the typed text
        // fills the field, the cut drops the underscore and later characters are kept in the slot
        // without being seen.
        std::string line = typed.substr(0, shown) + "_" + std::string(shown, ' ');
        ui.screen.say(19, 16, line.substr(0, shown));
        const int k = ui.keyboard.wait_until(next_countdown_change(now, deadline));
        // No key came before the wait ran out, so the loop goes round to redraw the seconds or to
        // find the deadline passed.
        if (k == 0) continue;
        if (k == key::Enter || k == key::Esc) return;
        if (k == key::Backspace || k == key::Left) {
            // The left arrow deletes just as Backspace does. The test is needed because pop_back
            // on an empty string is undefined.
            if (!typed.empty()) typed.pop_back();
        } else if (k >= 32 && k <= 122 && typed.size() < kMaxTyped) {
            // Stored in upper case, so the field shows capitals whatever was typed. Codes outside
            // 32 to 122, and characters beyond kMaxTyped, are dropped and the loop goes on.
            typed.push_back(text::upper(static_cast<char>(k)));
        }
    }
}

// The right-answer screen; the points go to the player and topic.
void right_answer(Ui& ui, SavedSettings& settings, Players& players, const Question& q, bool bonus,
                  int player, int topic) {
    draw_background(ui.display);
    ui.display.colour(colour::kPrompt);
    draw_window(ui.display, 2, 8, 20, 72, Window::Large);
    if (bonus) centre_text(ui.screen, " ** YOU EARN 2 EXTRA POINTS! ** ", 2);
    if (!players.completed(player, topic) && players.count == 1) {
        centre_text(ui.screen, ui.texts[slot::kContinue] + " WITH THIS TOPIC", 18);
        centre_text(ui.screen, "<ESC> TO CHOOSE A NEW TOPIC", 19);
    } else {
        centre_text(ui.screen, ui.texts[slot::kContinue], 19);
    }
    // The draw is made with sound off too, so the sequence stays the same.
    if (random_number(settings.random_state, 100) > 50)
        play_win_tune(ui.io, settings.sound_on);
    else
        play_nice_tune(ui.io, settings.sound_on);
    // The tune above blocks until it ends, so with sound on the answer and the congratulations
    // appear only after it. The slot must be refilled before text_window reads it, as it still
    // holds the question.
    ui.texts.work() = answer_form(q);
    ui.display.colour(colour::kHeading);
    ui.screen.text_window(kWindowTop, kWindowLeft, kWindowBottom, kWindowRight,
                          ui.texts[slot::kWork]);
    message_box(ui.display, "CONGRATULATIONS!",
                {.second_line = "YOU GOT IT RIGHT! ", .top_row = 10});
    players.add_points(player, topic,
                       level_points(settings.seconds_per_question) + (bonus ? kExtraPoints : 0));
}

// The wrong-answer box under the question box.
void wrong_answer(Ui& ui, const SavedSettings& settings, const Players& players, const Question& q,
                  int player, int topic) {
    const bool completed = players.completed(player, topic);
    // An open topic gets one more row, because a single player's prompt takes rows 21 and 22 and
    // the border needs row 23; a completed topic has its prompt on row 21 alone.
    const int bottom = completed ? 22 : 23;
    ui.display.colour(colour::kSmallBox);
    draw_window(ui.display, 15, 13, bottom, 67, Window::Small);
    play_lose_tune(ui.io, settings.sound_on);
    if (!ui.display.monochrome) ui.display.colour(colour::kTopScores);
    centre_text(ui.screen, "SORRY!", 16);
    centre_text(ui.screen, "THE CORRECT ANSWER WAS:", 18);
    if (!completed && players.count == 1) {
        centre_text(ui.screen, ui.texts[slot::kContinue] + " WITH THIS TOPIC", 21);
        centre_text(ui.screen, "<ESC> TO CHOOSE A NEW TOPIC", 22);
    } else {
        centre_text(ui.screen, ui.texts[slot::kContinue], 21);
    }
    ui.display.colour(ui.display.monochrome ? colour::kHotLetter : colour::kOpenTitle);
    centre_text(ui.screen, correct_answer_line(q), 19);
}

// One frame of the animation: drawn, shown, held for 0.03 s or until a key,
// which the pause uses up.
void animation_frame(Ui& ui, int top, int left, int bottom, int right) {
    ui.display.colour(colour::kHeading);
    ui.screen.clear_all();
    ui.screen.frame(top, left, bottom, right, true);
    ui.screen.show();
    ui.keyboard.wait(0.03);
}

}  // namespace

int seconds_shown(std::int64_t remaining_ms) {
    if (remaining_ms <= 0) return 0;
    // Adding half a second before dividing rounds halves up: 1500 ms give 2 and 1499 ms give 1, so
    // 0 is already shown for the last 499 ms.
    return static_cast<int>(divide(remaining_ms + 500, 1000));
}

// With 10000 ms left the display says 10, which holds down to 9500 ms; the result is now + 501,
// when 9499 ms are left and 9 is due. Before the deadline the result is later than now, so
// timed_input does not spin. Once 0 is shown, only the deadline itself remains to wait for.
std::int64_t next_countdown_change(std::int64_t now_ms, std::int64_t deadline_ms) {
    const int shown = seconds_shown(deadline_ms - now_ms);
    if (shown == 0) return deadline_ms;
    // `shown` holds while at least shown * 1000 - 500 ms are left.
    return std::min(deadline_ms, deadline_ms - (static_cast<std::int64_t>(shown) * 1000 - 500) + 1);
}

// Topics 2 and 5 have fixed titles; the others use their caption, stripped of blanks and in
// capitals.
std::string topic_title(const TopicCaptions& captions, int topic) {
    if (topic == 2) return "SCIENCE AND COMPUTING";
    if (topic == 5) return "SPORT AND ENTERTAINMENTS";
    return text::upper(text::strip_blanks(captions[topic]));
}

// Each pass moves the sides in by one row and three columns, until one of them reaches the centre
// at row 12, column 40. From (0, 4, 24, 75) that makes twelve frames, the last at (11, 37, 13,
// 42). The test comes first, so a box not lying around the centre gives no frame, only the banner.
int implode_box(Ui& ui, int top, int left, int bottom, int right) {
    ProcScope scope("IMPL");
    ui.display.colour(colour::kHeading);
    while (top < 12 && left < 40 && bottom > 12 && right > 40) {
        animation_frame(ui, top, left, bottom, right);
        ++top;
        left += 3;
        --bottom;
        right -= 3;
        ui.display.colour(colour::kBlinking);
        centre_text(ui.screen, ui.texts[slot::kExtraBanner], 12);
    }
    centre_text(ui.screen, ui.texts[slot::kExtraBanner], 12);
    return 0;
}

// The reverse of implode_box: from the point (12, 40) the left side goes 40, 37 and so on, and
// reaches 4 after twelve steps at the latest.
int explode_box(Ui& ui, int top, int left, int bottom, int right) {
    ProcScope scope("EXPL");
    while (top > 0 && left > 4 && bottom < platform::kRows - 1 && right < 75) {
        animation_frame(ui, top, left, bottom, right);
        --top;
        left -= 3;
        ++bottom;
        right += 3;
        ui.display.colour(colour::kBlinking);
        centre_text(ui.screen, ui.texts[slot::kExtraBanner], 12);
    }
    // The loop stops before the frame touches the screen edges, so the full-size frame is drawn
    // separately.
    ui.screen.clear_all();
    ui.screen.frame(0, 0, platform::kRows - 1, platform::kColumns - 1, true);
    centre_text(ui.screen, ui.texts[slot::kExtraBanner], 12);
    return 0;
}

void question_turn(Ui& ui, QuestionTable& questions, SavedSettings& settings, Players& players,
                   const TopicCaptions& captions, int player, int topic) {
    ProcScope scope("ANALYZE");
    for (;;) {
        // A question not yet asked, and what it accepts.
        ui.keyboard.clear_typeahead();
        ui.texts.work().clear();
        // timed_input appends to this slot, so an answer left from the previous question would
        // otherwise become the start of this one.
        ui.texts.typed_answer().clear();
        // Numbers below 5 make an Extra-Points question. This draw comes before the question's
        // own, and swapping them would change which questions a given random state leads to.
        const bool bonus = random_number(settings.random_state, 100) < 5;
        draw_question(questions, settings.random_state, ui.io.clock, topic);
        // Reads the table's current record, which draw_question has just set; nothing may move the
        // table between the two calls. The table must be open, since dereferencing an empty
        // optional is undefined.
        const Question q = load_question(*questions.table);
        ui.texts.work() = question_form(q);
        const AcceptedForms forms = accepted_forms(q);
        // The Extra-Points show.
        if (bonus) {
            // The device stays ready through the show for the second fanfare.
            const platform::SpeakerHold hold(ui.io.speaker);
            play_bonus_tune(ui.io, settings.sound_on);
            implode_box(ui, 0, 4, 24, 75);
            explode_box(ui, 12, 40, 12, 40);
            implode_box(ui, 0, 4, 24, 75);
            explode_box(ui, 12, 40, 12, 40);
            play_bonus_tune(ui.io, settings.sound_on);
        }
        // Asked against the clock, from the moment the answer box is up.
        question_screen(ui, captions, topic, bonus);
        answer_box(ui, players.names[player], settings.seconds_per_question);
        timed_input(ui, settings.seconds_per_question);
        // Counted whatever the answer, then judged.
        std::string& typed = ui.texts.typed_answer();
        // `typed` refers to the slot itself, so the normalised text replaces what the player
        // entered.
        typed = normalise_typed(typed);
        // This comes before the result screens because they ask whether the topic is completed to
        // choose their prompts.
        players.count_attempt(player, topic);
        if (is_right(forms, typed))
            right_answer(ui, settings, players, q, bonus, player, topic);
        else
            wrong_answer(ui, settings, players, q, player, topic);
        // A single player stays in the topic until it is completed or Esc
        // leaves it; the turn passes otherwise.
        const int k = ui.keyboard.wait(std::nullopt);
        if (!players.completed(player, topic) && k != key::Esc && players.count == 1) {
            ui.display.colour(colour::kBlinking);
            message_box(ui.display, "ONE MOMENT", {.in_small_box_colour = false});
            // Shown at once, so the notice is up while the next question is drawn.
            ui.screen.show();
            continue;
        }
        // Reached only when the turn ends. For a single player in an unfinished topic, F1 acts
        // like other keys except Esc and brings the next question.
        if (k == key::F1) ui.bar.start(HotProcedure::Help, Caller::QuestionTurn);
        return;
    }
}

}  // namespace qx
