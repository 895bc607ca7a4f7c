// Opening a question table the tools only read.
#pragma once

#include <string>

#include "platform/dbf.h"

namespace qx::tools {

// The table as it is on disk, whether or not the file may be written; the
// file itself is never changed. Throws what DbfTable::open throws, or
// std::runtime_error when the file cannot be read.
platform::DbfTable open_for_reading(const std::string& path);

}  // namespace qx::tools
