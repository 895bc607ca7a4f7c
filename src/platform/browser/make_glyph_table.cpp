// make_glyph_table SOURCE RAW: the window's 256 glyphs, built from the
// console fonts it reads (console_font_paths) as it builds them, written as
// the web build's glyph_table.cpp (SOURCE) and as 4,096 raw bytes, 16 rows a
// glyph (RAW), for the browser tests to compare the page's pixels with.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/glyphs.h"
#include "platform/window/window.h"

namespace {

using qx::platform::ConsoleFont;

// The fonts are gzip files; gzip is on every Debian system.
std::optional<std::vector<std::uint8_t>> unzipped(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::fclose(f);
    const std::string command = "gzip -dc '" + path + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[16384];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    if (::pclose(p) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_glyph_table SOURCE RAW\n");
        return 2;
    }
    std::vector<ConsoleFont> fonts;
    std::string used;
    for (const std::string& path : qx::platform::console_font_paths()) {
        const auto bytes = unzipped(path);
        if (!bytes) continue;
        try {
            fonts.push_back(qx::platform::parse_psf(*bytes));
            used += (used.empty() ? "" : ", ") + path.substr(path.rfind('/') + 1);
        } catch (const std::runtime_error& e) {
            std::fprintf(stderr, "make_glyph_table: %s: %s\n", path.c_str(), e.what());
        }
    }
    if (fonts.empty()) {
        std::fprintf(stderr,
                     "make_glyph_table: no console font in /usr/share/consolefonts "
                     "(Debian package console-setup-linux)\n");
        return 1;
    }
    const qx::platform::GlyphSet set = qx::platform::build_glyphs(fonts);

    std::ofstream source(argv[1], std::ios::binary | std::ios::trunc);
    source << "// Made by make_glyph_table from " << used << " and the game's own\n"
           << "// lines, shades and blocks. Do not edit.\n"
           << "#include \"platform/browser/glyph_table.h\"\n\n"
           << "namespace qx::platform {\n\n"
           << "const GlyphSet& glyph_table() {\n"
           << "    static const GlyphSet set{{{\n";
    for (const auto& g : set.glyphs) {
        source << "        {";
        for (std::size_t y = 0; y < g.size(); ++y) source << (y ? "," : "") << int{g[y]};
        source << "},\n";
    }
    source << "    }},\n    " << set.missing << "};\n    return set;\n}\n\n"
           << "}  // namespace qx::platform\n";
    std::ofstream raw(argv[2], std::ios::binary | std::ios::trunc);
    for (const auto& g : set.glyphs) raw.write(reinterpret_cast<const char*>(g.data()), g.size());
    if (!source || !raw) {
        std::fprintf(stderr, "make_glyph_table: cannot write %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
