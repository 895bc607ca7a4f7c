#include "results/score.h"

#include "game/exit.h"
#include "game/screenkit.h"
#include "game/signin.h"

namespace qx {

// Until the scoreboards are built, a game ends with the play-again question.
void SCORE(GameState& g, std::string_view caller, int /*line*/, std::string_view /*variable*/) {
    ProcScope scope(g, "SCORE");
    if (caller != "F") return;
    g.keyboard.clear_typeahead();
    g.colour(9);
    SQUARE(g, "PLAY AGAIN (Y/N)?");
    const int k = g.keyboard.wait(std::nullopt);
    if (k != 'Y' && k != 'y') XIT(g);
    SIGNUP(g);
}

}  // namespace qx
