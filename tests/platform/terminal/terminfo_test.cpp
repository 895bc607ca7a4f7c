/*
 * Checks that terminal control strings lose their $<...> padding marks wherever these stand, and
 * that round_half_away agrees with std::llround.
 */
#include "platform/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/rounding.h"

namespace qx::platform {
namespace {

TEST(Terminfo, PaddingIsLeftOutOfControlStrings) {
    struct Case {
        const char* cap;
        const char* sent;
    };
    const Case cases[] = {
        {"\x1b[?5h$<200/>\x1b[?5l", "\x1b[?5h\x1b[?5l"},
        {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
        {"$<2*>\x1b[K", "\x1b[K"},
        {"cost $5 $<", "cost $5 $<"},  // no closing bracket: not padding
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(without_padding(c.cap), c.sent) << c.cap;
    EXPECT_EQ(without_padding(nullptr), "");
}

TEST(Rounding, HalvesGoAwayFromZeroAsTheMathsLibraryRounds) {
    // 0.49999999999999994 lies just below one half and 4503599627370497.0 is 2^52 + 1: for both,
    // adding 0.5 and flooring gives a result one too high.
    for (const double v : {0.0, 0.4, 0.5, 0.49999999999999994, 1.5, 2.5, 2.4999, -0.5, -1.5, -2.6,
                           1e15 + 0.5, 4503599627370497.0, -4503599627370497.0, 30000.5, 3.0})
        EXPECT_EQ(round_half_away(v), std::llround(v)) << v;
}

}  // namespace
}  // namespace qx::platform
