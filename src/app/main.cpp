// quorix [OPTION] [location] [MONO]: the game in the terminal it is started
// from, or with --window in a window of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "build_config.h"
#include "app/cli.h"
#include "game/qrx1.h"
#include "game/state.h"
#include "platform/files.h"
#include "app/home.h"
#include "app/packs.h"
#include "platform/signals.h"
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"
#include "support/errors.h"

namespace {

int print(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "quorix: cannot write to standard output: %s\n", std::strerror(errno));
        return qx::kExitInternal;
    }
    return qx::kExitOk;
}

// Set for a game that is to play in a window.
bool g_window_game = false;

// Says why the game cannot start, in one line on standard error, and
// returns `status`. A window game started where nobody reads standard
// error (a desktop launcher) says it in a message box too: else the player
// would see nothing happen at all.
int refuse(int status, const std::string& why) {
    std::fprintf(stderr, "quorix: %s\n", why.c_str());
    if (g_window_game && ::isatty(STDERR_FILENO) != 1) {
        std::string text = why + ".";
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        qx::platform::show_refusal(text);
    }
    return status;
}

int no_home(const std::string& why) {
    return refuse(qx::kExitNoHome, why);
}

// The player's folder the installed game moved to, and the installed table
// whose copy there is renewed once the folder is locked.
struct PlayerFolder {
    std::string folder;
    std::string table;
};

// The folder is kept as an absolute path: the table copy is renewed in it
// after the move there.
int enter_folder(const std::string& folder, PlayerFolder& home) {
    if (::chdir(folder.c_str()) != 0)
        return no_home("cannot use " + folder + " for the game's files: " + std::strerror(errno));
    char here[4096];
    home.folder = ::getcwd(here, sizeof here) ? here : folder;
    return qx::kExitOk;
}

// The installed game, started where there is no table of the player's own,
// moves to the player's folder; a build run from play/ has no installed
// table beside it and stays where it is.
int enter_player_folder(const std::vector<std::string>& words, PlayerFolder& home) {
    const qx::platform::Files here;
    if (!qx::plays_in_player_folder(words,
                                    [&](const std::string& name) { return here.exists(name); }))
        return qx::kExitOk;
    const std::string installed = qx::app::installed_table(qx::build::kDataFromProgram);
    if (installed.empty()) return qx::kExitOk;
    try {
        const std::string folder =
            qx::app::player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        qx::app::make_player_folder(folder);
        if (const int status = enter_folder(folder, home); status != qx::kExitOk) return status;
    } catch (const qx::app::HomeError& e) {
        return no_home(e.what());
    }
    home.table = installed;
    return qx::kExitOk;
}

// --pack: an installed pack plays in a folder of its own, the default one in
// the player's folder itself (so its settings and top four are the ones a
// game without --pack has); a build run from a checkout makes those folders
// in the current one. Any other word is a folder of the player's own, which
// must hold a table already: nothing is made there.
int enter_pack(const std::string& word, PlayerFolder& home) {
    namespace app = qx::app;
    const std::string packs = app::packs_folder_of_program(qx::build::kDataFromProgram);
    const bool installed = !app::installed_table(qx::build::kDataFromProgram).empty();
    if (app::is_pack_name(word) && !packs.empty()) {
        const std::string table = packs + "/" + word + "/" + qx::kTableFile;
        if (qx::platform::Files().exists(table)) {
            try {
                const std::string base =
                    installed ? app::player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                              : std::string(".");
                const std::string folder = word == app::kDefaultPack ? base : base + "/" + word;
                app::make_player_folder(folder);
                if (const int status = enter_folder(folder, home); status != qx::kExitOk)
                    return status;
            } catch (const app::HomeError& e) {
                return no_home(e.what());
            }
            home.table = table;
            return qx::kExitOk;
        }
    }
    struct stat st {};
    if (::stat(word.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr,
                     "quorix: there is no question pack '%s' and no folder of that name\n"
                     "Try 'quorix --packs' for the installed packs.\n",
                     word.c_str());
        return qx::kExitUsage;
    }
    if (!qx::platform::Files(word).exists(qx::kTableFile)) {
        std::fprintf(stderr,
                     "quorix: %s holds no question table %s; make one with "
                     "quorix-build -o %s FILE...\n",
                     word.c_str(), qx::kTableFile, word.c_str());
        return qx::kExitNoTable;
    }
    return enter_folder(word, home);
}

