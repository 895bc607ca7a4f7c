// QRX1.MEM: the saved settings, top scores and random state, in the layout of
// dBASE III memory-variable files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/state.h"

namespace qx {

inline constexpr std::string_view kSettingsFile = "QRX1.MEM";
// The most of the file that is read: the game's own file is a few hundred
// bytes, and a larger one is damaged beyond that point (a 2 GB file of zeros
// would otherwise be read whole into memory).
inline constexpr std::size_t kSettingsFileBound = std::size_t{16} << 20;

// The file's bytes for the settings (the known variables in their fixed
// order, then any others read from an earlier file).
std::string encode_settings(const SavedSettings& s);

// Applies every whole record of `bytes` to `s`. The file is outside input: a
// cut-short record ends the reading, a record whose type does not fit its
// variable is skipped, and so is a `_ZS` that is not a finite number in
// [0, 1); names that do not begin with "_" are ignored.
void decode_settings(std::string_view bytes, SavedSettings& s);

// Start-up: loads QRX1.MEM from the current folder when it exists, at most
// kSettingsFileBound bytes of it.
void load_settings(GameState& g);
// Exit: writes QRX1.MEM, replacing the old file only once the new one is whole.
void save_settings(GameState& g);

}  // namespace qx
