// The control centre: the loop M between questions and the topic picker, and
// the variables M owns, which the procedures it calls read and write.
#pragma once

namespace qx {

class GameState;

// Created with their start values each time M starts.
struct Control {
    int current_player = 1;        // the player whose turn it is
    int topic = 1;                 // the topic picked (0: none), or under the highlight
    int highlighted_topic = 0;     // the topic under the highlight, across picker calls
    int boxes_row = 15;            // top row of the topic boxes
    int highlight_column = 1;      // left column of the highlighted box
    bool bar_just_closed = false;  // the last Esc only closed the menu bar
};

// The control-centre loop; never returns (the program ends in exit_screen).
[[noreturn]] void control_centre(GameState& g);

// The topic picker: one key, the highlight moved or redrawn; CHOICE is the
// picked topic (1-5) or 0. Returns 0.
int pick_topic(GameState& g);

// Topic boxes: the column of topic t (1, 17, 33, 49, 65) and back.
int topic_column(int topic);
int column_topic(int column);

// A topic box: 5 rows by 15 columns from ROW and the topic's column.
inline constexpr int kTopicBoxRows = 5;
inline constexpr int kTopicBoxColumns = 15;
// The fill of a completed topic's box: black on light grey in both columns.
inline constexpr int kCompletedFill = 112;

// How a topic box is drawn.
enum class BoxStyle { Normal, Open, Completed };
void draw_topic_box(GameState& g, int topic, BoxStyle style, bool further_lines = true);
// The topic's caption in its box, in the colour in force; with
// `further_lines` also the lines after the first.
void say_topic_caption(GameState& g, int topic, bool further_lines = true);

}  // namespace qx
