/*
 * Runs a player's turn on the picked topic: a question is drawn, shown, answered against the
 * clock, judged and scored. ANALYZE drives the steps, and they pass texts through g.MEMVAR: slot 1
 * holds the text of the question window and slot 4 the typed answer. Player and topic come from
 * g.control. RNUM is called in a fixed order along the way, and the saved random sequence depends
 * on that order.
 */
#include "questions/turn.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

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

namespace qx {
namespace {

namespace key = platform::key;

// Padding to two places lets the countdown overwrite itself: going from 10 to 9 writes " 9" and
// leaves no old digit behind.
std::string right2(long n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%2ld", n);
    return buf;
}

// A: the picked box, framed twice and blinking while the question is drawn.
void mark_topic(GameState& g) {
    g.colour(8);
    g.screen.clear(g.control.ROW, g.control.COLUMN, g.control.ROW + 4, g.control.COLUMN + 14);
    g.screen.frame(g.control.ROW, g.control.COLUMN, g.control.ROW + 4, g.control.COLUMN + 14, true);
    const int t = g.control.CHOICE;
    // Topics 2 and 5 have names that run over several lines, so their first line starts one row
    // higher. The remaining lines below stand at fixed screen positions and do not follow ROW and
    // COLUMN.
    g.screen.say(t == 2 || t == 5 ? g.control.ROW + 1 : g.control.ROW + 2, g.control.COLUMN + 1,
                 g.CATEGORY[t]);
    if (t == 2) g.screen.say(17, 19, "Computing");
    if (t == 5) {
        g.screen.say(17, 66, "  Enter-");
        g.screen.say(18, 66, "  tainments");
    }
    g.screen.show();
}

void question_screen(GameState& g, bool bonus) {
    BACKGROUND(g);
    g.colour(5);
    g.screen.clear(2, 8, 11, 72);
    BOX(g, 2, 8, 11, 72, g.COLOR[10].text, g.COLOR[13].attr, 1, 8);
    g.colour(7);
    CNTR(g,
         " " + topic_title(g, g.control.CHOICE) + " " + (bonus ? "\"EXTRA-POINTS\" QUESTION " : ""),
         2);
    g.colour(6);
    // Slot 1 must already hold the question form. Rows 4 to 10 are the window's seven lines.
    g.screen.text_window(4, 12, 10, 70, g.MEMVAR[1]);
}

void answer_box(GameState& g) {
    g.colour(9);
    g.screen.clear(15, 13, 21, 67);
    BOX(g, 15, 13, 21, 67, g.COLOR[10].text, g.COLOR[14].attr, 1, 8);
    CNTR(g, " " + g.players.PLAYER[g.control.WHICHONE] + " ", 15);
    // "You have " is nine characters long, which puts the number at column 35, where timed_input
    // rewrites it. Changing the wording or the column here means changing it there.
    g.screen.say(17, 26,
                 "You have " + right2(static_cast<long>(g.mem.LIMIT)) + " seconds to answer.");
    g.colour(3);
    g.screen.say(19, 16, "_");
}

// B.9: the answer typed against the clock, into slot 4. The loop sleeps on
// the keyboard until a key, the next change of the seconds shown or the
// deadline, so a waiting player costs nothing, and it ends only at Enter,
// Esc or the deadline.
void timed_input(GameState& g) {
    // The input is appended to slot 4, so the caller has to empty it first. Whatever has been
    // typed when the time runs out or Esc is pressed stays there and is judged like an answer
    // ended with Enter.
    std::string& typed = g.MEMVAR[4];
    const std::int64_t deadline =
        g.io.clock.monotonic_ms() + static_cast<std::int64_t>(g.mem.LIMIT * 1000.0);
    for (;;) {
        const std::int64_t now = g.io.clock.monotonic_ms();
        if (now >= deadline) return;
        g.screen.say(17, 35, right2(seconds_shown(deadline - now)));
        const auto shown = static_cast<std::size_t>(kInputWidth);
        // The line is always written at its full 48 characters, so the blanks wipe what a
        // Backspace removed: ten typed characters are followed by the cursor and 37 blanks. From
        // 48 characters on the cursor is cut off, and further ones are kept but not shown.
        std::string line = typed.substr(0, shown) + "_" + std::string(shown, ' ');
        g.screen.say(19, 16, line.substr(0, shown));
        const int k = g.keyboard.wait_until(next_countdown_change(now, deadline));
        // No key came: the seconds changed or the deadline was reached, and the top of the loop
        // deals with both.
        if (k == 0) continue;
        if (k == key::Enter || k == key::Esc) return;
        if (k == key::Backspace || k == key::Left) {
            if (!typed.empty()) typed.pop_back();
        } else if (k >= 32 && k <= 122 && typed.size() < kMaxTyped) {
            typed.push_back(static_cast<char>(std::toupper(k)));
        }
    }
}

// E: the right-answer screen.
void right_answer(GameState& g, const Question& q, bool bonus, int player, int topic) {
    BACKGROUND(g);
    g.colour(6);
    g.screen.clear(2, 8, 20, 72);
    BOX(g, 2, 8, 20, 72, g.COLOR[10].text, g.COLOR[13].attr, 1, 8);
    if (bonus) CNTR(g, " ** YOU EARN 2 EXTRA POINTS! ** ", 2);
    if (!g.players.completed(player, topic) && g.PLAYERS == 1) {
        CNTR(g, g.MEMVAR[7] + " WITH THIS TOPIC", 18);
        CNTR(g, "<ESC> TO CHOOSE A NEW TOPIC", 19);
    } else {
        CNTR(g, g.MEMVAR[7], 19);
    }
    // The draw is made with sound off too, so the sequence stays the same.
    if (RNUM(g, 100) > 50)
        TONEWIN(g);
    else
        TONENICE(g);
    // Set after the tune, so the answer replaces the question in slot 1 only once the last note
    // has ended.
    g.MEMVAR[1] = answer_form(q);
    g.colour(7);
    g.screen.text_window(4, 12, 10, 70, g.MEMVAR[1]);
    SQUARE(g, "CONGRATULATIONS!", "YOU GOT IT RIGHT! ", 10);
    // The points are added last, so the test of completed() above still sees the topic as it was
    // before them.
    g.players.add_points(player, topic, level_points(g.mem.LIMIT) + (bonus ? kExtraPoints : 0));
}

// F: the wrong-answer box under the question box.
void wrong_answer(GameState& g, const Question& q, int player, int topic) {
    const bool completed = g.players.completed(player, topic);
    // An unfinished topic may need rows 21 and 22 for its two prompts, which puts the frame on row
    // 23. A completed one uses row 21 only.
    const int bottom = completed ? 22 : 23;
    g.colour(9);
    g.screen.clear(15, 13, bottom, 67);
    BOX(g, 15, 13, bottom, 67, g.COLOR[10].text, g.COLOR[14].attr, 1, 8);
    // Played before any text is written into the box, so with sound on the correct answer appears
    // after the tune.
    TONELOSE(g);
    if (!g.MONO) g.colour(15);
    CNTR(g, "SORRY!", 16);
    CNTR(g, "THE CORRECT ANSWER WAS:", 18);
    if (!completed && g.PLAYERS == 1) {
        CNTR(g, g.MEMVAR[7] + " WITH THIS TOPIC", 21);
        CNTR(g, "<ESC> TO CHOOSE A NEW TOPIC", 22);
    } else {
        CNTR(g, g.MEMVAR[7], 21);
    }
    g.colour(g.MONO ? 3 : 4);
    CNTR(g, correct_answer_line(q), 19);
}

// One frame of the animation: drawn, shown, held for 0.03 s or until a key,
// which the pause uses up.
void animation_frame(GameState& g, int top, int left, int bottom, int right) {
    g.colour(7);
    g.screen.clear_all();
    g.screen.frame(top, left, bottom, right, true);
    g.screen.show();
    g.keyboard.wait(0.03);
}

}  // namespace

// Rounds to the nearest second: 19500 ms left show 20, 19499 show 19, and anything below 500 shows
// 0 although time remains.
int seconds_shown(std::int64_t remaining_ms) {
    if (remaining_ms <= 0) return 0;
    return static_cast<int>((remaining_ms + 500) / 1000);
}

// Gives the first millisecond at which another number is due. With the deadline at 20000 and now
// at 0, 20 is shown and the result is 501, when 19499 ms are left. Before the deadline the result
// is always later than now, so timed_input never waits for a moment already past.
std::int64_t next_countdown_change(std::int64_t now_ms, std::int64_t deadline_ms) {
    const int shown = seconds_shown(deadline_ms - now_ms);
    if (shown == 0) return deadline_ms;
    // `shown` holds while at least shown * 1000 - 500 ms are left.
    return std::min(deadline_ms, deadline_ms - (static_cast<std::int64_t>(shown) * 1000 - 500) + 1);
}

// The CATEGORY entries of topics 2 and 5 hold just the first line that mark_topic draws, so their
// full titles are spelled out here.
std::string topic_title(const GameState& g, int topic) {
    if (topic == 2) return "SCIENCE AND COMPUTING";
    if (topic == 5) return "SPORT AND ENTERTAINMENTS";
    std::string t = strip_blanks(g.CATEGORY[topic]);
    // toupper is undefined for negative values, which a plain char above 127 can be; hence the
    // unsigned char.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// Shrinks a frame towards the middle, three columns for each row, until one side reaches its
// limit. From (0, 4, 24, 75) that makes 12 frames, about 0.36 s when no key cuts a pause short.
int IMPL(GameState& g, int top, int left, int bottom, int right) {
    ProcScope scope(g, "IMPL");
    g.colour(7);
    while (top < 12 && left < 40 && bottom > 12 && right > 40) {
        animation_frame(g, top, left, bottom, right);
        ++top;
        left += 3;
        --bottom;
        right -= 3;
        g.colour(8);
        CNTR(g, g.MEMVAR[23], 12);
    }
    CNTR(g, g.MEMVAR[23], 12);
    return 0;
}

// The reverse of IMPL: from (12, 40, 12, 40) the frame grows in 12 steps. It then finishes on the
// frame of the full screen, whatever the starting values were.
int EXPL(GameState& g, int top, int left, int bottom, int right) {
    ProcScope scope(g, "EXPL");
    while (top > 0 && left > 4 && bottom < 24 && right < 75) {
        animation_frame(g, top, left, bottom, right);
        --top;
        left -= 3;
        ++bottom;
        right += 3;
        g.colour(8);
        CNTR(g, g.MEMVAR[23], 12);
    }
    g.screen.clear_all();
    g.screen.frame(0, 0, 24, 79, true);
    CNTR(g, g.MEMVAR[23], 12);
    return 0;
}

void ANALYZE(GameState& g) {
    ProcScope scope(g, "ANALYZE");
    mark_topic(g);
    for (;;) {
        // 1-5. A question not yet asked, and what it accepts.
        g.keyboard.clear_typeahead();
        g.MEMVAR[1].clear();
        g.MEMVAR[4].clear();
        // True for 1 to 4, so 4 numbers in 100. This draw comes before those of draw_question;
        // swapping them would change which questions a saved state leads to.
        const bool bonus = RNUM(g, 100) < 5;
        draw_question(g, g.control.CHOICE);
        // draw_question has left its record current in g.EX1, so nothing may move the table in
        // between.
        const Question q = load_question(*g.EX1);
        g.MEMVAR[1] = question_form(q);
        // Worked out before anything is shown, so a record that cannot be judged fails before the
        // player has spent time on it.
        const AcceptedForms forms = accepted_forms(q);
        // 6. The Extra-Points show.
        if (bonus) {
            TONEBONUS(g);
            IMPL(g, 0, 4, 24, 75);
            EXPL(g, 12, 40, 12, 40);
            IMPL(g, 0, 4, 24, 75);
            EXPL(g, 12, 40, 12, 40);
            TONEBONUS(g);
        }
        // 7-9. Asked against the clock, from the moment the answer box is up.
        question_screen(g, bonus);
        answer_box(g);
        timed_input(g);
        // 10-12. Counted, then judged.
        g.MEMVAR[4] = normalise_typed(g.MEMVAR[4]);
        // Kept in locals because WHICHONE moves on to the next player below, while the later tests
        // still concern the one who answered.
        const int player = g.control.WHICHONE, topic = g.control.CHOICE;
        g.players.count_attempt(player, topic);
        if (is_right(forms, g.MEMVAR[4]))
            right_answer(g, q, bonus, player, topic);
        else
            wrong_answer(g, q, player, topic);
        // 13. The turn passes.
        g.control.WHICHONE = g.control.WHICHONE == g.PLAYERS ? 1 : g.control.WHICHONE + 1;
        if (g.players.COMPLETE[g.PLAYERS] == kTopics) g.FINAL = true;
        // 14-16.
        const int k = g.keyboard.wait(std::nullopt);
        // A single player stays in the topic with any key but Esc until it is completed, F1
        // included, so HELP is reached only when the turn is about to end. With more players each
        // call asks one question.
        if (!g.players.completed(player, topic) && k != key::Esc && g.PLAYERS == 1) {
            g.colour(8);
            SQUARE(g, "ONE MOMENT", false);
            g.screen.show();
            continue;
        }
        if (k == key::F1) HELP(g, "A");
        return;
    }
}

}  // namespace qx
