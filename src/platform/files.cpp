#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qx::platform {
namespace {

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string Files::path(std::string_view name) const {
    if (base_.empty() || base_ == "." || (!name.empty() && name[0] == '/'))
        return std::string(name);
    return base_ + "/" + std::string(name);
}

bool Files::exists(std::string_view name) const {
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::write_protected(std::string_view name) const {
    struct stat st {};
    const std::string p = path(name);
    if (::stat(p.c_str(), &st) != 0) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::access(p.c_str(), W_OK) != 0;
}

std::optional<std::string> Files::read(std::string_view name, std::size_t limit) {
    const int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        last_error_ = errno;
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    while (out.size() < limit) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            last_error_ = errno;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

void Files::replace(std::string_view name, std::string_view bytes) {
    const std::string target = path(name);
    if (write_protected(name)) {
        last_error_ = EACCES;
        throw FileError(target + ": write-protected", EACCES);
    }
    // mkstemp creates the file exclusively under a name nobody else holds.
    std::string tmp =
        folder_of(target) + "." + std::string(name.substr(name.rfind('/') + 1)) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        last_error_ = errno;
        throw FileError(target + ": " + std::strerror(errno), errno);
    }
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    struct stat st {};
    if (ok && ::stat(target.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else if (ok)
        ::fchmod(
            fd, 0644 & ~[] {
                const mode_t m = ::umask(0);
                ::umask(m);
                return m;
            }());
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmp.c_str());
        last_error_ = err;
        throw FileError(target + ": " + std::strerror(err), err);
    }
}

bool Files::write_whole(std::string_view name, std::string_view text) {
    const int fd = ::open(path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        last_error_ = errno;
        return false;
    }
    const bool ok = write_all(fd, text) && write_all(fd, "\x1A");
    if (!ok) last_error_ = errno;
    ::close(fd);
    return ok;
}

void Files::write_from_end(std::string_view name, std::size_t back, std::string_view bytes) {
    const std::string p = path(name);
    const int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        last_error_ = errno;
        throw FileError(p + ": " + std::strerror(errno), errno);
    }
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const off_t at = end < static_cast<off_t>(back) ? 0 : end - static_cast<off_t>(back);
    const bool ok = end >= 0 && ::lseek(fd, at, SEEK_SET) == at && write_all(fd, bytes);
    const int err = errno;
    ::close(fd);
    if (!ok) {
        last_error_ = err;
        throw FileError(p + ": " + std::strerror(err), err);
    }
}

}  // namespace qx::platform
