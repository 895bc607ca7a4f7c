/*
 * Plays a game against scripted keys and a virtual clock: a keyboard read hands out the front
 * entry or moves the clock on, and the time of day is worked out from that clock.
 */
#include "platform/headless/headless.h"

#include <filesystem>

namespace qx::platform {

TimeOfDay VirtualClock::now() {
    TimeOfDay t = start_;
    // Adding 0.5 rounds the start to the nearest hundredth; 12:00:00 plus 2345 ms gives 4320000 +
    // 234, which is 12:00:02.34.
    const std::int64_t total_cs =
        static_cast<std::int64_t>(start_.seconds_since_midnight() * 100.0 + 0.5) + ms_ / 10;
    const std::int64_t day_cs = 24 * 3600 * 100;
    const std::int64_t cs = total_cs % day_cs;
    t.hour = static_cast<int>(cs / 360000);
    t.minute = static_cast<int>(cs / 6000 % 60);
    t.second = static_cast<int>(cs / 100 % 60);
    t.hundredths = static_cast<int>(cs % 100);
    t.day += static_cast<int>(total_cs / day_cs);  // tests never run past a month's end
    return t;
}

std::optional<int> ScriptedInput::next_key(std::optional<std::int64_t> deadline_ms) {
    if (on_read) on_read();
    const std::int64_t now = clock_.monotonic_ms();
    if (!script_.empty()) {
        const Entry e = script_.front();
        if (e.at < 0 || e.at <= now) {
            script_.pop_front();
            return e.key;
        }
        if (!deadline_ms || e.at <= *deadline_ms) {
            clock_.advance_to(e.at);
            script_.pop_front();
            return e.key;
        }
    } else if (!deadline_ms) {
        throw ScriptExhausted();
    }
    // A deadline is certain here, as reads without one have returned or thrown. One already
    // reached still costs a step, so a polling loop gets to later keys.
    if (*deadline_ms > now)
        clock_.advance_to(*deadline_ms);
    else
        clock_.advance(kPollStepMs);
    return std::nullopt;
}

void ScriptedInput::drain() {
    const std::int64_t now = clock_.monotonic_ms();
    // Stops at the first untimed or future entry, so due keys behind it stay.
    while (!script_.empty() && script_.front().at >= 0 && script_.front().at <= now)
        script_.pop_front();
}

Headless::Headless(std::string folder, bool colour_display)
    : files(folder), colour(colour_display) {
    std::filesystem::create_directories(folder);
    // The callback keeps this object's address, so the object must not move.
    screen.set_presenter([this] { ++shows; });
}

std::string Headless::text_at(int r, int c, int length) const {
    return screen.row_text(r).substr(static_cast<std::size_t>(c), static_cast<std::size_t>(length));
}

}  // namespace qx::platform
