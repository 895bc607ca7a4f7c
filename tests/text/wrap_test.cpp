#include "text/wrap.h"

#include <gtest/gtest.h>

namespace qx::text {
namespace {

struct WrapCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksAsThePrinterAndTheWindowsDo) {
    EXPECT_EQ(text::wrap_lines(GetParam().text, GetParam().width), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(WrapCase{"", 10, {}}, WrapCase{"short", 10, {"short"}},
                      WrapCase{"exactly10!", 10, {"exactly10!"}},
                      // a blank just past the first 10 is no place to break: the
                      // line is cut after 10 and the blank begins the next
                      WrapCase{"exactly10! next", 10, {"exactly10!", " next"}},
                      WrapCase{"abcd efghi jk", 10, {"abcd", "efghi jk"}},
                      WrapCase{"one two three four", 10, {"one two", "three four"}},
                      WrapCase{"abcdefghijklmno", 10, {"abcdefghij", "klmno"}},
                      WrapCase{"a\r\nb", 10, {"a", "b"}},
                      WrapCase{"a\r\n\r\nb", 10, {"a", "", "b"}},
                      // a final line end starts no further line
                      WrapCase{"a\r\n", 10, {"a"}}, WrapCase{"\tx", 10, {"    x"}},
                      WrapCase{"ab\tx", 10, {"ab  x"}},
                      // both blanks past a full line begin the next
                      WrapCase{"abcdefghij  k", 10, {"abcdefghij", "  k"}},
                      WrapCase{"abcdefghi  k", 10, {"abcdefghi", " k"}}));

// A four-player scoreboard's names line: the blank that is character 71
// must not split the last name.
TEST(Wrap, NamesLineKeepsTheLastNameWhole) {
    const std::string text = std::string(13, ' ') + "AAAAAAAAAAAAAAA" + "BBBBBBBBBBBBBBB" +
                             "CCCCCCCCCCCCC  " + "DDDDDDDDDDDD EE";
    const auto lines = text::wrap_lines(text, 70);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], text.substr(0, 57));
    EXPECT_EQ(lines[1], "DDDDDDDDDDDD EE");
}

TEST(Wrap, LongLineWithOneBlankBreaksThere) {
    std::string text(60, 'x');
    text += ' ';
    text += std::string(14, 'y');
    const auto lines = text::wrap_lines(text, 70);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(60, 'x'));
    EXPECT_EQ(lines[1], std::string(14, 'y'));
}

}  // namespace
}  // namespace qx::text
