// The program's own options: every word that begins with '-' (--help and -h,
// --version and -V, --window). Every other word is left for the game's
// command line (location and MONO).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qx {

struct Options {
    // NoValue: an option that takes a word was given none.
    enum class Action { Play, Help, Version, Packs, Unknown, NoValue };
    Action action = Action::Play;
    bool window = false;            // --window: play in a window of its own
    std::string pack;               // --pack NAME or --pack FOLDER; "" for none
    std::string unknown;            // the first '-' word that names no option, or
                                    // the option that lacks its word ("--pack")
    std::vector<std::string> game;  // the words that are not options, in order
};

// The first of help, version, --packs or an unknown '-' word decides the
// action, as GNU programs do; the words after it are still sorted into
// `game`. --pack takes the next word (or --pack=WORD); a later --pack wins.
Options parse_options(const std::vector<std::string>& words);

// Whether the installed game is to play in the player's own folder: when
// the current folder holds no QRX1.DAT and the command line names no place
// to look for one. A lone MONO word counts as no place (the command line
// takes it as a location too, but a player who types it means monochrome)
// unless a table is found under it.
bool plays_in_player_folder(const std::vector<std::string>& game_words,
                            const std::function<bool(const std::string&)>& table_exists);

// What --help and --version print (each ends with a newline).
std::string usage_text();
std::string version_text();

}  // namespace qx
