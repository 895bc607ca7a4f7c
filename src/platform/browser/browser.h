// The game in a web page: the 80 x 25 screen drawn into the page's canvas
// with the window's glyphs and palette, keys from the page's keyboard events,
// tunes through Web Audio, and the game's folder in the browser's own storage
// (IndexedDB, under emscripten's file system), saved whenever the game waits
// for a key.
//
// The game's blocking waits are Asyncify's: the program's stack is put aside
// while it waits, and the page runs nothing of the game's meanwhile. The page
// itself (src/platform/browser/page/) shows what it is handed, takes the key
// presses and sounds the samples.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace qx::platform {

class Browser {
  public:
    Browser();
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    Platform platform();

    // The program is about to end: what it wrote is saved. With keep_screen
    // the page goes on showing the last screen, and the next key there
    // starts a new game.
    void finish(bool keep_screen);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx::platform
