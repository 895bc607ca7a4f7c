// The machine's speaker: square-wave notes through SDL2's audio output.
//
// The library is looked up only when the first note is due, so a game that
// never sounds a tune never loads it (sdl_api.h). Where the library, an
// audio device or a thread to feed it is missing the speaker keeps the
// notes' timing in silence, and the game plays as it would with sound.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/sound/square_wave.h"
#include "platform/speaker.h"

namespace qx::platform {

// Samples a second, mono, signed 16 bit: what the speaker asks the device for.
inline constexpr int kAudioRate = 48000;

// Only one may exist at a time: SDL's audio is one per process.
//
// Every SDL call is made on a thread of the speaker's own, because SDL may
// block without end (closing a device joins SDL's audio thread, which a sink
// that stopped reading holds in write(); a hung sound server holds opening).
// The game's thread only waits, and never longer than the tune and a little
// more. The device is opened for a tune and closed (off the game's thread)
// as soon as it has ended, unless held for a tune that follows. Only SDL's
// audio subsystem is ever started and stopped, never SDL as a whole, and
// SDL installs no signal handlers.
class SdlSpeaker : public Speaker {
  public:
    SdlSpeaker();
    ~SdlSpeaker() override;
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    void tone(double hertz, int ticks) override;
    // The whole tune goes to the device at once, so nothing falls between
    // its notes. Returns once the last note has left the loudspeaker, and
    // never before the notes' time, heard or not.
    void play(std::span<const Note> tune) override;
    void hold(bool keep_ready) override;

    // True when the last tune was not heard: no library, no device or no
    // thread for it (tried again at the next tune), or the device was given
    // up.
    bool silent() const;
    // True once the device stopped taking samples: it is given up for the
    // rest of the run, never closed (that would wait for SDL's stuck
    // thread), and the notes only keep their time.
    bool given_up() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx::platform
