// What the game gets from the platform: one screen, one keyboard, one clock,
// the files of its folder, a speaker, the printer ports, and whether the display shows colours.
#pragma once

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "platform/speaker.h"

namespace qx::platform {

struct Platform {
    Screen& screen;
    Keyboard& keyboard;
    Clock& clock;
    Files& files;
    Speaker& speaker;
    Printer& printer;
    bool colour_display = true;
};

}  // namespace qx::platform
