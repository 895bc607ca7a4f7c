/*
 * Appends print output to spool files and takes a failed print back. The output calls turn a port
 * name into a spool file name and pass their bytes to send(), which gets a descriptor through
 * open_ and notes the file's length before the print first writes to it. open() forgets those
 * lengths, so it has to come before each print.
 */
#include "platform/printer_port.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace qx::platform {

int Printer::port_number(std::string_view name) {
    // For a name of blanks only, npos + 1 wraps to 0, which leaves an empty name and the result 0.
    name = name.substr(0, name.find_last_not_of(' ') + 1);
    for (std::size_t i = 0; i < kPorts.size(); ++i)
        if (name == kPorts[i]) return static_cast<int>(i) + 1;
    return 0;
}

std::string Printer::spool_file(std::string_view port) {
    const int n = port_number(port);
    return std::string(kPorts[static_cast<std::size_t>(n > 0 ? n - 1 : 0)]) + ".PRN";
}

void Printer::open(std::string_view port) {
    // Spool files are compared, not names: "LPT1 " and an unknown name both mean LPT1.PRN, so
    // changing between them keeps the descriptor.
    if (spool_file(port) != spool_file(port_)) close();
    for (auto& [name, spool] : open_) spool.before = -1;
    port_ = std::string(port);
}

void Printer::close() {
    for (auto& [name, spool] : open_) ::close(spool.fd);
    open_.clear();
}

void Printer::out(std::string_view text) {
    if (echo) send(spool_file(port_), text);
}

void Printer::line_break() {
    if (echo) send(spool_file(port_), "\r\n" + std::string(static_cast<std::size_t>(margin), ' '));
}

void Printer::eject() {
    send(spool_file(port_), "\f\r" + std::string(static_cast<std::size_t>(margin), ' '));
}

void Printer::write_whole(std::string_view port, std::string_view text) {
    std::string bytes(text);
    bytes += '\x1A';
    // Ignores echo and leaves port_ alone, but still belongs to the current print and is taken
    // back with it.
    send(spool_file(port), bytes);
}

Printer::Spool& Printer::descriptor(const std::string& spool) {
    if (const auto it = open_.find(spool); it != open_.end()) return it->second;
    // Judged by the permission bits too, so that a write-protected spool
    // file stays untouched when the game runs as root.
    if (files_.write_protected(spool)) throw PrinterError(spool + ": write-protected", EACCES);
    int fd = -1;
    try {
        fd = files_.open_to_append(spool);
    } catch (const FileError& e) {
        throw PrinterError(e.what(), e.os_error);
    }
    return open_[spool] = Spool{fd};
}

void Printer::take_back_print() {
    for (auto& [name, spool] : open_) {
        struct stat st {};
        // Never lengthened: a spool file emptied meanwhile (sent to the
        // printer) stays as it is.
        if (spool.before >= 0 && ::fstat(spool.fd, &st) == 0 && st.st_size > spool.before &&
            ::ftruncate(spool.fd, spool.before) != 0) {
            // Nothing more can be done: the print's error is reported.
        }
    }
}

void Printer::send(const std::string& spool, std::string_view bytes) {
    Spool* found = nullptr;
    try {
        found = &descriptor(spool);
    } catch (const PrinterError&) {
        take_back_print();
        throw;
    }
    Spool& s = *found;
    struct stat st {};
    // Recorded once per print: a file of 500 bytes that takes 200 and then fails is cut back to
    // 500, not 700.
    if (s.before < 0 && ::fstat(s.fd, &st) == 0) s.before = st.st_size;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(s.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved before the clean-up calls can change errno; a write that takes 0 bytes sets
            // none and is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            take_back_print();
            // A printer that failed is opened afresh at the next print.
            ::close(s.fd);
            open_.erase(spool);
            throw PrinterError(spool + ": " + std::strerror(error), error);
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace qx::platform
