// The player's own folder. An installed table is read-only and shared, and
// the game writes its table (the asked-question marks), its settings, the
// error log and the printer files, so the installed game plays in a folder
// of the player's: made on first use, with a copy of the installed table
// that is renewed when a newer one is installed.
#pragma once

#include <stdexcept>
#include <string>

#include "questions/question.h"

namespace qx::app {

// The folder cannot be made, reached or written; what() is one line that
// names the folder and the reason.
class HomeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The default pack's question table of an installed game: packs/classic/ in
// `data_from_program` (the install layout's data folder, relative to the
// program's folder) under the folder this program runs from. "" when there
// is none there, as for a program run from its build folder.
std::string installed_table(const std::string& data_from_program);

// $XDG_DATA_HOME/quorix, or ~/.local/share/quorix when XDG_DATA_HOME is unset,
// empty or relative (the XDG rules ignore a relative one). `home` null or
// empty falls back to the account's home folder. Throws HomeError.
std::string player_folder(const char* xdg_data_home, const char* home);

// Makes `folder` (and the folders above it, private to the player, as the
// XDG rules ask) and checks that files can be made in it. Throws HomeError.
void make_player_folder(const std::string& folder);

// Copies `table` into `folder` as QRX1.DAT when the folder has none or
// `table` is newer than the one the copy was made from. Nothing else in the
// folder is touched. Only while the folder's lock is held. Throws HomeError.
void renew_table_copy(const std::string& folder, const std::string& table);

}  // namespace qx::app
