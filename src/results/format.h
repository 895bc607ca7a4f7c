// The text rules the result screens use, and their numbers: right-aligned in
// three characters.
#pragma once

#include <cstddef>
#include <string>

#include "text/text.h"

namespace qx::results {

using text::is_yes;
using text::padded;
using text::strip_blanks;
using text::upper;

inline std::string right(long long n, std::size_t width = 3) {
    return text::right_aligned(n, width);
}

}  // namespace qx::results