template <typename Backend>
int play(Backend& backend, const std::vector<std::string>& words) {
    try {
        qx::GameState game(backend.platform());
        const int status = qx::run(game, words);
        backend.finish(true);
        return status;
    } catch (const qx::platform::EndingSignal& s) {
        backend.finish(false);
        return 128 + s.signal;
    } catch (const std::exception& e) {
        backend.finish(false);
        std::fprintf(stderr, "quorix: %s\n", e.what());
        return qx::kExitInternal;
    }
}

// The title of a window game: the folder it plays in, and the command
// line's place for the table when the table comes from there.
std::string title_of_window(const std::vector<std::string>& words) {
    std::string folder = ".";
    if (char* cwd = ::getcwd(nullptr, 0)) {
        folder = cwd;
        std::free(cwd);
    }
    const qx::platform::Files here;
    const std::string location =
        here.exists(qx::kTableFile) ? "" : qx::parse_command_line(words).location;
    const char* home = std::getenv("HOME");
    return qx::platform::window_title(folder, location, home ? home : "");
}

// The terminal the game is to be played in, checked but not yet taken; none,
// said on standard error, where there is no terminal the game can drive.
std::unique_ptr<qx::platform::Terminal> open_terminal(int& status) {
    using qx::platform::TerminalUnavailable;
    try {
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
    // The options come first: --help and --version need no terminal and
    // touch no file.
    const qx::Options options = qx::parse_options({argv + 1, argv + argc});
    switch (options.action) {
        case qx::Options::Action::Help:
            return print(qx::usage_text());
        case qx::Options::Action::Version:
            return print(qx::version_text());
        case qx::Options::Action::Packs:
            return print(qx::app::packs_listing(
                qx::app::packs_in(qx::app::packs_folder_of_program(qx::build::kDataFromProgram))));
        case qx::Options::Action::Unknown:
            std::fprintf(stderr,
                         "quorix: unknown option '%s'\nTry 'quorix --help' for more information.\n",
                         options.unknown.c_str());
            return qx::kExitUsage;
        case qx::Options::Action::Play:
            break;
    }
    // Whether a window can be had is known before any file is touched; the
    // window itself opens only once nothing else can refuse the game.
    std::unique_ptr<qx::platform::Window> window;
    if (options.window) {
        g_window_game = true;
        try {
            window = std::make_unique<qx::platform::Window>();
        } catch (const qx::platform::WindowUnavailable& e) {
            return refuse(qx::kExitNoWindow, std::string("cannot open a window: ") + e.what());
        }
    }
    PlayerFolder home;
    int status = options.pack.empty() ? enter_player_folder(options.game, home)
                                      : enter_pack(options.pack, home);
    if (status != qx::kExitOk) return status;
    // Without a terminal it can drive the game says so before it touches a
    // file of the game or the terminal; a window needs none.
    std::unique_ptr<qx::platform::Terminal> terminal;
    if (!window) {
        terminal = open_terminal(status);
        if (!terminal) return status;
    }
    // Two games in one folder would clear each other's marks in the table
    // and overwrite each other's top scores. The lock comes before the
    // terminal is set up and before any file of the game is touched, so the
    // second game leaves the screen and the folder as they were.
    qx::platform::FolderLock folder;
    if (folder.take(".") == qx::platform::FolderLock::Outcome::Busy)
        return refuse(qx::kExitFolderBusy, "a game is already running in this folder");
    // Not under a game that is playing from the copy.
    if (!home.table.empty()) {
        try {
            qx::app::renew_table_copy(home.folder, home.table);
        } catch (const qx::app::HomeError& e) {
            return no_home(e.what());
        }
    }
    if (window) {
        try {
            window->open(title_of_window(options.game));
        } catch (const qx::platform::WindowUnavailable& e) {
            return refuse(qx::kExitNoWindow, std::string("cannot open a window: ") + e.what());
        }
        return play(*window, options.game);
    }
    terminal->take();
    return play(*terminal, options.game);
}
