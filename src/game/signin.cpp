#include "game/signin.h"

#include <string>
#include <vector>

#include "game/exit.h"
#include "platform/keyboard.h"
#include "questions/table.h"
#include "support/box.h"
#include "support/display.h"
#include "support/entry.h"
#include "support/menubar.h"
#include "text/text.h"

namespace qx {
namespace {

// The level lines of "CHOOSE YOUR LEVEL": below its heading, names in a
// column of their own.
constexpr int kLevelsRow = 9;
constexpr int kLevelNameWidth = 14;

// A key read as a number: a digit key gives its digit, every other key 0.
int key_number(int k) {
    return k >= '0' && k <= '9' ? k - '0' : 0;
}

void welcome_box(GameState& g) {
    draw_background(g.display);
    g.display.colour(colour::kHeading);
    draw_window(g.display, 6, 10, 15, 68, Window::Large);
    centre_text(g.screen, "WELCOME TO " + text::upper(product_name(g.texts)) + "!", 7);
}

}  // namespace

int players_for_key(int key) {
    const int n = key_number(key);
    return n == 0 ? 1 : n > kMaxPlayers ? kMaxPlayers : n;
}

double limit_for_key(int key) {
    const int n = key_number(key);
    return level_numbered(n >= 1 && n <= kLevelCount ? n : level::kBeginner).seconds;
}

void sign_in(GameState& g) {
    ProcScope scope("SIGNUP");
    // The bindings stay as they are: after "End Game" the eXit pull-down's
    // stand, and the name entry's arrows open its neighbours.

    // No names yet: the pull-downs open during the entry show blanks.
    g.players.names.fill(std::string(kNameWidth, ' '));
    welcome_box(g);
    // The number of players; Esc ends the program before any game.
    g.display.colour(colour::kPrompt);
    centre_text(g.screen, "HOW MANY PLAYERS (1-4)?", 9);
    const int count_key = g.keyboard.wait(std::nullopt);
    if (count_key == platform::key::Esc) exit_screen(g);
    g.players.count = players_for_key(count_key);

    // The names, in one entry over all the fields.
    g.screen.clear(8, 11, 14, 67);
    g.display.colour(colour::kHeading);
    centre_text(g.screen, "PLEASE SIGN IN:", 8);
    g.display.colour(colour::kPrompt);
    std::vector<EntryField> fields;
    for (int n = 1; n <= g.players.count; ++n) {
        const std::string label = "Player " + std::to_string(n) + ":";
        g.screen.say(9 + n, 20, label);
        fields.push_back({9 + n, 20 + static_cast<int>(label.size()) + 1, kNameWidth,
                          &g.players.names[n], true});
    }
    g.screen.show_cursor(true);
    edit_fields(g.bar, g.screen, g.keyboard, Caller::SignIn, fields);
    g.screen.show_cursor(false);
    if (g.bar.closing()) {
        // The bar was opened and closed during the entry: one of its queued
        // Esc presses ended the entry, and the other answers the level as
        // any key but 2 and 3 does. The pull-down drew over the box: draw it
        // again.
        g.bar.settle();
        g.bar.forget_just_closed();
        g.bar.bind_closed_bar_keys();
        welcome_box(g);
    }

    // Blank fields get default names.
    for (int n = 1; n <= g.players.count; ++n) {
        const std::string name = text::strip_blanks(g.players.names[n]);
        g.players.names[n] = name.empty() ? "Player " + std::to_string(n) : name;
    }

    // The level: any key but another level's number is Beginner.
    g.display.colour(colour::kPrompt);
    g.screen.clear(7, 11, 14, 67);
    g.display.colour(colour::kHeading);
    centre_text(g.screen, "CHOOSE YOUR LEVEL", 8);
    g.display.colour(colour::kPrompt);
    for (int n = 1; n <= kLevelCount; ++n) {
        const Level& l = level_numbered(n);
        centre_text(g.screen,
                    std::to_string(n) + ". " + text::padded(l.name, kLevelNameWidth) + "(" +
                        std::to_string(l.seconds) + " seconds/" + std::to_string(l.points) +
                        (l.points == 1 ? " point" : " points") + " per question)",
                    kLevelsRow + n);
    }
    g.mem.seconds_per_question = limit_for_key(g.keyboard.wait(std::nullopt));

    // A fresh game: empty arrays, and every question askable again.
    message_box(g.display, "ONE MOMENT", {.second_line = "RANDOMIZING QUESTIONS"});
    g.screen.show();
    g.players.reset();
    clear_all_marks(g.questions);
}

}  // namespace qx
