// make_glyph_table SOURCE RAW: the window's 256 glyphs, read from the
// console fonts and built as the window reads and builds them, written as
// the web build's glyph_table.cpp (SOURCE) and as 4,096 raw bytes, 16 rows a
// glyph (RAW), for the browser tests to compare the page's pixels with.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/glyphs/console_fonts.h"
#include "platform/glyphs/glyphs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_glyph_table SOURCE RAW\n");
        return 2;
    }
    std::vector<qx::platform::ConsoleFont> fonts;
    std::string used;
    for (const std::string& path : qx::platform::console_font_paths()) {
        auto font = qx::platform::read_console_font(path);
        if (!font) continue;
        fonts.push_back(std::move(*font));
        used += (used.empty() ? "" : ", ") + path.substr(path.rfind('/') + 1);
    }
    if (fonts.empty()) {
        std::fprintf(stderr, "make_glyph_table: %s\n", qx::platform::why_no_console_font().c_str());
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
