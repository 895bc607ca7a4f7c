/*
 * Pins the numbers RNUM(g, 100) yields from the state in g.mem.ZS: three exact values from one
 * seed, then range and coverage over 20000 calls. Calls move ZS on, so each test sets it first.
 */
#include "questions/rnum.h"

#include <gtest/gtest.h>

#include <array>

#include "game/state.h"
#include "helpers.h"
#include "platform/headless.h"

namespace qx {
namespace {

class Rnum : public ::testing::Test {
  protected:
    Rnum() : io(testing::scratch_folder()), g(io.platform()) {}
    platform::Headless io;
    GameState g;
};

TEST_F(Rnum, KnownSequenceFromTheDefaultSeed) {
    g.mem.ZS = 0.987654321;
    EXPECT_EQ(RNUM(g, 100), 70);
    EXPECT_EQ(RNUM(g, 100), 29);
    EXPECT_EQ(RNUM(g, 100), 12);
}

// The draw relies on every question number coming up sooner or later.
TEST_F(Rnum, StaysWithinOneToNAndReachesEveryNumber) {
    g.mem.ZS = 0.987654321;
    // Indexed by the number itself; the ASSERTs on n end the test before a value outside 1 to 100
    // is counted.
    std::array<int, 102> seen{};
    for (int i = 0; i < 20000; ++i) {
        int n = RNUM(g, 100);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 100);
        ++seen[static_cast<std::size_t>(n)];
        ASSERT_GE(g.mem.ZS, 0.0);
        ASSERT_LT(g.mem.ZS, 1.0);
    }
    for (int n = 1; n <= 100; ++n) EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << n;
}

}  // namespace
}  // namespace qx
