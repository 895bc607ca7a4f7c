#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace qx::text {
namespace {

// Only the shortest form of each code point is UTF-8; an overlong form would
// let a byte sequence pass as a character it does not spell.
TEST(Utf8ToCp437, RejectsWhatIsNotUtf8) {
    struct Case {
        const char* in;
        std::size_t offset;  // of the first bad sequence
    };
    const Case bad[] = {
        {"a\xC0\xAF", 1},             // "/" in two bytes
        {"\xC1\xBF", 0},              // U+007F in two bytes
        {"ab\xE0\x80\xAF", 2},        // "/" in three bytes
        {"\xE0\x9F\xBF", 0},          // U+07FF in three bytes
        {"\xF0\x80\x80\xAF", 0},      // "/" in four bytes
        {"\xF0\x8F\xBF\xBF", 0},      // U+FFFF in four bytes
        {"\xED\xA0\x80", 0},          // a surrogate
        {"\xF4\x90\x80\x80", 0},      // above U+10FFFF
        {"x\x80", 1},                 // a stray continuation byte
        {"\xC3", 0},                  // cut short
        {"\xF8\x88\x80\x80\x80", 0},  // five bytes
    };
    for (const Case& c : bad) {
        const text::Cp437Conversion r = text::utf8_to_cp437(c.in);
        EXPECT_TRUE(r.invalid) << c.in;
        EXPECT_EQ(r.missing, char32_t{0xFFFD}) << c.in;
        EXPECT_EQ(r.offset, c.offset) << c.in;
    }
    // The shortest forms at each length still convert.
    const text::Cp437Conversion ok = text::utf8_to_cp437("/\xC3\xA9\xE2\x96\x91\xC2\xA0");
    EXPECT_FALSE(ok.invalid);
    EXPECT_FALSE(ok.missing);
    EXPECT_EQ(ok.bytes, "/\x82\xB0\xFF");
    // A real character that the code page lacks is missing, not invalid.
    const text::Cp437Conversion curly = text::utf8_to_cp437("\xE2\x80\x9C");
    EXPECT_FALSE(curly.invalid);
    EXPECT_EQ(curly.missing, char32_t{0x201C});
}

}  // namespace
}  // namespace qx::text
