#include "game/settings.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace qx {
namespace {

// Unknown variables by name, as positions in `others`.
using OtherIndex = std::unordered_map<std::string, std::size_t>;

void apply(SavedSettings& s, const MemVar& v, OtherIndex& index) {
    const std::string& n = v.name;
    const bool text = v.type == 'C', number = v.type == 'N' && std::isfinite(v.number);
    for (int i = 1; i <= 4; ++i) {
        if (n == "_HIGHNAME" + std::to_string(i)) {
            if (text) s.top_names[i] = v.text;
            return;
        }
        if (n == "_HIGHNUM" + std::to_string(i)) {
            if (number) s.top_points[i] = v.number;
            return;
        }
    }
    if (n == "_LIMIT") {
        if (number) s.seconds_per_question = v.number;
    } else if (n == "_LPT1") {
        if (text) s.port = v.text;
    } else if (n == "_PTYPE") {
        if (number) s.printer_type = v.number;
    } else if (n == "_SOUND") {
        if (v.type == 'L') s.sound_on = v.logical;
    } else if (n == "_ZS") {
        if (number && v.number >= 0 && v.number < 1) s.random_state = v.number;
    } else if (v.type != 0 && n.size() <= formats::kMemNameLength) {
        // Every other variable of the "_" names is written back as it came,
        // whatever the rest of its name holds (lower-case letters too); an
        // eleven-letter name is a damaged record, which no record can hold.
        // A damaged file may hold any number of them: a lookup by name keeps
        // loading in time that grows with the file, not with its square.
        const auto [it, fresh] = index.try_emplace(n, s.others.size());
        if (fresh)
            s.others.push_back(v);
        else
            s.others[it->second] = v;
    }
}

}  // namespace

std::string encode_settings(const SavedSettings& s) {
    std::string out;
    for (int i = 1; i <= 4; ++i)
        formats::append_text(out, "_HIGHNAME" + std::to_string(i), s.top_names[i]);
    for (int i = 1; i <= 4; ++i)
        formats::append_number(out, "_HIGHNUM" + std::to_string(i), s.top_points[i]);
    formats::append_number(out, "_LIMIT", s.seconds_per_question);
    formats::append_text(out, "_LPT1", s.port);
    formats::append_number(out, "_PTYPE", s.printer_type);
    formats::append_logical(out, "_SOUND", s.sound_on);
    formats::append_number(out, "_ZS", s.random_state);
    for (const MemVar& v : s.others) {
        switch (v.type) {
            case 'C':
                formats::append_text(out, v.name, v.text);
                break;
            case 'N':
            case 'D':
                formats::append_number(out, v.name, v.number, v.width, v.decimals, v.type);
                break;
            case 'L':
                formats::append_logical(out, v.name, v.logical);
                break;
            default:
                break;
        }
    }
    formats::append_end(out);
    return out;
}

void decode_settings(std::string_view bytes, SavedSettings& s) {
    OtherIndex index;
    for (std::size_t i = 0; i < s.others.size(); ++i) index.try_emplace(s.others[i].name, i);
    formats::read_mem_variables(bytes, [&](const MemVar& v) {
        if (!v.name.empty() && v.name[0] == '_') apply(s, v, index);
    });
}

void load_settings(GameState& g) {
    auto& files = g.io.files;
    // The folder is locked by now: a temporary file here is a killed run's.
    files.remove_leftover(kSettingsFile);
    if (!files.exists(kSettingsFile)) return;
    try {
        // Beyond the bound the file is damaged: what lies there is ignored.
        decode_settings(files.read(kSettingsFile, kSettingsFileBound), g.mem);
    } catch (const platform::FileError& e) {
        fail_open("RESTORE FROM", kSettingsFile, e.os_error);
    }
}

void save_settings(GameState& g) {
    try {
        g.io.files.replace(kSettingsFile, encode_settings(g.mem));
    } catch (const platform::FileError& e) {
        fail_open("SAVE TO", kSettingsFile, e.os_error);
    }
}

}  // namespace qx
