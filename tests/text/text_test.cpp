/*
 * Checks the text helpers on fixed cases: blank stripping, upper-casing, the characters a typed
 * name may hold, padding and right alignment. The tests share no state, so they can run in any
 * order.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace qx::text {
namespace {

TEST(Text, BlanksAreOnlyTheBlank) {
    struct Case {
        std::string_view in, stripped, trailing_dropped;
    };
    // A tab is not a blank here, so "\ta\t" comes back whole from both functions.
    for (const Case& c : {Case{"", "", ""}, Case{"   ", "", ""}, Case{"  a b  ", "a b", "  a b"},
                          Case{"\ta\t", "\ta\t", "\ta\t"}, Case{"x", "x", "x"}}) {
        EXPECT_EQ(strip_blanks(c.in), c.stripped) << '"' << c.in << '"';
        EXPECT_EQ(without_trailing_blanks(c.in), c.trailing_dropped) << '"' << c.in << '"';
    }
}

// The '{' follows 'z' in ASCII, so it shows that the range of letters ends where it should.
TEST(Text, UpperCaseOnlyForAsciiLetters) {
    // CP437 bytes (here \x81, u with diaeresis) stay as they are.
    EXPECT_EQ(upper("quorix Part 1 \x81z{"), "QUORIX PART 1 \x81Z{");
}

// A name takes the code page's capitals of its own small letters; a letter
// without one there (á) and everything else stays as typed.
TEST(Text, NameCapitalsAndTheCharactersAFieldTakes) {
    struct Case {
        int key, capital;
    };
    for (const Case& c :
         {Case{'a', 'A'}, Case{'z', 'Z'}, Case{'A', 'A'}, Case{'{', '{'}, Case{129, 154},
          Case{130, 144}, Case{132, 142}, Case{134, 143}, Case{135, 128}, Case{145, 146},
          Case{148, 153}, Case{164, 165}, Case{160, 160}, Case{225, 225}, Case{154, 154}})
        EXPECT_EQ(name_upper(c.key), c.capital) << c.key;
    // These keys are the edges of the accepted ranges, with 225 standing alone; the refused list
    // below holds their neighbours, such as 127, 155 and 226.
    for (int key : {32, 126, 128, 154, 160, 165, 225}) EXPECT_TRUE(is_field_character(key)) << key;
    for (int key : {0, 31, 127, 155, 159, 166, 224, 226, 280})
        EXPECT_FALSE(is_field_character(key)) << key;
}

TEST(Text, PaddedToExactlyTheWidthAndNumbersRightAligned) {
    EXPECT_EQ(padded("ab", 4), "ab  ");
    EXPECT_EQ(padded("abcdef", 4), "abcd");
    EXPECT_EQ(padded("", 0), "");
    EXPECT_EQ(right_aligned(7, 3), "  7");
    EXPECT_EQ(right_aligned(-7, 3), " -7");
    EXPECT_EQ(right_aligned(1234, 3), "1234") << "a wider number stands whole";
    EXPECT_EQ(right_aligned("ab", 4), "  ab");
    EXPECT_EQ(right_aligned("abcde", 4), "abcde") << "a wider text stands whole";
    // Checked while compiling, so these functions must stay constexpr.
    static_assert(all_fit(std::array<std::string_view, 2>{"ab", "abc"}, 3));
    static_assert(!all_fit(std::array<std::string_view, 1>{"abcd"}, 3));
    static_assert(is_yes('Y') && is_yes('y') && !is_yes('N') && !is_yes(27));
}

}  // namespace
}  // namespace qx::text
