// The memory-variable file layout of dBASE III (QRX1.MEM): a record of 32
// header bytes per variable (name, type, width and decimals or text length)
// followed by its value, and an end byte. This knows the layout only; which
// variables the game keeps is the settings' business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qx {

// One variable of the file.
struct MemVar {
    std::string name;
    char type = 0;  // 'C', 'N', 'L', 'D'; 0: no value
    std::string text;
    double number = 0;
    bool logical = false;
    std::uint8_t width = 0, decimals = 0;  // of a numeric record, kept as read
};

namespace formats {

inline constexpr std::uint8_t kMemFileEnd = 26;
// The longest name a record holds, its zero byte after it.
inline constexpr std::size_t kMemNameLength = 10;

// Width and decimals of a numeric record: the fewest decimals (at most nine)
// that show the value exactly, and ten columns for the whole part or as many
// as its digits and a sign need: 42 is 10/0, 12.5 12/1, 3.25 13/2,
// 123456789012 13/0, a random state 20/9.
struct NumberLayout {
    std::uint8_t width;
    std::uint8_t decimals;
};
NumberLayout number_layout(double v);

// One record each. Names are cut to the layout's ten characters; a text to
// 65,534 bytes.
void append_text(std::string& out, std::string_view name, std::string_view text);
void append_number(std::string& out, std::string_view name, double v, std::uint8_t width,
                   std::uint8_t decimals, char type = 'N');
// With the layout number_layout gives.
void append_number(std::string& out, std::string_view name, double v);
void append_logical(std::string& out, std::string_view name, bool v);
void append_end(std::string& out);

// Hands every whole record of `bytes` to `take`, in file order. The file is
// outside input: a cut-short record ends the reading, and a record of an
// unknown type comes with type 0 and no value.
void read_mem_variables(std::string_view bytes, const std::function<void(const MemVar&)>& take);

}  // namespace formats
}  // namespace qx
