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
    for (const std::string* s :
         {&entry->caps.enter_alternate, &entry->caps.leave_alternate, &entry->caps.hide_cursor,
          &entry->caps.show_cursor, &entry->caps.keypad_off})
        if (s->find('\0') != std::string::npos || s->size() > size) std::abort();
    return 0;
}
