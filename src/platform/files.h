// Files in the game's folder. Names are looked up exactly as given, relative
// to one base folder (the current directory in play, a scratch folder in tests).
//
// The folder may be shared with other players, so every file is opened
// without blocking (a FIFO under a game file's name would hang the game) and
// only a regular file is used. Files the game writes in place (the error log,
// the spool files) are never reached through a symbolic link: another user's
// link must not make this game write into a file of its owner's choosing.
//
// Every failure throws FileError with the system's error code.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qx::platform {

class FileError : public std::runtime_error {
  public:
    FileError(const std::string& what, int error) : std::runtime_error(what), os_error(error) {}
    int os_error;
};

// The error code of a name that is there but is no regular file (a FIFO, a
// device): a directory gives EISDIR, and a symbolic link, where links are not
// followed, ELOOP.
inline constexpr int kNotARegularFile = ENXIO;

enum class Links { Follow, Refuse };

// Opens `path` with `flags` (O_CLOEXEC and O_NONBLOCK are added) and returns
// a blocking descriptor of a regular file, its status in `info` where given.
// Throws FileError. A flag such as O_TRUNC would act before the file is known
// to be regular: callers pass none.
int open_regular(const std::string& path, int flags, Links links, mode_t mode = 0644,
                 struct stat* info = nullptr);
// The same, but -1 with the error code in `error` instead of a throw, for
// callers to whom a missing file is the usual case (throwing costs the
// start-up of the game tens of microseconds).
int open_regular_or_error(const std::string& path, int flags, Links links, int& error,
                          mode_t mode = 0644, struct stat* info = nullptr);

// Reads up to `size` bytes from the start of the file, whatever its offset;
// the count read (fewer at its end), or -1 with errno.
ssize_t read_whole(int fd, char* out, std::size_t size);

class Files {
  public:
    explicit Files(std::string base = ".") : base_(std::move(base)) {}

    std::string path(std::string_view name) const;
    // True for a regular file, reached through links.
    bool exists(std::string_view name) const;
    // True when the file exists and its permissions forbid writing (judged by
    // the permission bits too, so that it holds when running as root).
    bool write_protected(std::string_view name) const;

    // The whole file, or its first `limit` bytes.
    std::string read(std::string_view name, std::size_t limit = static_cast<std::size_t>(-1));

    // Replaces the file with new contents through a temporary file in the
    // same folder and a rename, so that a failed or interrupted write leaves
    // the old file as it was. Each write makes a temporary file of its own,
    // under a fresh name created exclusively: nothing another user leaves in
    // a shared folder (a FIFO, a folder) can stand in its way, and two
    // writers never write into one temporary file. A run killed mid-write
    // leaves its file behind, for remove_leftover to clear.
    void replace(std::string_view name, std::string_view bytes);
    // The names of those temporary files: ".NAME.new-XXXXXX", the six X's
    // replaced by letters and digits (as mkostemp does), in the folder of
    // `name`.
    static std::string temporary_name(std::string_view name);
    // Removes the temporary files interrupted replaces of `name` left
    // behind: regular files of this user under those names, and under
    // ".NAME.new", which earlier versions used. Anything else (another
    // user's file, a folder, a FIFO, a link) is not the game's and stays.
    // Only safe while the folder's lock is held.
    void remove_leftover(std::string_view name);

    // Creates a new file holding the text and one end-of-file byte 26. Fails
    // (EEXIST) when anything already has the name; a file whose writing
    // failed is removed again, so the file is either whole or absent.
    void create(std::string_view name, std::string_view text);

    // Writes bytes over the file from `back` bytes before its end (from its
    // start when it is shorter), whole or not at all: a write cut short (a
    // full disk) is undone, the file's old end put back.
    void write_from_end(std::string_view name, std::size_t back, std::string_view bytes);

    // A descriptor that appends to the file, creating it when absent; the
    // caller closes it.
    int open_to_append(std::string_view name);

  private:
    std::string base_;
};

// An advisory lock on something two games must not share: the folder a game
// plays in (its settings, top scores, log and printer files) or its question
// table, which a game in another folder may reach too (through a location
// word or a link). Held while the object lives and released by the kernel
// when the process ends in any way. A folder is locked itself, not through
// a lock file: nothing is left behind, and no right to write there is needed
// to find out that another game runs in it.
class PlayLock {
  public:
    enum class Outcome { Held, Busy, Unavailable };

    PlayLock() = default;
    PlayLock(const PlayLock&) = delete;
    PlayLock& operator=(const PlayLock&) = delete;
    ~PlayLock();

    // Locks a folder, or a regular file reached through links. Busy when
    // another process holds the lock; Unavailable when it cannot be taken at
    // all (a folder without the right to read it, a file system without
    // locks), the reason in error().
    Outcome take(const std::string& path);
    int error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace qx::platform
