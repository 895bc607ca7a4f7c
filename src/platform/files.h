// Files in the game's folder. Names are looked up exactly as given, relative
// to one base folder (the current directory in play, a scratch folder in tests).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qx::platform {

class FileError : public std::runtime_error {
  public:
    FileError(const std::string& what, int error) : std::runtime_error(what), os_error(error) {}
    int os_error;
};

class Files {
  public:
    explicit Files(std::string base = ".") : base_(std::move(base)) {}

    std::string path(std::string_view name) const;
    bool exists(std::string_view name) const;
    // True when the file exists and its permissions forbid writing (judged by
    // the permission bits too, so that it holds when running as root).
    bool write_protected(std::string_view name) const;

    // The whole file, or its first `limit` bytes; nullopt when it cannot be
    // opened or a read fails (see last_error()).
    std::optional<std::string> read(std::string_view name,
                                    std::size_t limit = static_cast<std::size_t>(-1));

    // Replaces the file with new contents through a fresh temporary file in
    // the same folder and a rename, so that a failed or interrupted write
    // leaves the old file as it was. Throws FileError.
    void replace(std::string_view name, std::string_view bytes);

    // Creates or truncates the file and writes the text and one end-of-file
    // byte 26; true when every byte was written.
    bool write_whole(std::string_view name, std::string_view text);

    // Writes bytes over the file from `back` bytes before its end (from its
    // start when it is shorter). Throws FileError.
    void write_from_end(std::string_view name, std::size_t back, std::string_view bytes);

    // errno of the last failed call, 0 when none failed.
    int last_error() const { return last_error_; }

  private:
    std::string base_;
    int last_error_ = 0;
};

}  // namespace qx::platform
