// quorix [location] [MONO]: the game in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/qrx1.h"
#include "game/state.h"
#include "platform/terminal.h"
#include "support/errors.h"

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    qx::platform::Terminal terminal;
    try {
        qx::GameState game(terminal.platform());
        const int status = qx::run(game, words);
        terminal.finish(true);
        return status;
    } catch (const qx::platform::TerminalSignal& s) {
        terminal.finish(false);
        return 128 + s.signal;
    } catch (const std::exception& e) {
        terminal.finish(false);
        std::fprintf(stderr, "quorix: %s\n", e.what());
        return qx::kExitInternal;
    }
}
