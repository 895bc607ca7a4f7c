// quorix [location] [MONO]: the game in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/qrx1.h"
#include "game/state.h"
#include "platform/files.h"
#include "platform/terminal.h"
#include "support/errors.h"

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Two games in one folder would clear each other's marks in the table
    // and overwrite each other's top scores. The lock comes before the
    // terminal is set up and before any file of the game is touched, so the
    // second game leaves the screen and the folder as they were.
    qx::platform::FolderLock folder;
    if (folder.take(".") == qx::platform::FolderLock::Outcome::Busy) {
        std::fprintf(stderr, "quorix: a game is already running in this folder\n");
        return qx::kExitFolderBusy;
    }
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
