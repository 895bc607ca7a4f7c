// The control centre: the loop M between questions and the topic picker, and
// the variables M owns, which the procedures it calls read and write.
#pragma once

namespace qx {

class GameState;

// Created with their start values each time M starts.
struct Control {
    int WHICHONE = 1;      // the player whose turn it is
    int CHOICE = 1;        // the topic picked (0: none), or under the highlight
    int XNUM = 0;          // the topic under the highlight, across picker calls
    int ROW = 15;          // top row of the topic boxes
    int COLUMN = 1;        // left column of the highlighted box
    bool POPPING = false;  // the last Esc only closed the menu bar
};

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
