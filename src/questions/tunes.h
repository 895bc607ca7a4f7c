// The four tunes. Each blocks until its last note has ended; with sound off
// it returns at once without a sound or a delay.
#pragma once

#include <span>

#include "platform/speaker.h"

namespace qx {

class GameState;

// The notes, for the tests and anything else that must know them.
std::span<const platform::Note> tune_win();
std::span<const platform::Note> tune_nice();
std::span<const platform::Note> tune_lose();
std::span<const platform::Note> tune_bonus();

void TONEWIN(GameState& g);    // a right answer, RNUM(100) above 50
void TONENICE(GameState& g);   // a right answer, RNUM(100) 1-50
void TONELOSE(GameState& g);   // a wrong answer, a drop-out request
void TONEBONUS(GameState& g);  // an Extra-Points question, the end of a game

}  // namespace qx
