// The speaker: a square-wave note of a frequency for a number of PC clock
// ticks (18.2 a second). tone() blocks until the note has ended, as the
// tunes expect.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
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

// The length of a whole tune; notes of no or negative ticks take no time.
std::chrono::microseconds tune_length(std::span<const Note> tune);

// How the backend tells a sounding tune that the game must end now (an
// ending signal): `wake_fd` turns readable when something happened, and
// `stop` says whether it means the end. The descriptor is only watched,
// never read: its bytes belong to the backend.
//
// A backend with more to do while a tune plays (a window with its events to
// serve) gives `wait`, which the speaker then sleeps in instead of poll():
// it waits until `deadline` at the most, and returns sooner when `ready_fd`
// (unless -1) turns readable or something happened that `stop` may answer.
// It may return early for any reason; the speaker looks again and waits on.
struct SpeakerInterrupt {
    int wake_fd = -1;
    std::function<bool()> stop;
    std::function<void(std::chrono::steady_clock::time_point deadline, int ready_fd)> wait = {};
};

class Speaker {
  public:
    virtual ~Speaker() = default;
    virtual void tone(double hertz, int ticks) = 0;
    // A whole tune, note after note with nothing between; returns when the
    // last has ended, or at once when the game must end.
    virtual void play(std::span<const Note> tune) {
        for (const Note& n : tune) {
            if (stopping()) return;
            tone(n.hertz, n.ticks);
        }
    }
    // While held, a device stays ready after a tune because another follows
    // soon (the two fanfares around the Extra-Points show); released, it is
    // let go as soon as it is idle. Backends without a device ignore it.
    virtual void hold(bool /*keep_ready*/) {}

    void set_interrupt(SpeakerInterrupt interrupt) { interrupt_ = std::move(interrupt); }

  protected:
    using TimePoint = std::chrono::steady_clock::time_point;
    enum class Waited { Elapsed, Ready, Stopped };
    // Sleeps until `deadline`, unless the game must end first (Stopped) or
    // `ready_fd`, when given, turns readable first (Ready). A signal never
    // makes the sleep start over.
    Waited wait_until(TimePoint deadline, int ready_fd = -1) const;
    bool stopping() const { return interrupt_.stop && interrupt_.stop(); }

  private:
    SpeakerInterrupt interrupt_;
};

// Keeps a speaker's device ready for the tunes played while it lives.
class SpeakerHold {
  public:
    explicit SpeakerHold(Speaker& speaker) : speaker_(speaker) { speaker_.hold(true); }
    ~SpeakerHold() { speaker_.hold(false); }
    SpeakerHold(const SpeakerHold&) = delete;
    SpeakerHold& operator=(const SpeakerHold&) = delete;

  private:
    Speaker& speaker_;
};

// Sounds nothing but keeps the notes' timing: the game plays the same
// whether or not the machine has audio.
class SilentSpeaker : public Speaker {
  public:
    void tone(double hertz, int ticks) override;
    void play(std::span<const Note> tune) override;
};

}  // namespace qx::platform
