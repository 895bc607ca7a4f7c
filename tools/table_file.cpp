#include "tools/table_file.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace qx::tools {

platform::DbfTable open_for_reading(const std::string& path) {
    // DbfTable opens for writing and refuses a write-protected file, as the
    // game must. A private copy gives the tools the same reader for any file
    // and keeps them from touching the file they read; the copy is unlinked as
    // soon as it is open.
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) dir = ".";
    fs::path copy = dir / ("qrx-read-" + std::to_string(::getpid()) + ".dat");
    if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec))
        throw std::runtime_error(path + ": " + ec.message());
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, ec);
    try {
        platform::DbfTable t = platform::DbfTable::open(copy.string(), "EX1");
        fs::remove(copy, ec);
        return t;
    } catch (const platform::DbfOpenError& e) {
        fs::remove(copy, ec);
        std::string what = e.what();
        if (what.rfind(copy.string(), 0) == 0) what.replace(0, copy.string().size(), path);
        throw platform::DbfOpenError(what, e.os_error);
    }
}

}  // namespace qx::tools
