// The real backend: the game's 80 x 25 screen on the terminal it was started
// from, drawn by the game's own frame writer with the capabilities terminfo
// gives, keys read raw from the terminal and decoded by KeyDecoder, the
// machine's clock.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace qx::platform {

// The game cannot be shown where it was started; what() says why in one line.
// Thrown before anything is written to the terminal or to a file.
class TerminalUnavailable : public std::runtime_error {
  public:
    enum class Reason { NotATerminal, UnknownTerminal };
    TerminalUnavailable(Reason r, const std::string& what) : std::runtime_error(what), reason(r) {}
    Reason reason;
};

// Standard input and output must both be a terminal: throws
// TerminalUnavailable otherwise.
void require_terminal();

class Terminal {
  public:
    // Finds the terminal and what it can do, and changes nothing yet:
    // throws TerminalUnavailable where there is none the game can drive.
    Terminal();
    // Takes the terminal: its modes, the alternate screen, the signals.
    void take();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Valid once the terminal is taken.
    Platform platform();

    // Gives the terminal back. With keep_screen the game's last screen is
    // painted again on the normal screen, with the cursor where the game
    // left it, so that it stays visible after the program ends.
    void finish(bool keep_screen);

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx::platform
