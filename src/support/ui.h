// What a screen of the game works with: the machine (with its screen and
// keyboard at hand), the display drawn on, the text slots and the menu bar
// with its hot keys. The game state lends it to the screens below the game,
// which take the parts of the game itself (the saved settings, the players,
// the question table) on their own.
#pragma once

#include "platform/platform.h"
#include "support/display.h"
#include "support/menubar.h"
#include "support/text_slots.h"

namespace qx {

struct Ui {
    platform::Platform& io;
    platform::Screen& screen;
    platform::Keyboard& keyboard;
    Display& display;
    TextSlots& texts;
    MenuBar& bar;
};

}  // namespace qx
