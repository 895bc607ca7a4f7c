// The question turn: one question (or, for a single player, a run of them in
// one topic) from the draw to the result, with the Extra-Points animation.
#pragma once

#include <cstdint>
#include <string>

#include "questions/table.h"
#include "results/players.h"
#include "support/saved_settings.h"
#include "support/ui.h"

namespace qx {

// The longest answer kept while typing, blanks before it included: a bound
// only against a flood of keys (a paste, a stuck feed) growing the text
// without end. A key held down repeats at most about 30 times a second, so a
// player at a keyboard would need over nine hours at one question to reach it.
inline constexpr std::size_t kMaxTyped = std::size_t{1} << 20;

// The countdown's whole seconds for the milliseconds left, halves up.
int seconds_shown(std::int64_t remaining_ms);
// The moment (ms on the monotonic clock) at which the seconds shown next
// change, or the deadline if sooner.
std::int64_t next_countdown_change(std::int64_t now_ms, std::int64_t deadline_ms);

// The topic's title on the question box ("SCIENCE AND COMPUTING" ...).
std::string topic_title(const TopicCaptions& captions, int topic);

// Player `player` answers in `topic`: a question drawn, asked against the
// clock, judged and scored. A single player goes on in the topic until it is
// completed or Esc leaves it. Passing the turn is the caller's.
void question_turn(Ui& ui, QuestionTable& questions, SavedSettings& settings, Players& players,
                   const TopicCaptions& captions, int player, int topic);
int implode_box(Ui& ui, int top, int left, int bottom, int right);
int explode_box(Ui& ui, int top, int left, int bottom, int right);

}  // namespace qx
