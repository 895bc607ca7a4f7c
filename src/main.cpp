// quorix [location] [MONO]: the game in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "game/qrx1.h"
#include "game/state.h"
#include "platform/terminal.h"
#include "support/errors.h"

namespace {

// The game needs a terminal it can drive; without one it says so and ends
// before any file of the game is read or written.
std::unique_ptr<qx::platform::Terminal> take_terminal(int& status) {
    using qx::platform::TerminalUnavailable;
    try {
        qx::platform::require_terminal();
        return std::make_unique<qx::platform::Terminal>();
    } catch (const TerminalUnavailable& e) {
        std::fprintf(stderr, "quorix: %s\n", e.what());
        status = e.reason == TerminalUnavailable::Reason::NotATerminal ? qx::kExitNotATerminal
                                                                       : qx::kExitBadTerminal;
        return nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    int status = qx::kExitOk;
    const std::unique_ptr<qx::platform::Terminal> terminal = take_terminal(status);
    if (!terminal) return status;
    try {
        qx::GameState game(terminal->platform());
        status = qx::run(game, words);
        terminal->finish(true);
        return status;
    } catch (const qx::platform::TerminalSignal& s) {
        terminal->finish(false);
        return 128 + s.signal;
    } catch (const std::exception& e) {
        terminal->finish(false);
        std::fprintf(stderr, "quorix: %s\n", e.what());
        return qx::kExitInternal;
    }
}
