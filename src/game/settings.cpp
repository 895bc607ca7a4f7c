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

constexpr std::uint8_t kEnd = 26;

void put_header(std::string& out, std::string_view name, char type, std::uint8_t b16,
                std::uint8_t b17) {
    char h[32] = {};
    std::memcpy(h, name.data(), std::min<std::size_t>(name.size(), 10));
    h[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
    h[16] = static_cast<char>(b16);
    h[17] = static_cast<char>(b17);
    out.append(h, sizeof h);
}

void put_text(std::string& out, std::string_view name, std::string_view text) {
    const std::size_t len = std::min<std::size_t>(text.size(), 0xFFFE) + 1;
    put_header(out, name, 'C', static_cast<std::uint8_t>(len & 0xFF),
               static_cast<std::uint8_t>(len >> 8));
    out.append(text.substr(0, len - 1));
    out += '\0';
}

void put_double(std::string& out, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void put_number(std::string& out, std::string_view name, double v, std::uint8_t width,
                std::uint8_t decimals, char type = 'N') {
    put_header(out, name, type, width, decimals);
    put_double(out, v);
}

void put_number(std::string& out, std::string_view name, double v) {
    const NumberLayout l = number_layout(v);
    put_number(out, name, v, l.width, l.decimals);
}

void put_logical(std::string& out, std::string_view name, bool v) {
    put_header(out, name, 'L', 1, 0);
    out += static_cast<char>(v ? 1 : 0);
}

double get_double(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

// A name worth keeping for a later run: "_" and up to nine of A-Z, 0-9, _.
bool keepable(std::string_view name) {
    if (name.empty() || name.size() > 10 || name[0] != '_') return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Unknown variables by name, as positions in `others`.
using OtherIndex = std::unordered_map<std::string, std::size_t>;

void apply(SavedSettings& s, const MemVar& v, OtherIndex& index) {
    const std::string& n = v.name;
    const bool text = v.type == 'C', number = v.type == 'N' && std::isfinite(v.number);
    for (int i = 1; i <= 4; ++i) {
        if (n == "_HIGHNAME" + std::to_string(i)) {
            if (text) s.HIGHNAME[i] = v.text;
            return;
        }
        if (n == "_HIGHNUM" + std::to_string(i)) {
            if (number) s.HIGHNUM[i] = v.number;
            return;
        }
    }
    if (n == "_LIMIT") {
        if (number) s.LIMIT = v.number;
    } else if (n == "_LPT1") {
        if (text) s.LPT1 = v.text;
    } else if (n == "_PTYPE") {
        if (number) s.PTYPE = v.number;
    } else if (n == "_SOUND") {
        if (v.type == 'L') s.SOUND = v.logical;
    } else if (n == "_ZS") {
        if (number && v.number >= 0 && v.number < 1) s.ZS = v.number;
    } else if (keepable(n) && v.type != 0) {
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

NumberLayout number_layout(double v) {
    if (!std::isfinite(v)) return {10, 0};
    // The fewest decimals that show the value exactly, up to nine (a random
    // state has more than any display would show).
    int decimals = 9;
    char buf[512];
    for (int d = 0; d <= 9; ++d) {
        std::snprintf(buf, sizeof buf, "%.*f", d, v);
        if (std::strtod(buf, nullptr) == v) {
            decimals = d;
            break;
        }
    }
    // Ten columns for the whole part, more when its digits and sign need
    // them, then the point and the decimals.
    std::snprintf(buf, sizeof buf, "%.0f", std::trunc(std::fabs(v)));
    const int whole = std::max<int>(10, static_cast<int>(std::strlen(buf)) + 1);
    const int width = whole + (decimals > 0 ? decimals + 1 : 0);
    return {static_cast<std::uint8_t>(std::min(width, 255)), static_cast<std::uint8_t>(decimals)};
}

std::string encode_settings(const SavedSettings& s) {
    std::string out;
    for (int i = 1; i <= 4; ++i) put_text(out, "_HIGHNAME" + std::to_string(i), s.HIGHNAME[i]);
    for (int i = 1; i <= 4; ++i) put_number(out, "_HIGHNUM" + std::to_string(i), s.HIGHNUM[i]);
    put_number(out, "_LIMIT", s.LIMIT);
    put_text(out, "_LPT1", s.LPT1);
    put_number(out, "_PTYPE", s.PTYPE);
    put_logical(out, "_SOUND", s.SOUND);
    put_number(out, "_ZS", s.ZS);
    for (const MemVar& v : s.others) {
        switch (v.type) {
            case 'C':
                put_text(out, v.name, v.text);
                break;
            case 'N':
            case 'D':
                put_number(out, v.name, v.number, v.width, v.decimals, v.type);
                break;
            case 'L':
                put_logical(out, v.name, v.logical);
                break;
            default:
                break;
        }
    }
    out += static_cast<char>(kEnd);
    return out;
}

void decode_settings(std::string_view bytes, SavedSettings& s) {
    OtherIndex index;
    for (std::size_t i = 0; i < s.others.size(); ++i) index.try_emplace(s.others[i].name, i);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t pos = 0;
    while (bytes.size() - pos >= 32) {
        const unsigned char* h = p + pos;
        MemVar v;
        v.name.assign(reinterpret_cast<const char*>(h),
                      strnlen(reinterpret_cast<const char*>(h), 11));
        v.type = static_cast<char>(h[11] & 0x7F);
        pos += 32;
        std::size_t need = 0;
        switch (v.type) {
            case 'C':
                need = h[16] | (static_cast<std::size_t>(h[17]) << 8);
                break;
            case 'N':
            case 'D':
                need = 8;
                break;
            case 'L':
                need = 1;
                break;
            default:
                v.type = 0;
                break;  // no value, and no value bytes
        }
        if (bytes.size() - pos < need) break;  // cut short: the rest is lost
        const unsigned char* value = p + pos;
        switch (v.type) {
            case 'C':
                // Every byte but the last belongs to the text, zero bytes
                // included, as a RESTORE reads it: a text is written back
                // exactly as it was read.
                v.text.assign(reinterpret_cast<const char*>(value), need == 0 ? 0 : need - 1);
                break;
            case 'N':
            case 'D':
                v.number = get_double(value);
                v.width = h[16];
                v.decimals = h[17];
                break;
            case 'L':
                v.logical = value[0] != 0;
                break;
            default:
                break;
        }
        pos += need;
        if (!v.name.empty() && v.name[0] == '_') apply(s, v, index);
    }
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
