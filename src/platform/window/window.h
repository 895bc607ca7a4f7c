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

// The whole-number scale the window opens at on a display whose usable
// area (the screen less its panels) is `usable_width` x `usable_height`:
// the largest that fits with room left above it for the window manager's
// title bar, which the usable area does not count. At least 1.
int first_scale(int usable_width, int usable_height);

// The window's title: the game and the folder it plays in (`home` and the
// folders in it shown as ~), and the place the command line names for the
// question table when the table is taken from there (`location`, empty when
// none). Two games on one desktop are told apart by it. Bytes that are no
// UTF-8 show as '?'.
std::string window_title(const std::string& folder, const std::string& location,
                         const std::string& home);

// Says why the game cannot start (`text`) in a message box of its own, no
// window of the game's needed, and returns once the player has closed it:
// for a game refused where nobody reads standard error (one started from a
// desktop launcher). Does nothing where no box can be shown (no display, no
// SDL2).
void show_refusal(const std::string& text);

class Window {
  public:
    // Reads the console fonts, loads SDL2 and connects to the display: every
    // check that can refuse the window, with nothing shown yet, so that the
    // program's own checks (the folder's lock) can come before the window
    // does. Throws WindowUnavailable.
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the window under `title` and takes the signals. Throws
    // WindowUnavailable, rarely by now (no memory for the renderer).
    void open(const std::string& title);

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
