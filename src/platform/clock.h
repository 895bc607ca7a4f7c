// Time for the game: the time of day for the seed and the log's stamps, and a
// monotonic millisecond count for every elapsed time, so that a countdown
// does not break at midnight.
#pragma once

#include <cstdint>
#include <string>

namespace qx::platform {

struct TimeOfDay {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;

    double seconds_since_midnight() const {
        return hour * 3600.0 + minute * 60.0 + second + hundredths / 100.0;
    }
    std::string date_text() const;  // MM/DD/YY
    std::string time_text() const;  // HH:MM:SS, 24-hour
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeOfDay now() = 0;
    virtual std::int64_t monotonic_ms() = 0;
    // The seconds of the minute (0-59) alone, for the start-up seed.
    virtual int second_of_minute() { return now().second; }
};

// The machine's clocks.
class SystemClock : public Clock {
  public:
    TimeOfDay now() override;
    std::int64_t monotonic_ms() override;
    // Without the time zone: every zone in use is a whole number of minutes
    // off UTC, so the seconds agree, and loading the zone file cost every
    // start a file read and a walk through the C library's zone code.
    int second_of_minute() override;
};

}  // namespace qx::platform
