// The speaker: a square-wave note of a frequency for a number of PC clock
// ticks (18.2 a second). tone() blocks until the note has ended, as the
// tunes expect.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qx::platform {

inline constexpr double kTicksPerSecond = 18.2;

// The length of `ticks` clock ticks in milliseconds.
inline std::int64_t ticks_to_ms(int ticks) {
    return static_cast<std::int64_t>(ticks * 1000.0 / kTicksPerSecond + 0.5);
}

struct Note {
    double hertz;
    int ticks;
    bool operator==(const Note&) const = default;
};

class Speaker {
  public:
    virtual ~Speaker() = default;
    virtual void tone(double hertz, int ticks) = 0;
    // A whole tune, note after note with nothing between; returns when the
    // last has ended. A backend with a device may keep it open for the tune
    // and let it rest afterwards.
    virtual void play(std::span<const Note> tune) {
        for (const Note& n : tune) tone(n.hertz, n.ticks);
    }
};

// Sounds nothing but keeps the notes' timing: the game plays the same
// whether or not the machine has audio.
class SilentSpeaker : public Speaker {
  public:
    void tone(double hertz, int ticks) override;
};

}  // namespace qx::platform
