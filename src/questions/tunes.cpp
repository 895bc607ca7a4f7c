/*
 * Holds four fixed tunes and plays them through one shared routine, which returns early while
 * sound is off and otherwise brings the screen up to date before it hands the notes to the
 * speaker. The same constant arrays are also given out as read-only spans.
 */
#include "questions/tunes.h"

#include <array>

#include "support/failure.h"

namespace qx {
namespace {

using platform::Note;

constexpr std::array<Note, 6> kWin{{{523, 2}, {698, 2}, {880, 2}, {1046, 4}, {880, 2}, {1046, 8}}};
constexpr std::array<Note, 5> kNice{{{130.8, 1}, {174.6, 2}, {196.0, 1}, {220.0, 2}, {261.7, 2}}};
constexpr std::array<Note, 4> kLose{{{130.8, 6}, {146.8, 2}, {155.6, 4}, {130.8, 4}}};
constexpr std::array<Note, 5> kBonus{{{261.7, 2}, {349.2, 2}, {440.0, 1}, {349.2, 1}, {261.7, 2}}};

void play(platform::Platform& io, bool sound_on, const char* name, std::span<const Note> tune) {
    ProcScope scope(name);
    if (!sound_on) return;
    // What the tune accompanies must be on the screen while it plays.
    io.screen.show();
    io.speaker.play(tune);
}

}  // namespace

// This span, like the three below, views an array of static storage, so a caller may keep it for
// the whole run without copying the notes.
std::span<const Note> tune_win() {
    return kWin;
}
std::span<const Note> tune_nice() {
    return kNice;
}
std::span<const Note> tune_lose() {
    return kLose;
}
std::span<const Note> tune_bonus() {
    return kBonus;
}

void play_win_tune(platform::Platform& io, bool sound_on) {
    play(io, sound_on, "TONEWIN", kWin);
}
void play_nice_tune(platform::Platform& io, bool sound_on) {
    play(io, sound_on, "TONENICE", kNice);
}
void play_lose_tune(platform::Platform& io, bool sound_on) {
    play(io, sound_on, "TONELOSE", kLose);
}
void play_bonus_tune(platform::Platform& io, bool sound_on) {
    play(io, sound_on, "TONEBONUS", kBonus);
}

}  // namespace qx
