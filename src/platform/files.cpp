/*
 * Reads, replaces, creates and patches the game's files through POSIX calls, and holds the lock on
 * a folder or file while the game plays. Names go through Files::path to the base folder, and most
 * opens through open_regular_or_error, which turns away anything but a regular file. The Files
 * methods that read or write throw FileError with the path and the errno value, while the lock and
 * the lower helpers report by return value. A whole-file replace works on a temporary file beside
 * the target; remove_leftover clears away those that an interrupted run left behind.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace qx::platform {
namespace {

// Fewer bytes than asked without an error code: a device or file system
// that took no more, as a full disk does. With `at` the bytes go there and
// the file's offset stays; without it they go where the offset stands.
bool write_all(int fd, std::string_view bytes, int& error, std::optional<off_t> at = {}) {
    // One call may take only part of the bytes, so the loop goes on from done; a call interrupted
    // by a signal is made again. Empty input succeeds without a call.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.data() + done;
        const std::size_t left = bytes.size() - done;
        const ssize_t n =
            at ? ::pwrite(fd, from, left, *at + static_cast<off_t>(done)) : ::write(fd, from, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void fail(const std::string& path, int error) {
    throw FileError(path + ": " + std::strerror(error), error);
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The umask can be read only by setting it, so it is set to 0 and put back at once. A umask of 077
// gives 0600, one of 022 gives 0644.
mode_t creation_mode() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return 0644 & ~m;
}

// What mkostemp puts in place of the X's of a temporary name.
constexpr std::string_view kNameLetters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Closes on every way out of a scope.
struct Descriptor {
    // Negative when there is nothing to close. A function that hands the descriptor on sets this
    // to -1 first, or its caller would get a closed one.
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Returns a descriptor the caller must close, or -1 with the reason in error. The type is checked
// on the open descriptor, not on the path, so the file checked is the file used. With info given,
// the caller gets that same fstat result.
int open_regular_or_error(const std::string& path, int flags, Links links, int& error, mode_t mode,
                          struct stat* info) {
    // Without O_NONBLOCK, opening a named pipe could wait for its other end before the type check
    // is reached. O_NOFOLLOW concerns the last part of the path; links among its folders are still
    // followed.
    flags |= O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    Descriptor guard{::open(path.c_str(), flags, mode)};
    struct stat own {};
    struct stat& st = info ? *info : own;
    if (guard.fd < 0 || ::fstat(guard.fd, &st) != 0) {
        error = errno;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile;
        return -1;
    }
    // Reads and writes of a regular file never wait long; the descriptor is
    // handed on blocking, so that no caller has to handle EAGAIN. (F_SETFL
    // takes only the status flags of `flags`: O_APPEND stays.)
    if (::fcntl(guard.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = errno;
        return -1;
    }
    const int fd = guard.fd;
    guard.fd = -1;
    return fd;
}

// Reads from the start of the file and leaves its offset alone. A result smaller than size means
// the file ended there; -1 leaves the reason in errno.
ssize_t read_whole(int fd, char* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int open_regular(const std::string& path, int flags, Links links, mode_t mode, struct stat* info) {
    int error = 0;
    const int fd = open_regular_or_error(path, flags, links, error, mode, info);
    if (fd < 0) fail(path, error);
    return fd;
}

// An absolute name is taken as it is, whatever the base; with base "saves", "A" becomes "saves/A".
std::string Files::path(std::string_view name) const {
    if (base_.empty() || base_ == "." || (!name.empty() && name[0] == '/'))
        return std::string(name);
    return base_ + "/" + std::string(name);
}

bool Files::exists(std::string_view name) const {
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file that does not exist is not protected, so replace can make it. The mode bits are tested
// before access because access grants root writing even where no write bit is set.
bool Files::write_protected(std::string_view name) const {
    struct stat st {};
    const std::string p = path(name);
    if (::stat(p.c_str(), &st) != 0) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(p.c_str(), W_OK) != 0;
}

// Stops at limit without an error, so a longer file comes back cut. With a limit of 20000 the
// first read asks for 16384 bytes and, if it gets them, the next for 3616.
std::string Files::read(std::string_view name, std::size_t limit) {
    const std::string p = path(name);
    Descriptor fd{open_regular(p, O_RDONLY, Links::Follow)};
    std::string out;
    char buf[16384];
    while (out.size() < limit) {
        const ssize_t n = ::read(fd.fd, buf, std::min(sizeof buf, limit - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail(p, errno);
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// The dot goes before the file's own name, not the folder's: "saves/A" gives
// "saves/.A.new-XXXXXX". mkostemp needs the six X's at the end, and remove_leftover counts on the
// same six.
std::string Files::temporary_name(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
    const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
    return std::string(folder) + "." + std::string(file) + ".new-XXXXXX";
}

void Files::remove_leftover(std::string_view name) {
    const std::string pattern = path(temporary_name(name));
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
    // ".NAME.new-" and ".NAME.new".
    std::string unique = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // Cuts off the six X's: for "A" this leaves ".A.new-", and earlier is ".A.new" without the
    // dash.
    unique.resize(unique.size() - 6);
    const std::string_view earlier = std::string_view(unique).substr(0, unique.size() - 1);
    auto made_here = [&](std::string_view entry) {
        if (entry == earlier) return true;
        if (entry.size() != unique.size() + 6 || entry.substr(0, unique.size()) != unique)
            return false;
        return entry.substr(unique.size()).find_first_not_of(kNameLetters) ==
               std::string_view::npos;
    };
    // A folder that cannot be listed keeps what it holds.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const uid_t me = ::geteuid();
    while (const dirent* e = ::readdir(dir)) {
        if (!made_here(e->d_name)) continue;
        struct stat st {};
        // The entry itself is examined, not what a link points to, so a link with a matching name
        // stays, as does a file of another user.
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == me)
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// The target keeps its old contents until the rename, which puts the new file in place in one
// step. The temporary file is made in the target's folder because rename cannot cross file
// systems.
void Files::replace(std::string_view name, std::string_view bytes) {
    const std::string target = path(name);
    // Asked first because rename needs write permission on the folder alone and would replace a
    // read-only file.
    if (write_protected(name)) throw FileError(target + ": write-protected", EACCES);
    std::string tmp = folder_of(target) + temporary_name(target.substr(target.rfind('/') + 1));
    // Exclusive creation under a name not yet taken, private until renamed.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) fail(target, errno);
    int err = 0;
    bool ok = write_all(fd, bytes, err);
    // The bytes must reach the disk before the rename, or a crash could leave the name on a file
    // without its contents.
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    struct stat st {};
    // mkostemp makes the file with mode 0600, so it takes the target's permissions here, or those
    // of a new file when there is no target.
    if (ok) ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? st.st_mode & 07777 : creation_mode());
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        // err was saved at the step that failed; errno may have changed in the unlink.
        fail(target, err);
    }
}

void Files::create(std::string_view name, std::string_view text) {
    const std::string p = path(name);
    // O_EXCL makes an existing name, even a dangling link, fail with EEXIST instead of being
    // overwritten.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) fail(p, errno);
    int err = 0;
    // The text is closed with the byte 0x1A, which the caller does not pass.
    const bool ok = write_all(fd, text, err) && write_all(fd, "\x1A", err);
    if (!ok) {
        // Removed only while the name is still the file made here.
        struct stat mine {
        }, named{};
        if (::fstat(fd, &mine) == 0 && ::lstat(p.c_str(), &named) == 0 &&
            mine.st_ino == named.st_ino && mine.st_dev == named.st_dev)
            ::unlink(p.c_str());
    }
    ::close(fd);
    if (!ok) fail(p, err);
}

// Overwrites from back bytes before the end: in a file of 1000 bytes, back 128 starts at 872. A
// back larger than the file starts at 0. Longer bytes make the file grow, shorter ones leave the
// tail after them as it was.
void Files::write_from_end(std::string_view name, std::size_t back, std::string_view bytes) {
    const std::string p = path(name);
    // Opened without O_APPEND, under which Linux's pwrite would ignore the position and write at
    // the end.
    Descriptor fd{open_regular(p, O_RDWR, Links::Refuse)};
    const off_t end = ::lseek(fd.fd, 0, SEEK_END);
    if (end < 0) fail(p, errno);
    const off_t at = end < static_cast<off_t>(back) ? 0 : end - static_cast<off_t>(back);
    // The bytes about to be overwritten, to put back if the write is cut.
    std::string old(static_cast<std::size_t>(end - at), '\0');
    const ssize_t got = ::pread(fd.fd, old.data(), old.size(), at);
    if (got < 0) fail(p, errno);
    if (static_cast<std::size_t>(got) != old.size()) fail(p, EIO);
    int err = 0;
    if (write_all(fd.fd, bytes, err, at)) return;
    int ignored = 0;
    // Cutting the file to its old length comes first, giving back what the failed write added;
    // then the old bytes go over the changed ones. The error reported is still that of the first
    // write.
    if (::ftruncate(fd.fd, end) == 0) write_all(fd.fd, old, ignored, at);
    fail(p, err);
}

// The caller owns the descriptor and closes it. O_APPEND puts each write at the file's current
// end.
int Files::open_to_append(std::string_view name) {
    return open_regular(path(name), O_WRONLY | O_APPEND | O_CREAT, Links::Refuse);
}

PlayLock::~PlayLock() {
    if (fd_ >= 0) ::close(fd_);
}

// Does not wait: Busy means another open of the same file or folder holds the lock. Once held, a
// further call returns Held without looking at its path.
PlayLock::Outcome PlayLock::take(const std::string& path) {
    if (fd_ >= 0) return Outcome::Held;
    // Reading is enough for flock, and a folder cannot be opened for writing.
    Descriptor guard{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    if (guard.fd < 0 || ::fstat(guard.fd, &st) != 0) {
        error_ = errno;
        return Outcome::Unavailable;
    }
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) {
        error_ = kNotARegularFile;
        return Outcome::Unavailable;
    }
    int r;
    while ((r = ::flock(guard.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        error_ = errno;
        return error_ == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
    }
    // The lock lives as long as this descriptor is open, so it moves from the guard to the object,
    // whose destructor lets it go.
    fd_ = guard.fd;
    guard.fd = -1;
    return Outcome::Held;
}

}  // namespace qx::platform
