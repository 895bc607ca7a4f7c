// A tune as samples: the speaker's square waves, for every backend that
// sounds one (SDL2's audio output, a browser's Web Audio).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/speaker.h"

namespace qx::platform {

// The sample at which `ticks` clock ticks from the start of a tune begin.
// Notes start at the rounded place of their start, never at the sum of the
// rounded lengths before them, so a long tune does not drift.
std::int64_t tick_sample(std::int64_t ticks, int rate);

// A tune as square-wave samples at `rate`: one stretch a note, end to end.
// A note of no ticks takes no samples; a note of zero hertz, or too high to
// be sampled at `rate`, is a rest of its length. Each square is the sum of
// its odd harmonics below half the rate, so nothing folds back into the
// audible range as an inharmonic buzz (a speaker cone has no such thing).
// The wave keeps its phase across notes (no click at a change of note) and
// fades in and out over a millisecond at the ends of the tune.
std::vector<std::int16_t> square_wave(std::span<const Note> tune, int rate);

}  // namespace qx::platform
