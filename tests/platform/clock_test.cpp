#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qx::platform {
namespace {

// Sets TZ for one test and puts the caller's back.
class ZoneGuard {
  public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::optional<std::string> old_;
};

// The start-up seed skips the time zone: in zones a whole number of minutes
// (and half and quarter hours) off UTC it must still be the local clock's
// seconds.
TEST(SystemClock, SecondOfMinuteIsTheLocalSecondInEveryWholeMinuteZone) {
    for (const char* zone : {"UTC0", "IST-5:30", "NST+3:30", "NPT-5:45", "LINT-14", "BIT+12"}) {
        SCOPED_TRACE(zone);
        ZoneGuard guard(zone);
        SystemClock clock;
        // Read between two readings of the local clock that agree, so that
        // the second cannot have turned over in between.
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int before = clock.now().second;
            const int second = clock.second_of_minute();
            if (clock.now().second != before) continue;
            EXPECT_EQ(second, before);
            break;
        }
    }
}

}  // namespace
}  // namespace qx::platform
