// quorix [OPTION] [location] [MONO]: the game in the terminal it is started from.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "build_config.h"
#include "cli.h"
#include "game/qrx1.h"
#include "game/state.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/terminal.h"
#include "support/errors.h"

namespace {

int print(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "quorix: cannot write to standard output: %s\n", std::strerror(errno));
        return qx::kExitInternal;
    }
    return qx::kExitOk;
}

// The installed game, started where there is no table of the player's own,
// moves to the player's folder; a build run from play/ has no installed
// table beside it and stays where it is.
int enter_player_folder(const std::vector<std::string>& words) {
    const qx::platform::Files here;
    if (!qx::plays_in_player_folder(words,
                                    [&](const std::string& name) { return here.exists(name); }))
        return qx::kExitOk;
    const std::string table = qx::platform::installed_table(qx::build::kDataFromProgram);
    if (table.empty()) return qx::kExitOk;
    try {
        const std::string folder =
            qx::platform::player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        qx::platform::prepare_player_folder(folder, table);
        if (::chdir(folder.c_str()) != 0)
            throw qx::platform::HomeError("cannot use " + folder +
                                          " for the game's files: " + std::strerror(errno));
    } catch (const qx::platform::HomeError& e) {
        std::fprintf(stderr, "quorix: %s\n", e.what());
        return qx::kExitNoHome;
    }
    return qx::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // The options come first: --help and --version need no terminal and
    // touch no file.
    const qx::Options options = qx::parse_options({argv + 1, argv + argc});
    switch (options.action) {
        case qx::Options::Action::Help:
            return print(qx::usage_text());
        case qx::Options::Action::Version:
            return print(qx::version_text());
        case qx::Options::Action::Unknown:
            std::fprintf(stderr,
                         "quorix: unknown option '%s'\nTry 'quorix --help' for more information.\n",
                         options.unknown.c_str());
            return qx::kExitUsage;
        case qx::Options::Action::Play:
            break;
    }
    if (const int status = enter_player_folder(options.game); status != qx::kExitOk) return status;

    qx::platform::Terminal terminal;
    try {
        qx::GameState game(terminal.platform());
        const int status = qx::run(game, options.game);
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
