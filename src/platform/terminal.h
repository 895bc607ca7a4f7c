// The real backend: the game's 80 x 25 screen on an ncursesw terminal, keys
// read raw from the terminal and decoded by KeyDecoder, the machine's clock.
#pragma once

#include <csignal>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace qx::platform {

// SIGINT, SIGTERM, SIGHUP or SIGQUIT arrived: the program is to end at once.
class TerminalSignal : public std::runtime_error {
  public:
    explicit TerminalSignal(int sig) : std::runtime_error("signal"), signal(sig) {}
    int signal;
};

class Terminal {
  public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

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
