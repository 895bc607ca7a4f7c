// The key decoder on any bytes at any times: it must never crash, hold a
// sequence for ever, or hand out a key the game cannot use. And whatever a
// terminal may send that is a whole control sequence or control string
// decodes to one key and never to text.
//
// The input is the bytes as typed, with 00 n (n > 0) for a pause of n ms and
// 00 00 for a NUL, so that the dictionary's sequences stay whole. The same
// input also steers a generator of well-formed sequences.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/keyboard.h"
#include "platform/terminal/keydecode.h"

namespace {

using qx::platform::KeyDecoder;
namespace key = qx::platform::key;

constexpr int kDelay = 25;

void check_range(KeyDecoder& d) {
    while (d.has_key()) {
        const int k = d.pop();
        if (k <= 0 || k > key::Other) std::abort();
    }
}

// Keys as an entry may name them: SCO's, a vt52's, and one that begins another.
const qx::platform::EntryKey kEntryKeys[] = {
    {"\x1b[M", key::F1},    {"\x1bP", key::PgDn}, {"\x1b[224z", key::Del}, {"\x7f", key::Del},
    {"\b", key::Backspace}, {"\x1b[1", key::Up},  {"\x1b[11~", key::Down}};

void replay(const std::uint8_t* data, std::size_t size) {
    // Half the inputs with the entry's keys.
    KeyDecoder d(kDelay,
                 size % 2 ? std::span(kEntryKeys) : std::span<const qx::platform::EntryKey>());
    std::int64_t ms = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            ++i;
            if (data[i] != 0) {
                ms += data[i];
                d.tick(ms);
                check_range(d);
                continue;
            }
        }
        d.feed(data[i], ms);
        check_range(d);
        if (const auto deadline = d.deadline(); deadline && *deadline < ms - 1000) std::abort();
    }
    d.tick(ms + 1000);
    check_range(d);
    if (d.deadline()) std::abort();
}

unsigned char in_range(FuzzedDataProvider& p, unsigned char low, unsigned char high) {
    return p.ConsumeIntegralInRange<unsigned char>(low, high);
}

// One whole sequence as a terminal could send it.
std::string sequence(FuzzedDataProvider& p) {
    std::string s = "\x1b";
    const std::size_t length = p.ConsumeIntegralInRange<std::size_t>(0, 24);
    switch (p.ConsumeIntegralInRange(0, 3)) {
        case 0: {  // CSI: parameters, intermediates, final
            s += '[';
            for (std::size_t i = p.ConsumeIntegralInRange<std::size_t>(0, length); i > 0; --i)
                s += static_cast<char>(in_range(p, 0x30, 0x3F));
            for (std::size_t i = p.ConsumeIntegralInRange<std::size_t>(0, 2); i > 0; --i)
                s += static_cast<char>(in_range(p, 0x20, 0x2F));
            const char final = static_cast<char>(in_range(p, 0x40, 0x7E));
            s += final;
            // Two bare forms carry more: the console's function keys and the
            // old mouse report.
            if (s == "\x1b[[") s += static_cast<char>(in_range(p, 'A', 'E'));
            if (s == "\x1b[M")
                for (int i = 0; i < 3; ++i) s += static_cast<char>(in_range(p, 0x20, 0x7E));
            break;
        }
        case 1:  // SS3
            s += 'O';
            for (std::size_t i = p.ConsumeIntegralInRange<std::size_t>(0, 2); i > 0; --i)
                s += static_cast<char>(in_range(p, 0x30, 0x3F));
            s += static_cast<char>(in_range(p, 0x40, 0x7E));
            break;
        case 2:  // an escape sequence with intermediates
            for (std::size_t i = p.ConsumeIntegralInRange<std::size_t>(1, 3); i > 0; --i)
                s += static_cast<char>(in_range(p, 0x20, 0x2F));
            s += static_cast<char>(in_range(p, 0x30, 0x7E));
            break;
        default: {  // OSC, DCS, APC, PM, SOS with any text, ended by BEL or ST
            static constexpr char kOpen[] = {']', 'P', '_', '^', 'X'};
            s += kOpen[p.ConsumeIntegralInRange<std::size_t>(0, sizeof kOpen - 1)];
            for (std::size_t i = 0; i < length; ++i) {
                const auto b = p.ConsumeIntegral<unsigned char>();
                if (b != 0x07 && b != 0x18 && b != 0x1A && b != 0x1B) s += static_cast<char>(b);
            }
            s += p.ConsumeBool() ? "\x07" : "\x1b\\";
            break;
        }
    }
    return s;
}

void check_sequences(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider p(data, size);
    KeyDecoder d(kDelay);
    std::int64_t ms = 0;
    for (int n = 0; n < 8 && p.remaining_bytes() > 0; ++n) {
        const std::string s = sequence(p);
        // A burst, maybe split over reads a few ms apart.
        for (const char c : s) {
            ms += p.ConsumeIntegralInRange(0, kDelay - 1);
            d.feed(static_cast<unsigned char>(c), ms);
        }
        ms += kDelay;
        d.tick(ms);
        int keys = 0;
        while (d.has_key()) {
            const int k = d.pop();
            ++keys;
            // No ASCII text and no letter of the PC code page.
            if ((k >= 32 && k <= 126) || (k >= 128 && k <= 255)) std::abort();
            if (k <= 0 || k > key::Other) std::abort();
        }
        if (keys != 1) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    replay(data, size);
    check_sequences(data, size);
    return 0;
}
