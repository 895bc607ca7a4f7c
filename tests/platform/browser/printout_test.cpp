/*
 * Checks how printout_text turns the bytes sent to a printer into readable UTF-8, one raw string
 * and its expected text per case.
 */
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
    // A CR LF pair gives one newline. The CR after the form feed gives none, but the one between A
    // and B does.
    const Case cases[] = {
        {"plain lines", "\r\n    ONE\r\n    TWO\x0C\r", "\n    ONE\n    TWO\x0C"},
        {"laser printer", "\033E\033&l6D\033(s0p10H\033(s3BFINAL\033(s0B SCORE\033(10U\304\033(8U",
         "FINAL SCORE\xE2\x94\x80"},
        {"dot matrix", "\033@\033x\001\016BIG\0334it\0335\033P\033M\033E\033Gok\033t\001\263\033t",
         "BIGitok\xE2\x94\x82"},
        {"CP437 letters", "\x82t\x82", "\xC3\xA9t\xC3\xA9"},
        {"end-of-file byte and lone controls", "A\032\007B", "AB"},
        {"a carriage return alone ends a line", "A\rB", "A\nB"},
        {"a sequence cut short at the end", "AB\x1B(s1", "AB"},
        {"ESC last", "AB\x1B", "AB"},
    };
    for (const Case& c : cases) EXPECT_EQ(printout_text(c.raw), c.text) << c.name;
}

}  // namespace
}  // namespace qx::platform
