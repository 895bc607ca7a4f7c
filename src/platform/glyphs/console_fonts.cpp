#include "platform/glyphs/console_fonts.h"

// Declarations only: every zlib function is found with dlsym.
#include <dlfcn.h>

#include <cstdint>
#include <stdexcept>

#include "platform/dynlib.h"

namespace qx::platform {
namespace {

// zlib's file reader also reads an uncompressed font as it is.
struct ZlibApi {
    void* (*gzopen)(const char*, const char*) = nullptr;
    int (*gzread)(void*, void*, unsigned) = nullptr;
    int (*gzclose)(void*) = nullptr;
};

const ZlibApi* load_zlib() {
    static const ZlibApi* const api = []() -> const ZlibApi* {
        void* lib = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static ZlibApi z{};
        const bool ok = resolve(lib, "gzopen", z.gzopen) && resolve(lib, "gzread", z.gzread) &&
                        resolve(lib, "gzclose", z.gzclose);
        return ok ? &z : nullptr;
    }();
    return api;
}

}  // namespace

// A console font is at most a few tens of kilobytes; a bigger file is no font.
constexpr std::size_t kMaxFontBytes = 1 << 20;

std::optional<ConsoleFont> read_console_font(const std::string& path) {
    const ZlibApi* z = load_zlib();
    if (!z) return std::nullopt;
    void* f = z->gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[16384];
    int n = 0;
    while ((n = z->gzread(f, buf, sizeof buf)) > 0 && bytes.size() <= kMaxFontBytes)
        bytes.insert(bytes.end(), buf, buf + n);
    z->gzclose(f);
    if (n < 0 || bytes.size() > kMaxFontBytes) return std::nullopt;
    try {
        return parse_psf(bytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::vector<std::string> console_font_paths() {
    // The PC's own look first.
    // The others only for what it lacks (the notes, the pointers, the
    // circles) or draws with the glyph of another character (the
    // triangles), the ones closest to its look first.
    static const char* const kNames[] = {"Uni2-VGA16", "FullCyrSlav-VGA16", "FullGreek-VGA16",
                                         "Ethiopian-Fixed16", "Uni3-Terminus16"};
    std::vector<std::string> paths;
    for (const char* n : kNames)
        paths.push_back(std::string("/usr/share/consolefonts/") + n + ".psf.gz");
    return paths;
}

std::string why_no_console_font() {
    return load_zlib() != nullptr ? "no 8 x 16 console font in /usr/share/consolefonts "
                                    "(Debian package console-setup-linux)"
                                  : "zlib (libz.so.1) is missing, the console fonts cannot be read";
}

}  // namespace qx::platform
