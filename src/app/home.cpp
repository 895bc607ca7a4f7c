/*
 * Finds the installed question table and the player's folder, makes that folder, and keeps a copy
 * of the table in it current. The caller gets the path from player_folder, has make_player_folder
 * create and probe it, then takes the lock before renew_table_copy. The copy and a small stamp
 * file beside it carry the state from one run to the next. Failures leave as HomeError, except
 * that installed_table answers "".
 */
#include "app/home.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/packs.h"
#include "platform/files.h"

namespace qx::app {

using platform::FileError;
using platform::Files;

namespace {

constexpr const char* kTable = kTableFile;
// The modification time of the installed table the copy was made from: the
// copy's own time changes whenever a game marks its questions, and an
// installed table keeps the (often older) time it was built with.
constexpr const char* kStamp = ".QRX1.DAT.source";

// `error` is an errno value; 0 leaves the system's reason out of the message.
[[noreturn]] void fail(const std::string& folder, const std::string& what, int error) {
    throw HomeError("cannot use " + folder + " for the game's files: " + what +
                    (error ? std::string(": ") + std::strerror(error) : std::string()));
}

struct Time {
    long long sec = 0;
    long nsec = 0;
    bool operator>(const Time& o) const { return sec != o.sec ? sec > o.sec : nsec > o.nsec; }
};

// A link in the player's folder is not the game's file (it is replaced, not
// written through); the installed table may be reached through one.
std::optional<Time> regular_file_time(const std::string& path, bool follow_links) {
    // lstat reports a link as a link, which S_ISREG rejects, so a linked copy counts as no copy.
    struct stat st {};
    const int r = follow_links ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (r != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return Time{st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void make_folders(const std::string& folder) {
    // Starts at 1 to skip a root slash: "/a/b" makes "/a", then "/a/b", where npos makes substr
    // return the whole path.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            fail(folder, "cannot make " + part, errno);
        if (slash == std::string::npos) break;
    }
    // EEXIST also comes back for a plain file of that name, so only this check proves a folder is
    // there.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) fail(folder, "cannot reach it", errno);
    if (!S_ISDIR(st.st_mode)) fail(folder, "it is not a folder", 0);
}

void check_writable(const std::string& folder) {
    // mkstemp writes the chosen name over the X's, and unlink needs that name.
    std::string probe = folder + "/.quorix-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) fail(folder, "cannot write in it", errno);
    ::close(fd);
    ::unlink(probe.c_str());
}

}  // namespace

std::string installed_table(const std::string& data_from_program) {
    const std::string here = program_folder();
    if (here.empty()) return "";
    const std::string table =
        here + data_from_program + "/" + kPacksFolder + "/" + kDefaultPack + "/" + kTable;
    struct stat st {};
    return ::stat(table.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? table : "";
}

std::string player_folder(const char* xdg_data_home, const char* home) {
    if (xdg_data_home && xdg_data_home[0] == '/') return std::string(xdg_data_home) + "/quorix";
    std::string base = home ? home : "";
    if (base.empty()) {
        const passwd* pw = ::getpwuid(::getuid());
        if (pw && pw->pw_dir) base = pw->pw_dir;
    }
    // A relative HOME throws here; the account's folder stands in only for a null or empty one.
    if (base.empty() || base[0] != '/')
        throw HomeError("cannot find a folder for the game's files: set HOME or XDG_DATA_HOME");
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // "/home/me/" gives "/home/me/.local/share/quorix"; the root is emptied first to avoid a
    // double slash.
    return (base == "/" ? "" : base) + "/.local/share/quorix";
}

void make_player_folder(const std::string& folder) {
    make_folders(folder);
    check_writable(folder);
}

void renew_table_copy(const std::string& folder, const std::string& table) {
    const auto installed = regular_file_time(table, true);
    if (!installed) fail(folder, "cannot read the installed table " + table, errno);
    const std::string copy = folder + "/" + kTable;
    Files files(folder);
    std::optional<Time> made_from;
    if (const auto copied = regular_file_time(copy, false)) {
        made_from = copied;
        try {
            const std::string stamp = files.read(kStamp, 64);
            Time t;
            if (std::sscanf(stamp.c_str(), "%lld.%ld", &t.sec, &t.nsec) == 2) made_from = t;
        } catch (const FileError&) {
            // No stamp: the copy's own time stands.
        }
    }
    // Equal times keep the copy, and so does an older installed table; with no copy, `made_from`
    // is empty and the copying goes ahead.
    if (made_from && !(*installed > *made_from)) return;

    // Read whole before the folder is changed, so a failed read leaves the old copy in place.
    std::string bytes;
    try {
        bytes = Files().read(table);
    } catch (const FileError& e) {
        fail(folder, "cannot read the installed table " + table, e.os_error);
    }
    try {
        // What a copy cut short by a killed run left; the folder is locked.
        files.remove_leftover(kTable);
        files.remove_leftover(kStamp);
        // The table goes before its stamp: a run killed in between leaves an old stamp, and the
        // next start copies again. The other order could mark an old table as new.
        files.replace(kTable, bytes);
        char stamp[64];
        // Nine digits keep the fraction readable: 12 s and 5 ns become "12.000000005", which
        // sscanf reads back as 12 and 5.
        std::snprintf(stamp, sizeof stamp, "%lld.%09ld\n", installed->sec, installed->nsec);
        files.replace(kStamp, stamp);
    } catch (const FileError& e) {
        fail(folder, "cannot copy the question table into it", e.os_error);
    }
}

}  // namespace qx::app
