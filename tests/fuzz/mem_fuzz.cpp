// QRX1.MEM is outside input: any bytes load without a crash, and what was
// loaded is written and read back to the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    SavedSettings s;
    decode_settings(std::string_view(reinterpret_cast<const char*>(data), size), s);
    if (!(s.random_state >= 0 && s.random_state < 1)) std::abort();
    const std::string bytes = encode_settings(s);
    SavedSettings again;
    decode_settings(bytes, again);
    if (encode_settings(again) != bytes) std::abort();
    return 0;
}
