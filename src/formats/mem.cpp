#include "formats/mem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qx::formats {
namespace {

void put_header(std::string& out, std::string_view name, char type, std::uint8_t b16,
                std::uint8_t b17) {
    char h[32] = {};
    std::memcpy(h, name.data(), std::min(name.size(), kMemNameLength));
    h[11] = static_cast<char>(static_cast<unsigned char>(type) | 0x80);
    h[16] = static_cast<char>(b16);
    h[17] = static_cast<char>(b17);
    out.append(h, sizeof h);
}

void put_double(std::string& out, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double get_double(const unsigned char* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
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

void append_text(std::string& out, std::string_view name, std::string_view text) {
    const std::size_t len = std::min<std::size_t>(text.size(), 0xFFFE) + 1;
    put_header(out, name, 'C', static_cast<std::uint8_t>(len & 0xFF),
               static_cast<std::uint8_t>(len >> 8));
    out.append(text.substr(0, len - 1));
    out += '\0';
}

void append_number(std::string& out, std::string_view name, double v, std::uint8_t width,
                   std::uint8_t decimals, char type) {
    put_header(out, name, type, width, decimals);
    put_double(out, v);
}

void append_number(std::string& out, std::string_view name, double v) {
    const NumberLayout l = number_layout(v);
    append_number(out, name, v, l.width, l.decimals);
}

void append_logical(std::string& out, std::string_view name, bool v) {
    put_header(out, name, 'L', 1, 0);
    out += static_cast<char>(v ? 1 : 0);
}

void append_end(std::string& out) {
    out += static_cast<char>(kMemFileEnd);
}

void read_mem_variables(std::string_view bytes, const std::function<void(const MemVar&)>& take) {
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
        take(v);
    }
}

}  // namespace qx::formats
