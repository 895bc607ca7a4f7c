#include "platform/signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace qx::platform {
namespace {

// A signal whose handler waits for the first screen is held meanwhile, and
// ends the program once the handler is there. In a child of its own, as the
// handlers are the process's.
class HeldSignal : public ::testing::TestWithParam<int> {};

TEST_P(HeldSignal, IsHeldUntilTheRestIsInstalledThenEndsTheProgram) {
    const int sig = GetParam();
    EXPECT_EXIT(
        {
            signals::install();
            ::raise(sig);
            if (signals::ending_signal() != 0) ::_exit(1);  // taken before its handler was there
            signals::install_rest();
            ::_exit(signals::ending_signal() == sig ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, HeldSignal,
                         ::testing::Values(SIGUSR1, SIGALRM, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX),
                         [](const auto& p) { return "signal_" + std::to_string(p.param); });

TEST(Signals, ThoseOfTheTerminalAreTakenAtOnce) {
    EXPECT_EXIT(
        {
            signals::install();
            ::raise(SIGTERM);
            ::_exit(signals::ending_signal() == SIGTERM ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qx::platform
