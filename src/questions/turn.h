// The question turn: one question (or, for a single player, a run of them in
// one topic) from the draw to the result, with the Extra-Points animation.
#pragma once

#include <cstdint>
#include <string>

namespace qx {

class GameState;

// The longest answer kept while typing. Only 48 characters are ever shown;
// this only stops a key flood from growing the text without end.
inline constexpr std::size_t kMaxTyped = 1024;

// The countdown's whole seconds for the milliseconds left, halves up.
int seconds_shown(std::int64_t remaining_ms);
// The moment (ms on the monotonic clock) at which the seconds shown next
// change, or the deadline if sooner.
std::int64_t next_countdown_change(std::int64_t now_ms, std::int64_t deadline_ms);

// The topic's title on the question box ("SCIENCE AND COMPUTING" ...).
std::string topic_title(const GameState& g, int topic);

void question_turn(GameState& g);
int implode_box(GameState& g, int top, int left, int bottom, int right);
int explode_box(GameState& g, int top, int left, int bottom, int right);

}  // namespace qx
