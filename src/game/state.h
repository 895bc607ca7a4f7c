// The program-wide state of the game, created once by the main procedure
// and handed by reference to the game's procedures. It owns every part; the
// procedures below the game take only the parts they use: the display, the
// text slots and the menu bar (lent together as the Ui), the saved settings,
// the players, the question table.
#pragma once

#include <string>

#include "game/control.h"
#include "game/signposts.h"
#include "platform/platform.h"
#include "questions/table.h"
#include "results/players.h"
#include "support/display.h"
#include "support/errors.h"
#include "support/menubar.h"
#include "support/saved_settings.h"
#include "support/text_slots.h"
#include "support/ui.h"

namespace qx {

class GameState {
  public:
    explicit GameState(platform::Platform io);
    // The hot keys' procedures and the lent parts refer to this very state.
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    platform::Platform io;
    platform::Screen& screen;
    platform::Keyboard& keyboard;
    Display display;
    TextSlots texts;
    MenuBar bar;
    // The parts every screen works with, lent together.
    Ui ui{io, screen, keyboard, display, texts, bar};

    SavedSettings mem;
    Players players;
    TopicCaptions topic_captions{"CATEGORY"};
    Control control;
    QuestionTable questions;

    // Where the command line said the table may be ("" for nowhere).
    std::string table_location;
    // What the exit and help screens say of the files and the manual.
    Signposts signposts;
};

}  // namespace qx
