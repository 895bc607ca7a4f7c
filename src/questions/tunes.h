// The four tunes. Each blocks until its last note has ended; with sound off
// it returns at once without a sound or a delay.
#pragma once

#include <span>

#include "platform/platform.h"
#include "platform/speaker.h"

namespace qx {

// The notes, for the tests and anything else that must know them.
std::span<const platform::Note> tune_win();
std::span<const platform::Note> tune_nice();
std::span<const platform::Note> tune_lose();
std::span<const platform::Note> tune_bonus();

// Each shows the screen first, which the tune accompanies; `sound_on` is the
// saved switch.
void play_win_tune(platform::Platform& io,
                   bool sound_on);  // a right answer, random_number(100) above 50
void play_nice_tune(platform::Platform& io,
                    bool sound_on);  // a right answer, random_number(100) 1-50
void play_lose_tune(platform::Platform& io, bool sound_on);  // a wrong answer, a drop-out request
void play_bonus_tune(platform::Platform& io,
                     bool sound_on);  // an Extra-Points question, the end of a game

}  // namespace qx
