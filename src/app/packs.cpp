/*
 * Finds the question packs on disk and describes them for a listing. packs_folder_of_program picks
 * a folder relative to the running program, packs_in turns its subfolders into a sorted list, and
 * packs_listing formats such a list as text. A subfolder counts only if its name passes
 * is_pack_name and its table's header yields a record count. File errors while reading a table or
 * a description become -1 or an empty line, so one bad pack does not stop the scan.
 */
#include "app/packs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/files.h"
#include "questions/question.h"

namespace qx::app {
namespace {

// The dBASE header's record count: bytes 4-7, little-endian.
long record_count(platform::Files& folder) {
    try {
        const std::string header = folder.read(kTableFile, 32);
        if (header.size() < 8) return -1;
        std::uint32_t n = 0;
        // Goes from the highest byte down: bytes 2C 01 00 00 give 0x012C, or 300. The cast keeps
        // bytes above 0x7F from being sign-extended.
        for (int i = 7; i >= 4; --i) n = (n << 8) | static_cast<unsigned char>(header[i]);
        return static_cast<long>(n);
    } catch (const platform::FileError&) {
        return -1;
    }
}

// Gives the first line that is neither empty nor a # comment, without its line ending, CR LF
// included.
std::string first_line(platform::Files& folder) {
    std::string text;
    try {
        text = folder.read(kAboutFile, 4096);
    } catch (const platform::FileError&) {
        return "";
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        return line;
    }
    return "";
}

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string program_folder() {
    char self[4096];
    // readlink adds no terminating NUL, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    const std::string program(self, static_cast<std::size_t>(n));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash + 1);
}

std::vector<Pack> packs_in(const std::string& packs_folder) {
    std::vector<Pack> packs;
    DIR* dir = ::opendir(packs_folder.c_str());
    if (!dir) return packs;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // This also drops "." and "..", since a dot is not allowed in a pack name.
        if (!is_pack_name(name)) continue;
        const std::string folder = packs_folder + "/" + name;
        if (!is_folder(folder)) continue;
        platform::Files files(folder);
        const long questions = record_count(files);
        // Only -1 rules a folder out; a table with 0 records is still listed.
        if (questions < 0) continue;
        packs.push_back({name, folder, first_line(files), questions});
    }
    ::closedir(dir);
    std::sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
        const bool a_default = a.name == kDefaultPack, b_default = b.name == kDefaultPack;
        // If just one of the two is the default pack it goes first; otherwise the names decide.
        return a_default != b_default ? a_default : a.name < b.name;
    });
    return packs;
}

std::string packs_folder_of_program(const std::string& data_from_program) {
    const std::string here = program_folder();
    if (here.empty()) return "";
    for (const std::string& folder :
         {here + data_from_program + "/" + kPacksFolder, here + kPacksFolder})
        if (is_folder(folder)) return folder;
    return "";
}

std::string packs_listing(const std::vector<Pack>& packs) {
    if (packs.empty()) return "No question packs are installed.\n";
    std::size_t width = 4;
    for (const Pack& p : packs) width = std::max(width, p.name.size());
    std::string out = "Question packs (play one with quorix --pack NAME):\n";
    for (const Pack& p : packs) {
        // Puts the description under the count: with width 7, both start after 11 columns.
        const std::string indent(width + 4, ' ');
        out += "  " + p.name + std::string(width + 2 - p.name.size(), ' ') +
               std::to_string(p.questions) + " questions";
        if (p.name == kDefaultPack) out += ", played when no pack is named";
        out += '\n';
        if (!p.about.empty()) out += indent + p.about + '\n';
    }
    return out;
}

// Neither a slash nor a dot passes, so a name joined to a folder path stays a single component
// below it. A leading dash is refused too.
bool is_pack_name(const std::string& word) {
    if (word.empty() || word.size() > 64 || word[0] == '-') return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace qx::app
