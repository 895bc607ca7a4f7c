/*
 * Reads the calendar time, the bare second and the monotonic count from the system clocks, and
 * formats dates and times as fixed two-digit text.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

namespace qx::platform {

std::string TimeOfDay::date_text() const {
    char buf[16];
    // The remainders keep each number to two digits, so 2024 gives 24.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", month % 100, day % 100, year % 100);
    return buf;
}

std::string TimeOfDay::time_text() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour % 100, minute % 100, second % 100);
    return buf;
}

TimeOfDay SystemClock::now() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const std::time_t secs = tv.tv_sec;
    localtime_r(&secs, &tm);
    // struct tm counts years from 1900 and months from 0; 250000 microseconds give 25 hundredths.
    return TimeOfDay{tm.tm_year + 1900,
                     tm.tm_mon + 1,
                     tm.tm_mday,
                     tm.tm_hour,
                     tm.tm_min,
                     tm.tm_sec,
                     static_cast<int>(tv.tv_usec / 10000)};
}

int SystemClock::second_of_minute() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // The remainder keeps its sign, so -1 gives -1 and then 59.
    return static_cast<int>((ts.tv_sec % 60 + 60) % 60);  // a clock before 1970 too
}

std::int64_t SystemClock::monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace qx::platform
