// The key decoder on any bytes at any times: it must never crash, hold a
// sequence for ever, or hand out a key the game cannot use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/keydecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx::platform;
    KeyDecoder d(25);
    std::int64_t ms = 0;
    // Byte pairs: a gap in milliseconds, then the byte that arrived.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        ms += data[i] % 64;
        d.feed(data[i + 1], ms);
        while (d.has_key()) {
            const int k = d.pop();
            if (k <= 0 || k > key::Other) std::abort();
        }
        if (const auto deadline = d.deadline(); deadline && *deadline < ms - 1000) std::abort();
    }
    d.tick(ms + 1000);
    if (d.deadline()) std::abort();
    return 0;
}
