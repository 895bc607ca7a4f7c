// The speaker: a square-wave note of a frequency for a number of PC clock
// ticks (18.2 a second). tone() blocks until the note has ended, as the
// tunes expect.
#pragma once

#include <cstdint>
#include <vector>

namespace qx::platform {

inline constexpr double kTicksPerSecond = 18.2;

// The length of `ticks` clock ticks in milliseconds.
inline std::int64_t ticks_to_ms(int ticks) {
    return static_cast<std::int64_t>(ticks * 1000.0 / kTicksPerSecond + 0.5);
}

class Speaker {
  public:
    virtual ~Speaker() = default;
    virtual void tone(double hertz, int ticks) = 0;
};

// Sounds nothing but keeps the notes' timing: the game plays the same
// whether or not the machine has audio.
class SilentSpeaker : public Speaker {
  public:
    void tone(double hertz, int ticks) override;
};

struct Note {
    double hertz;
    int ticks;
    bool operator==(const Note&) const = default;
};

}  // namespace qx::platform
