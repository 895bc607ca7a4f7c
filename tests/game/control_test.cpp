/*
 * Drives the topic picker one key at a time on the headless backend. A test sets the control
 * state, queues a key and calls pick_topic, which handles that key and returns. The outcome is
 * read from the control fields and from the colours and text on the screen. After a call, topic
 * holds the picked topic, or 0 if none was picked.
 */
#include "game/control.h"

#include <gtest/gtest.h>

#include "game/run.h"
#include "helpers.h"
#include "platform/headless/headless.h"
#include "support/display.h"

namespace qx {
namespace {

namespace key = platform::key;

class Picker : public ::testing::Test {
  protected:
    Picker() : io(testing::scratch_folder()), g(io.platform()) { prepare(g, false); }
    // Must stay above g: members are built in declaration order, and g is made from io.platform().
    platform::Headless io;
    GameState g;
};

TEST_F(Picker, MovesWrapAndOnlyEnterPicks) {
    struct Case {
        int from;  // topic under the highlight
        int key;
        int to;
        int choice;
    };
    const Case cases[] = {
        {5, key::Right, 1, 0}, {1, key::Left, 5, 0}, {3, key::Up, 4, 0},    {3, key::Down, 2, 0},
        {2, key::PgDn, 2, 0},  {2, 'x', 2, 0},       {4, key::Enter, 4, 4}, {1, key::Esc, 1, 0},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, since pick_topic overwrites topic with the choice.
        g.control.topic = c.from;
        g.control.highlight_column = topic_column(c.from);
        io.type({c.key});
        pick_topic(g);
        EXPECT_EQ(g.control.highlight_column, topic_column(c.to)) << c.from << " " << c.key;
        EXPECT_EQ(g.control.topic, c.choice) << c.from << " " << c.key;
        if (c.key != key::Esc) {
            EXPECT_EQ(g.control.highlighted_topic, c.to);
        }
    }
}

TEST_F(Picker, CompletedTopicsShowAndRefuse) {
    // The 2 is not the player to move to: the same call below brings the turn back to player 1.
    g.control.pass_turn(2);                     // to player 2
    g.players.tries[Players::cell(2, 5)] = 10;  // player 2 has finished topic 5
    g.control.topic = 4;
    g.control.highlight_column = topic_column(4);
    io.type({key::Right});
    pick_topic(g);
    EXPECT_EQ(g.control.topic, 0);
    EXPECT_EQ(io.screen.cell(16, 66).attr, g.display.colours[colour::kCompleted].setting.standard)
        << "completed style";
    EXPECT_EQ(io.text_at(17, 66, 8), "  Enter-");

    // The last call left topic at 0; highlight_column already stands on topic 5 after Right.
    g.control.topic = 5;
    io.type({key::Enter});
    pick_topic(g);
    EXPECT_EQ(g.control.topic, 0) << "refused";
    EXPECT_EQ(g.control.highlighted_topic, 5);
    EXPECT_EQ(io.text_at(17, 66, 12), " COMPLETED! ");
    EXPECT_NE(io.text_at(18, 66, 11), "  tainments") << "further lines not drawn";

    // Player 1 has not finished it.
    g.control.pass_turn(2);
    g.control.topic = 5;
    io.type({key::Enter});
    pick_topic(g);
    EXPECT_EQ(g.control.topic, 5);
    EXPECT_EQ(io.screen.cell(16, 66).attr, g.display.colours[colour::kHeading].setting.standard)
        << "open style";
}

TEST_F(Picker, EscTakesTheHighlightAway) {
    g.control.topic = 2;
    g.control.highlight_column = topic_column(2);
    io.type({key::Esc});
    pick_topic(g);
    EXPECT_EQ(g.control.topic, 0);
    // Column 18 is one inside topic 2's box, which starts at 1 + 16 = 17.
    EXPECT_EQ(io.screen.cell(16, 18).attr, g.display.colours[colour::kSmallBox].setting.standard);
}

}  // namespace
}  // namespace qx
