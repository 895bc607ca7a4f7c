/*
 * Sorts the command line's words into the program's own options and the words left for the game,
 * decides from the latter whether the game moves to the player's own folder, and builds the --help
 * and --version texts. Nothing here prints or opens a file: the parser records its outcome in
 * Options for main to act on, and the table lookup is passed in as a function.
 */
#include "app/cli.h"

#include "app/home.h"
#include "build_config.h"
#include "build_version.h"
#include "game/run.h"

namespace qx {
namespace {

// The last line of --help, as GNU programs end theirs; none without an address.
std::string home_line() {
    const std::string home = build::kHomeUrl;
    return home.empty() ? "" : "Home page and bug reports: " + home + "\n";
}

}  // namespace

// One pass that never fails: a bad word is noted in `action` and `unknown`. For example "--pack
// sci b --window" gives pack "sci", game {"b"}, window true and action Play.
Options parse_options(const std::vector<std::string>& words) {
    Options o;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // No DOS location begins with '-': such a word is always an option,
        // so "quorix -h" never looks for a table called "-hQRX1.DAT".
        if (w.empty() || w[0] != '-') {
            o.game.push_back(w);
            continue;
        }
        // Stays Play for --window and for --pack with its word, so the test at the end of the loop
        // lets them pass without deciding the action.
        Options::Action a = Options::Action::Play;
        if (w == "--help" || w == "-h" || w == "-?") {
            a = Options::Action::Help;
        } else if (w == "--version" || w == "-V") {
            a = Options::Action::Version;
        } else if (w == "--packs") {
            a = Options::Action::Packs;
        } else if (w == "--window") {
            o.window = true;
        } else if (w.rfind("--pack=", 0) == 0 && w.size() > 7) {
            // "--pack=" is 7 characters long, so "--pack=x" yields "x", while the bare form falls
            // through to NoValue.
            o.pack = w.substr(7);
        } else if (w == "--pack" && i + 1 < words.size() && !words[i + 1].empty()) {
            // The next word is taken even when it begins with '-': "--pack --help" names a pack
            // "--help" and shows no help.
            o.pack = words[++i];
        } else if (w == "--pack" || w == "--pack=") {
            a = Options::Action::NoValue;
            if (w == "--pack" && i + 1 < words.size()) ++i;  // the empty word is its own
        } else {
            a = Options::Action::Unknown;
        }
        // Holds on to the first deciding word: "--help --bogus" stays Help with `unknown` empty,
        // "--bogus --help" stays Unknown.
        if (a != Options::Action::Play && o.action == Options::Action::Play) {
            o.action = a;
            if (a == Options::Action::Unknown) o.unknown = w;
            if (a == Options::Action::NoValue) o.unknown = "--pack";
        }
    }
    return o;
}

bool plays_in_player_folder(const std::vector<std::string>& game_words,
                            const std::function<bool(const std::string&)>& table_exists) {
    // A table in the current folder wins over any location, so it is looked for before the words
    // are parsed.
    if (table_exists(std::string(kTableFile))) return false;
    const CommandLine cl = parse_command_line(game_words);
    if (cl.location.empty()) return true;
    // Two words such as "b MONO" fail the size test, so their location is respected even if no
    // table is there.
    return game_words.size() == 1 && cl.mono &&
           !table_exists(cl.location + std::string(kTableFile));
}

// Ends with one newline whether or not home_line() adds its line, as that line brings its own.
std::string usage_text() {
    return "Usage: quorix [OPTION] [LOCATION] [MONO]\n"
           "A timed trivia quiz for one to four players on an 80 x 25 terminal.\n"
           "\n"
           "  LOCATION       where to look for QRX1.DAT when the current folder has\n"
           "                 none: a letter B means B:QRX1.DAT, a longer word is put\n"
           "                 in front of the name (quorix ../tables/ looks for\n"
           "                 ../tables/QRX1.DAT); it never begins with '-'\n"
           "  MONO           show the game in monochrome (so does NO_COLOR)\n"
           "  --pack NAME    play the installed question pack NAME (see --packs)\n"
           "  --pack FOLDER  play the pack in FOLDER, one made with quorix-build (an\n"
           "                 installed pack's name wins over a folder of that name here:\n"
           "                 write ./NAME for the folder)\n"
           "  --packs        list the installed question packs and end\n"
           "  --window       play in a window of its own instead of the terminal\n"
           "  -h, --help     show this text and end\n"
           "  -V, --version  show the version and end\n"
           "\n"
           "Keys: F1 or Ctrl-\\ help; Alt-O Options, Alt-S Score, Alt-H High Scores and\n"
           "Alt-X eXit open the menu bar, Esc closes it; Ctrl-C ends the game at once.\n"
           "\n"
           "Files: the game plays in the current folder when it holds QRX1.DAT, or\n"
           "when a LOCATION is given; the installed game started anywhere else plays\n"
           "in $XDG_DATA_HOME/quorix (~/.local/share/quorix), with a copy of the\n"
           "installed question table; another installed pack plays in a folder of\n"
           "its own there. QRX1.MEM (settings and top four), ERROR.LOG and the\n"
           "printer files (LPT1.PRN ...) are written in the folder the game plays in.\n"
           "\n"
           "Manual: man quorix.\n" +
           home_line();
}

std::string version_text() {
    // The version alone on the first line, as help2man and packagers read it.
    return std::string("quorix ") + build::kVersion + "\nbuild " + build::kBuild +
           "\n"
           "Copyright (c) 2026 the Quorix developers.\n"
           "The program is free software under the MIT License; the questions are\n"
           "under Creative Commons Attribution 4.0. There is NO WARRANTY.\n";
}

}  // namespace qx
