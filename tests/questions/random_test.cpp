#include "questions/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "game/state.h"
#include "helpers.h"
#include "platform/headless/headless.h"

namespace qx {
namespace {

class RandomNumber : public ::testing::Test {
  protected:
    RandomNumber() : io(testing::scratch_folder()), g(io.platform()) {}
    platform::Headless io;
    GameState g;
};

TEST_F(RandomNumber, KnownSequenceFromTheDefaultSeed) {
    g.mem.random_state = 0.987654321;
    EXPECT_EQ(random_number(g.mem.random_state, 100), 70);
    EXPECT_EQ(random_number(g.mem.random_state, 100), 29);
    EXPECT_EQ(random_number(g.mem.random_state, 100), 12);
}

// The draw relies on every question number coming up sooner or later.
TEST_F(RandomNumber, StaysWithinOneToNAndReachesEveryNumber) {
    g.mem.random_state = 0.987654321;
    std::array<int, 102> seen{};
    for (int i = 0; i < 20000; ++i) {
        int n = random_number(g.mem.random_state, 100);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 100);
        ++seen[static_cast<std::size_t>(n)];
        ASSERT_GE(g.mem.random_state, 0.0);
        ASSERT_LT(g.mem.random_state, 1.0);
    }
    for (int n = 1; n <= 100; ++n) EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << n;
}

// The states the start-up replaces: from each of them the draws repeat within
// a few steps or stay on 1, so a topic's second draw could never be served.
TEST(RandomState, PoorStatesAreTheOnesThatRepeatQuickly) {
    const double poor[] = {0.0, 0.5, 0.25, 0.75, 0.125, 0.625, 0.375, 0.0625, 0x1p-21, 0x1p-30,
                           5e-324, 1e-310, 0x1p-1022, -0.0, -0.5, 1.0, 2.5, 0x1p-12 * 3,
                           // (k + 0.5) / 997: the first step lands on 0.5
                           600.5 / 997, 996.5 / 997, std::nan(""), INFINITY};
    for (double zs : poor) EXPECT_TRUE(poor_random_state(zs)) << zs;

    // Every state the clock seeds, the fallback and states saved by a run.
    std::vector<double> healthy = {kFallbackState, 0.1, 0.3, 0.999, 0x1p-19 + 0x1p-40};
    for (int s = 1; s < 60; ++s) {
        const double zs = s * 0.123456789;
        healthy.push_back(zs - std::floor(zs));
    }
    double z = kFallbackState;
    for (int i = 0; i < 50; ++i) {
        random_number(z, 100);
        healthy.push_back(z);
    }
    for (double zs : healthy) EXPECT_FALSE(poor_random_state(zs)) << zs;
}

// What "poor" stands for: from a poor state the draws repeat at once or keep
// naming the same number; from a healthy one a thousand draws never repeat a
// state and reach every number.
TEST(RandomState, PoorMeansTheSequenceRepeatsOrStalls) {
    auto behaviour = [](double zs) {
        std::set<double> states;
        std::set<int> numbers;
        for (int i = 0; i < 1000; ++i) {
            numbers.insert(random_number(zs, 100));
            states.insert(zs);
        }
        return std::pair{states.size(), numbers.size()};
    };
    for (double zs : {0.5, 0.125, 0.0625, 600.5 / 997}) {
        auto [states, numbers] = behaviour(zs);
        EXPECT_LE(states, 4u) << zs;
        EXPECT_LE(numbers, 4u) << zs;
    }
    double tiny = 5e-324;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(random_number(tiny, 100), 1) << "draw " << i;
    auto [states, numbers] = behaviour(kFallbackState);
    EXPECT_EQ(states, 1000u);
    EXPECT_EQ(numbers, 100u);
}

}  // namespace
}  // namespace qx
