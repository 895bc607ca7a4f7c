#include "platform/speaker.h"

#include <cerrno>
#include <ctime>

namespace qx::platform {

void SilentSpeaker::tone(double /*hertz*/, int ticks) {
    if (ticks <= 0) return;
    const std::int64_t ms = ticks_to_ms(ticks);
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

}  // namespace qx::platform
