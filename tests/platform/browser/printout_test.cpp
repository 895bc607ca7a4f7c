#include "platform/browser/printout.h"

#include <gtest/gtest.h>

namespace qx::platform {
namespace {

TEST(Printout, TextWithoutThePrintersControlStrings) {
    struct Case {
        const char* name;
        std::string raw;
        std::string text;
    };
    const Case cases[] = {
        {"plain lines", "\r\n    ONE\r\n    TWO\x0C\r", "\n    ONE\n    TWO\x0C"},
        {"laser printer", "\x1B" "E\x1B&l6D\x1B(s0p10H\x1B(s3BFINAL\x1B(s0B SCORE\x1B(10U\xC4\x1B(8U",
         "FINAL SCORE\xE2\x94\x80"},
        {"dot matrix", "\x1B@\x1Bx\x01\x0E" "BIG\x1B" "4it\x1B" "5\x1BP\x1BM\x1B" "E\x1BGok\x1Bt\x01\xB3\x1Bt",
         "BIGitok\xE2\x94\x82"},
        {"CP437 letters", "\x82t\x82", "\xC3\xA9t\xC3\xA9"},
        {"end-of-file byte and lone controls", "A\x1A\x07" "B", "AB"},
        {"a carriage return alone ends a line", "A\rB", "A\nB"},
        {"a sequence cut short at the end", "AB\x1B(s1", "AB"},
        {"ESC last", "AB\x1B", "AB"},
    };
    for (const Case& c : cases) EXPECT_EQ(printout_text(c.raw), c.text) << c.name;
}

}  // namespace
}  // namespace qx::platform
