// quorix [--window] [location] [MONO]: the game in the terminal it is
// started from, or in a window of its own.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "game/qrx1.h"
#include "game/state.h"
#include "platform/terminal.h"
#include "platform/window.h"
#include "support/errors.h"

namespace {

template <typename Backend>
int play(Backend& backend, const std::vector<std::string>& words) {
    try {
        qx::GameState game(backend.platform());
        const int status = qx::run(game, words);
        backend.finish(true);
        return status;
    } catch (const qx::platform::TerminalSignal& s) {
        backend.finish(false);
        return 128 + s.signal;
    } catch (const std::exception& e) {
        backend.finish(false);
        std::fprintf(stderr, "quorix: %s\n", e.what());
        return qx::kExitInternal;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (qx::platform::take_window_word(words)) {
        // Decided before any file of the game is touched.
        std::unique_ptr<qx::platform::Window> window;
        try {
            window = std::make_unique<qx::platform::Window>();
        } catch (const qx::platform::WindowUnavailable& e) {
            std::fprintf(stderr, "quorix: cannot open a window: %s\n", e.what());
            return qx::kExitNoWindow;
        }
        return play(*window, words);
    }
    qx::platform::Terminal terminal;
    return play(terminal, words);
}
