#include "game/signin.h"

#include <cctype>
#include <string>
#include <vector>

#include "game/entry.h"
#include "game/exit.h"
#include "game/menubar.h"
#include "game/screenkit.h"
#include "platform/keyboard.h"
#include "questions/table.h"
#include "support/box.h"

namespace qx {
namespace {

// A key read as a number: a digit key gives its digit, every other key 0.
int key_number(int k) {
    return k >= '0' && k <= '9' ? k - '0' : 0;
}

void welcome_box(GameState& g) {
    BACKGROUND(g);
    g.colour(7);
    g.screen.clear(6, 10, 15, 68);
    BOX(g, 6, 10, 15, 68, g.COLOR[10].text, g.COLOR[13].attr, 1, 8);
    std::string name = product_name(g);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    CNTR(g, "WELCOME TO " + name + "!", 7);
}

struct SigningIn {
    explicit SigningIn(GameState& g) : g_(g) { g_.signing_in = true; }
    ~SigningIn() { g_.signing_in = false; }
    GameState& g_;
};

}  // namespace

int players_for_key(int key) {
    const int n = key_number(key);
    return n == 0 ? 1 : n > 4 ? 4 : n;
}

double limit_for_key(int key) {
    switch (key_number(key)) {
        case 2:
            return 20;
        case 3:
            return 15;
        default:
            return 30;
    }
}

void SIGNUP(GameState& g) {
    ProcScope scope(g, "SIGNUP");
    SigningIn signing(g);
    // A sign-in after "PLAY AGAIN" may be reached from inside a pull-down:
    // its arrows must edit the names, not open the pull-down's neighbours.
    KEYSET(g, " ", " ", false);

    // 1-3.
    g.players.PLAYER.fill(std::string(kNameWidth, ' '));
    welcome_box(g);
    // 4-5. The number of players.
    g.colour(6);
    CNTR(g, "HOW MANY PLAYERS (1-4)?", 9);
    const int count_key = g.keyboard.wait(std::nullopt);
    if (count_key == platform::key::Esc) XIT(g);
    g.PLAYERS = players_for_key(count_key);

    // 6-8. The names, in one entry over all the fields.
    g.screen.clear(8, 11, 14, 67);
    g.colour(7);
    CNTR(g, "PLEASE SIGN IN:", 8);
    g.colour(6);
    std::vector<EntryField> fields;
    for (int n = 1; n <= g.PLAYERS; ++n) {
        const std::string label = "Player " + std::to_string(n) + ":";
        g.screen.say(9 + n, 20, label);
        fields.push_back(
            {9 + n, 20 + static_cast<int>(label.size()) + 1, 15, &g.players.PLAYER[n], true});
    }
    g.screen.show_cursor(true);
    edit_fields(g, "SIGNUP", fields);
    g.screen.show_cursor(false);
    if (g.bar.GETOUT) {
        // The bar was opened and closed during the entry: its queued Esc
        // presses ended the entry, and none may answer the level for the
        // players. The pull-down drew over the box: draw it again.
        g.keyboard.clear_typeahead();
        g.bar.GETOUT = false;
        g.control.POPPING = false;
        KEYSET(g, " ", " ", false);
        welcome_box(g);
    }

    // 9. Blank fields get default names.
    for (int n = 1; n <= g.PLAYERS; ++n) {
        const std::string name = strip_blanks(g.players.PLAYER[n]);
        g.players.PLAYER[n] = name.empty() ? "Player " + std::to_string(n) : name;
    }

    // 10-11. The level.
    g.colour(6);
    g.screen.clear(7, 11, 14, 67);
    g.colour(7);
    CNTR(g, "CHOOSE YOUR LEVEL", 8);
    g.colour(6);
    CNTR(g, "1. Beginner      (30 seconds/1 point per question)", 10);
    CNTR(g, "2. Intermediate  (20 seconds/2 points per question)", 11);
    CNTR(g, "3. Expert        (15 seconds/3 points per question)", 12);
    g.mem.LIMIT = limit_for_key(g.keyboard.wait(std::nullopt));

    // 12-14. A fresh game.
    SQUARE(g, "ONE MOMENT", "RANDOMIZING QUESTIONS");
    g.screen.show();
    g.players.reset();
    clear_all_marks(g);
}

}  // namespace qx
