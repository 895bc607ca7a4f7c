// The control centre: the loop between questions and the topic picker, and
// what it keeps from one turn to the next (whose turn it is, the picker's
// highlight, whether the game has ended).
#pragma once

namespace qx {

class GameState;

// Created with its start values each time the control centre starts.
class Control {
  public:
    // The topic picker's state.
    int topic = 1;              // the topic picked (0: none), or under the highlight
    int highlighted_topic = 0;  // the topic under the highlight, across picker calls
    int boxes_row = 15;         // top row of the topic boxes
    int highlight_column = 1;   // left column of the highlighted box

    // The player whose turn it is.
    int current_player() const { return current_player_; }
    // The game has ended: its final scoring runs (and the sign-in after
    // "PLAY AGAIN", still over the game just scored).
    bool game_over() const { return game_over_; }

    // The turn passes to the next of `count` players.
    void pass_turn(int count) {
        current_player_ = current_player_ == count ? 1 : current_player_ + 1;
    }
    // The game is over: it is to be scored.
    void end_game() { game_over_ = true; }
    // A new game is under way, with player 1 to pick.
    void new_game() {
        game_over_ = false;
        current_player_ = 1;
    }

  private:
    int current_player_ = 1;
    bool game_over_ = false;
};

// The control-centre loop; never returns (the program ends in exit_screen).
[[noreturn]] void control_centre(GameState& g);

// The topic picker: one key, the highlight moved or redrawn; Control::topic
// is then the picked topic (1 to kTopics) or 0.
void pick_topic(GameState& g);

// The game just ended is scored (the final scoreboard and the game-end
// sequence), then a new sign-in, or the exit screen when the players have
// had enough.
void finish_game(GameState& g);

// Topic boxes: the column of topic t (1, 17, 33, 49, 65) and back.
int topic_column(int topic);
int column_topic(int column);

// A topic box: 5 rows by 15 columns from Control::boxes_row and the topic's column.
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
