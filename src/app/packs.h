// Question packs: a question table with its own folder to play in. The
// installed game carries several under its data folder (packs/NAME/, each
// with QRX1.DAT and a line about it in a file named description), and a
// folder of the player's own that holds a QRX1.DAT is a pack too.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qx::app {

// The pack played when none is named, and the folder of the packs under
// the install layout's data folder.
inline constexpr const char* kDefaultPack = "classic";
inline constexpr const char* kPacksFolder = "packs";
inline constexpr const char* kAboutFile = "description";

struct Pack {
    std::string name;
    std::string folder;  // holds QRX1.DAT and its description
    std::string about;   // one line; "" when the description says nothing
    long questions = 0;  // the table's record count; -1 when it cannot be read
};

// The packs in `packs_folder`, the default first and then by name. A
// subfolder without a readable QRX1.DAT is no pack.
std::vector<Pack> packs_in(const std::string& packs_folder);

// The folder this program runs from, with its closing slash; "" when the
// system does not say.
std::string program_folder();

// The packs folder beside this program: the install layout's
// (`data_from_program` under the program's folder), else, for a program run
// from its build folder, the build's own packs/ beside it. "" for none.
std::string packs_folder_of_program(const std::string& data_from_program);

// What --packs prints.
std::string packs_listing(const std::vector<Pack>& packs);

// A pack name as --pack takes it: lower-case letters, digits and dashes.
bool is_pack_name(const std::string& word);

}  // namespace qx::app
