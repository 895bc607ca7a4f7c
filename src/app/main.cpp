// quorix [OPTION] [location] [MONO]: the game in the terminal it is started
// from, or with --window in a window of its own.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/home.h"
#include "app/packs.h"
#include "build_config.h"
#include "game/run.h"
#include "game/state.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"
#include "support/errors.h"
#include "text/text.h"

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
        text[0] = qx::text::upper(text[0]);
        qx::platform::show_refusal(text);
    }
    return status;
}

int no_home(const std::string& why) {
    return refuse(qx::kExitNoHome, why);
}

// Where the game is to play, decided before anything is made: the folder
// to move to ("" for the current one), whether it is the game's own to make
// when missing, and the installed table whose copy there is renewed once the
// folder is locked.
struct PlayerFolder {
    std::string folder;
    bool make = false;
    std::string table;
};

// The installed game, started where there is no table of the player's own,
// plays in the player's folder; a build run from play/ has no installed
// table beside it and stays where it is.
int choose_player_folder(const std::vector<std::string>& words, PlayerFolder& home) {
    const qx::platform::Files here;
    if (!qx::plays_in_player_folder(words,
                                    [&](const std::string& name) { return here.exists(name); }))
        return qx::kExitOk;
    const std::string installed = qx::app::installed_table(qx::build::kDataFromProgram);
    if (installed.empty()) return qx::kExitOk;
    try {
        home.folder = qx::app::player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    } catch (const qx::app::HomeError& e) {
        return no_home(e.what());
    }
    home.make = true;
    home.table = installed;
    return qx::kExitOk;
}

// --pack: an installed pack plays in a folder of its own, the default one in
// the player's folder itself (so its settings and top four are the ones a
// game without --pack has); a build run from a checkout makes those folders
// in the current one. Any other word is a folder of the player's own, which
// must hold a table already: nothing is made there.
int choose_pack(const std::string& word, PlayerFolder& home) {
    namespace app = qx::app;
    const std::string packs = app::packs_folder_of_program(qx::build::kDataFromProgram);
    const bool installed = !app::installed_table(qx::build::kDataFromProgram).empty();
    if (app::is_pack_name(word) && !packs.empty()) {
        const std::string table = packs + "/" + word + "/" + qx::kTableFile;
        if (qx::platform::Files().exists(table)) {
            try {
                const std::string base =
                    installed
                        ? app::player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                        : std::string(".");
                home.folder = word == app::kDefaultPack ? base : base + "/" + word;
            } catch (const app::HomeError& e) {
                return no_home(e.what());
            }
            home.make = true;
            home.table = table;
            return qx::kExitOk;
        }
    }
    struct stat st {};
    if (::stat(word.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return refuse(qx::kExitUsage, "there is no question pack '" + word +
                                          "' and no folder of that name\n"
                                          "Try 'quorix --packs' for the installed packs.");
    }
    const qx::platform::Files pack(word);
    if (!pack.exists(qx::kTableFile)) {
        return refuse(qx::kExitNoTable, word + " holds no question table " + qx::kTableFile +
                                            "; make one with quorix-build -o " + word + " FILE...");
    }
    // Else the game would end on its error screen as it opens the table to
    // mark it, or lose its settings at the end.
    if (qx::platform::Files().write_protected(word) || pack.write_protected(qx::kTableFile)) {
        return refuse(qx::kExitPackReadOnly,
                      "cannot play the pack in " + word + ": its folder and its " + qx::kTableFile +
                          " must be writable, as the game marks in the table the questions "
                          "it asks and keeps its settings in the folder");
    }
    home.folder = word;
    return qx::kExitOk;
}

// Makes the folder where it is the game's own to make, and moves there. The
// folder is kept as an absolute path: the table copy is renewed in it after
// the move.
int enter_folder(PlayerFolder& home) {
    if (home.folder.empty()) return qx::kExitOk;
    if (home.make) {
        try {
            qx::app::make_player_folder(home.folder);
        } catch (const qx::app::HomeError& e) {
            return no_home(e.what());
        }
    }
    if (::chdir(home.folder.c_str()) != 0) {
        const int error = errno;
        return no_home("cannot use " + home.folder +
                       " for the game's files: " + std::strerror(error));
    }
    char here[4096];
    if (::getcwd(here, sizeof here)) home.folder = here;
    return qx::kExitOk;
}

// The question table the game is to open, found as the game looks for it:
// here, or under the command line's location. "" when there is none (the
// game shows its missing-file screen).
std::string table_in_play(const std::vector<std::string>& words) {
    const qx::platform::Files here;
    if (here.exists(qx::kTableFile)) return qx::kTableFile;
    const std::string location = qx::parse_command_line(words).location;
    if (!location.empty() && here.exists(location + qx::kTableFile))
        return location + qx::kTableFile;
    return "";
}

// Two games in one folder would overwrite each other's settings and top
// scores, and two on one table (a location word or a link can lead games in
// two folders to one) would clear each other's marks. A game that cannot
// make sure it is alone refuses as one that is not: true, said on standard
// error, when `lock` could not be taken on `path`.
bool refused(qx::platform::PlayLock& lock, const std::string& path, const std::string& what,
             const std::string& busy) {
    using Outcome = qx::platform::PlayLock::Outcome;
    const Outcome outcome = lock.take(path);
    if (outcome == Outcome::Held) return false;
    refuse(qx::kExitFolderBusy,
           outcome == Outcome::Busy
               ? busy
               : "cannot lock " + what + " against a second game: " + std::strerror(lock.error()));
    return true;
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
        case qx::Options::Action::NoValue:
            std::fprintf(stderr,
                         "quorix: %s needs a pack name or a folder\n"
                         "Try 'quorix --help' for more information.\n",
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
    // Where to play is decided first: a word that names no pack or folder
    // is said at once, with or without a terminal.
    PlayerFolder home;
    int status = options.pack.empty() ? choose_player_folder(options.game, home)
                                      : choose_pack(options.pack, home);
    if (status != qx::kExitOk) return status;
    // Without a terminal it can drive the game says so before it touches a
    // file of the game or the terminal, before the player's folder is made;
    // a window needs none.
    std::unique_ptr<qx::platform::Terminal> terminal;
    if (!window) {
        terminal = open_terminal(status);
        if (!terminal) return status;
    }
    if ((status = enter_folder(home)) != qx::kExitOk) return status;
    // The locks come before the terminal is set up and before any file of
    // the game is touched, so a second game leaves the screen and the files
    // as they were.
    qx::platform::PlayLock folder_lock, table_lock;
    if (refused(folder_lock, ".", "this folder", "a game is already running in this folder"))
        return qx::kExitFolderBusy;
    // Not under a game that is playing from the copy.
    if (!home.table.empty()) {
        try {
            qx::app::renew_table_copy(home.folder, home.table);
        } catch (const qx::app::HomeError& e) {
            return no_home(e.what());
        }
    }
    // The table as the game will play it, renewed.
    const std::string table = table_in_play(options.game);
    if (!table.empty() &&
        refused(table_lock, table, "the question table " + table,
                "a game in another folder is already playing the question table " + table))
        return qx::kExitFolderBusy;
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
