#pragma once

#include "game/state.h"

namespace qx {

// The control-centre loop; never returns (the program ends in XIT).
[[noreturn]] void M(GameState& g);

// The topic picker: one key, the highlight moved or redrawn; CHOICE is the
// picked topic (1-5) or 0. Returns 0.
int PICKEM(GameState& g);

// Topic boxes: the column of topic t (1, 17, 33, 49, 65) and back.
int topic_column(int topic);
int column_topic(int column);

// How a topic box is drawn.
enum class BoxStyle { Normal, Open, Completed };
void draw_topic_box(GameState& g, int topic, BoxStyle style, bool further_lines = true);

}  // namespace qx
