// The scrambling of the question table's texts: a byte-wise exclusive-or with
// a repeating key, so the same call scrambles and descrambles.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// With the table key the game was built with.
std::string descramble(std::string_view text);

// With `key` up to its first zero byte. The key starts again at its first
// byte with every call, so each field is scrambled on its own. An empty key
// leaves the text as it is.
std::string descramble(std::string_view text, std::string_view key);

}  // namespace qx
