/*
 * Turns a tune into a length of time and sleeps it out against the steady clock. The wait loop
 * checks the stop flag, then the deadline, and only then sleeps, either in the backend's own wait
 * or in poll() on up to two descriptors. Because the deadline is absolute, an early wake just goes
 * round again with the time left recomputed. The silent speaker sets one deadline for a whole
 * tune, and a single note goes the same way as a tune of one.
 */
#include "platform/speaker.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "platform/rounding.h"

namespace qx::platform {

std::chrono::microseconds tune_length(std::span<const Note> tune) {
    std::int64_t ticks = 0;
    for (const Note& n : tune) ticks += std::max(0, n.ticks);
    // Rounded once, after the sum: ten notes of one tick give 549451 microseconds, where ten
    // rounded lengths of 54945 would lose one.
    return std::chrono::microseconds(
        round_half_away(static_cast<double>(ticks) * 1e6 / kTicksPerSecond));
}

Speaker::Waited Speaker::wait_until(TimePoint deadline, int ready_fd) const {
    // A wake that was not the end (a resize) leaves the descriptor readable
    // until the backend reads it: from then on the flag is looked at now and
    // then instead, and a signal still cuts the sleep short.
    constexpr int kRecheckMs = 50;
    bool watch_wake = interrupt_.wake_fd >= 0;
    for (;;) {
        if (stopping()) return Waited::Stopped;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return Waited::Elapsed;
        if (interrupt_.wait) {
            pollfd ready{ready_fd, POLLIN, 0};
            // The backend's wait returns no reason, so each pass looks at the descriptor itself,
            // without blocking.
            if (ready_fd >= 0 && ::poll(&ready, 1, 0) > 0 && ready.revents) return Waited::Ready;
            interrupt_.wait(deadline, ready_fd);
            continue;
        }
        // Rounded up, since a last 0.4 ms cut to 0 would make poll() spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        int timeout = static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
        if (!watch_wake && interrupt_.stop) timeout = std::min(timeout, kRecheckMs);

        pollfd fds[2];
        nfds_t count = 0;
        int ready_at = -1, wake_at = -1;
        if (ready_fd >= 0) {
            ready_at = static_cast<int>(count);
            fds[count++] = {ready_fd, POLLIN, 0};
        }
        if (watch_wake) {
            wake_at = static_cast<int>(count);
            fds[count++] = {interrupt_.wake_fd, POLLIN, 0};
        }
        const int n = ::poll(count ? fds : nullptr, count, timeout);
        if (n < 0 && errno != EINTR) {
            // Nothing left to watch but the time.
            watch_wake = false;
            // With both descriptors given up, poll() is a plain sleep and Ready can no longer be
            // returned.
            ready_fd = -1;
            continue;
        }
        if (n <= 0) continue;
        if (ready_at >= 0 && fds[ready_at].revents) return Waited::Ready;
        if (wake_at >= 0 && fds[wake_at].revents) {
            if (stopping()) return Waited::Stopped;
            watch_wake = false;
        }
    }
}

void SilentSpeaker::tone(double hertz, int ticks) {
    const Note note{hertz, ticks};
    play(std::span<const Note>(&note, 1));
}

void SilentSpeaker::play(std::span<const Note> tune) {
    wait_until(std::chrono::steady_clock::now() + tune_length(tune));
}

}  // namespace qx::platform
