#include "questions/scramble.h"

#include <gtest/gtest.h>

#include <string>

#include "build_config.h"

namespace qx {
namespace {

std::string every_byte() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

TEST(Decrypt, TwiceGivesBackEveryByte) {
    const std::string text = every_byte();
    EXPECT_EQ(descramble(descramble(text)), text);
    EXPECT_EQ(descramble(descramble(text, "AB"), "AB"), text);
    EXPECT_NE(descramble(text), text);
}

TEST(Decrypt, BuiltInKeyIsTheBuildsSixLetterKey) {
    EXPECT_EQ(descramble(std::string(6, '\0')), build::kTableKey);
    EXPECT_EQ(descramble(std::string(8, '\0')).substr(6),
              std::string(build::kTableKey).substr(0, 2));
}

TEST(Decrypt, KeyRepeatsFromItsFirstByte) {
    // XOR with zero bytes shows the key as it is applied.
    EXPECT_EQ(descramble(std::string(5, '\0'), "AB"), "ABABA");
    // A key ends at its first zero byte.
    EXPECT_EQ(descramble(std::string(3, '\0'), std::string_view("AB\0CD", 5)), "ABA");
}

TEST(Decrypt, ZeroBytesInTheResultAreKeptAndTheRestGoesOn) {
    const std::string out = descramble("ABAB!", "AB");
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out.substr(0, 4), std::string(4, '\0'));
    EXPECT_EQ(out[4], '!' ^ 'A');
}

// Every field value is scrambled on its own, from the key's first byte: a
// second call does not continue where the first stopped.
TEST(Decrypt, KeyRestartsWithEveryCall) {
    EXPECT_EQ(descramble(std::string(3, '\0'), "ABCD"), "ABC");
    EXPECT_EQ(descramble(std::string(3, '\0'), "ABCD"), "ABC");
}

TEST(Decrypt, EmptyTextAndEmptyKey) {
    EXPECT_EQ(descramble(""), "");
    EXPECT_EQ(descramble("text", ""), "text");
}

}  // namespace
}  // namespace qx
