// Libraries the game loads only when it needs them, so that it still starts
// and plays on a machine without them.
#pragma once

#include <dlfcn.h>

#include <cstring>

namespace qx::platform {

// SDL2, which the speaker and the window share through sdl_api.h.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// Points `fn` at the library's `name`; false, with `fn` untouched, when the
// library has no such symbol.
template <typename Fn>
bool resolve(void* lib, const char* name, Fn& fn) {
    void* p = ::dlsym(lib, name);
    if (!p) return false;
    static_assert(sizeof fn == sizeof p);
    std::memcpy(&fn, &p, sizeof fn);
    return true;
}

}  // namespace qx::platform
