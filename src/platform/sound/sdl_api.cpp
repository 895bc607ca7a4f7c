/*
 * Fills the SDL2 function table inside a static initializer, so later calls return the first
 * outcome, a failed load included.
 */
#include "platform/sound/sdl_api.h"

#include <dlfcn.h>

#include "platform/dynlib.h"

namespace qx::platform {

const SdlApi* sdl_api() {
    static const SdlApi* const api = []() -> const SdlApi* {
        void* lib = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static SdlApi a{};
        bool ok = true;
// Once one name is missing, `ok` short-circuits the remaining lookups; SetHint is looked up as
// "SDL_SetHint".
#define QX_SDL_RESOLVE(name) ok = ok && resolve(lib, "SDL_" #name, a.name);
        QX_SDL_FUNCTIONS(QX_SDL_RESOLVE)
#undef QX_SDL_RESOLVE
        if (!ok) {
            ::dlclose(lib);
            return nullptr;
        }
        return &a;
    }();
    return api;
}

void discard_sdl_log(void*, int, SDL_LogPriority, const char*) {}

}  // namespace qx::platform
