// A terminfo entry is outside input: any bytes are read without a crash or a
// read past them, and a string the reader gives back never holds a NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/terminfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx::platform;
    const std::optional<TerminfoEntry> entry =
        parse_terminfo(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!entry) return 0;
    const TerminalCaps& c = entry->caps;
    for (const std::string* s :
         {&c.enter_alternate, &c.leave_alternate, &c.hide_cursor, &c.show_cursor, &c.keypad_off,
          &c.enter_acs, &c.leave_acs, &c.enable_acs, &c.acs_map, &c.keys.f1, &c.keys.up,
          &c.keys.down, &c.keys.right, &c.keys.left, &c.keys.page_down, &c.keys.del,
          &c.keys.backspace, &c.keys.home, &c.keys.end})
        if (s->find('\0') != std::string::npos || s->size() > size) std::abort();
    // Whatever the entry's keys, the decoder takes them.
    KeyDecoder decoder(25, entry_keys(c.keys));
    for (std::size_t i = 0; i < size; ++i) decoder.feed(data[i], 0);
    return 0;
}
