// The game in a window of its own: the 80 x 25 screen drawn with the PC's
// 8 x 16 glyphs and 16 colours through SDL2, keys straight from the
// keyboard, sound through the same speaker as in a terminal.
//
// SDL2 (and zlib, for the compressed console fonts) are opened with dlopen
// only when a window is asked for: terminal play never loads them.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qx::platform {

// No display, no SDL2, no window or no console font: the game cannot start
// in a window. The message is one line for standard error.
class WindowUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the console fonts are looked for, best first.
std::vector<std::string> console_font_paths();

class Window {
  public:
    // Throws WindowUnavailable before anything is shown.
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Platform platform();

    // The program is about to end. With keep_screen the window goes on
    // showing the last screen until a key is pressed or the window is closed.
    void finish(bool keep_screen);

    // For tests: the screen drawn as it looks at a monotonic time (the blink
    // phase follows it), and the window's pixels (0xRRGGBB) read back with
    // their size and the whole-number scale in use.
    void show_at(std::int64_t monotonic_ms);
    struct Pixels {
        int width = 0, height = 0, scale = 1;
        std::vector<std::uint32_t> rgb;
        // The pixel of the 640 x 400 screen at (x, y), as it reached the window.
        std::uint32_t at(int x, int y) const;
    };
    Pixels read_pixels();
    // How many glyphs no console font had.
    int missing_glyphs() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx::platform
