// What the speaker costs the process: memory and threads before the first
// note and after tunes; how long a tune blocks; how often the process wakes
// in the seconds after a tune, between the two fanfares of the Extra-Points
// show (the device held ready) and once all is quiet; how long SDL's audio
// thread outlives a tune. Plays through whatever SDL picks (SDL_AUDIODRIVER
// chooses the driver).
//
//   build/quorix_speaker_cost
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sound/audio.h"

namespace {

using qx::platform::Note;
using Clock = std::chrono::steady_clock;

constexpr std::array<Note, 6> kTonewin = {
    {{523, 2}, {698, 2}, {880, 2}, {1046, 4}, {880, 2}, {1046, 8}}};
constexpr std::array<Note, 5> kTonebonus = {
    {{261.7, 2}, {349.2, 2}, {440.0, 1}, {349.2, 1}, {261.7, 2}}};
constexpr double kTonewinSeconds = 20 / qx::platform::kTicksPerSecond;
// The animation between the two fanfares: 48 frames, 0.03 s apart.
constexpr auto kShow = std::chrono::milliseconds(1440);

long status_field(const char* name) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = -1;
    while (in >> key) {
        if (key == name) {
            in >> value;
            return value;
        }
        in.ignore(1 << 16, '\n');
    }
    return -1;
}

bool sdl_mapped() {
    std::ifstream in("/proc/self/maps");
    std::string line;
    while (std::getline(in, line))
        if (line.find("libSDL2") != std::string::npos) return true;
    return false;
}

// SDL names its audio threads SDLAudioP1, SDLAudioP2 ...
bool sdl_audio_thread() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        std::getline(in, name);
        if (name.rfind("SDLAudio", 0) == 0) return true;
    }
    return false;
}

// Context switches of the whole process, threads that have ended included:
// each is a wake-up.
long switches() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

void report(const char* when) {
    std::printf("%-34s RSS %6ld kB  threads %ld  libSDL2 %s\n", when, status_field("VmRSS:"),
                status_field("Threads:"), sdl_mapped() ? "mapped" : "not mapped");
}

double wakeups_per_second(Clock::duration span) {
    const long before = switches();
    std::this_thread::sleep_for(span);
    // Our own sleep is one switch.
    return static_cast<double>(switches() - before - 1) /
           std::chrono::duration<double>(span).count();
}

double play(qx::platform::SdlSpeaker& speaker, std::span<const Note> tune) {
    const auto t0 = Clock::now();
    speaker.play(tune);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Seconds until SDL's audio thread has ended, up to `limit`.
double audio_thread_gone(double limit) {
    const auto t0 = Clock::now();
    const auto until = t0 + std::chrono::duration<double>(limit);
    while (sdl_audio_thread() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    report("before any note");
    {
        qx::platform::SdlSpeaker speaker;
        const double first = play(speaker, kTonewin);
        std::printf("first TONEWIN blocked %.3f s (the notes last %.4f s)%s\n", first,
                    kTonewinSeconds, speaker.silent() ? ", silent: no device" : "");
        report("after the tune");
        std::printf("wake-ups in the 2 s after a tune: %.1f a second\n",
                    wakeups_per_second(std::chrono::seconds(2)));
        std::printf("SDL's audio thread ended %.2f s after that (limit 10 s)\n",
                    audio_thread_gone(10));
        report("quiet again");
        std::printf("wake-ups once quiet: %.1f a second\n",
                    wakeups_per_second(std::chrono::seconds(3)));

        const double again = play(speaker, kTonewin);
        std::printf("TONEWIN after a quiet spell blocked %.3f s\n", again);
        const double soon = play(speaker, kTonewin);
        std::printf("TONEWIN right after another blocked %.3f s\n", soon);
        audio_thread_gone(10);

        double fanfare[2] = {0, 0};
        double during = 0;
        {
            const qx::platform::SpeakerHold hold(speaker);
            fanfare[0] = play(speaker, kTonebonus);
            during = wakeups_per_second(kShow);
            fanfare[1] = play(speaker, kTonebonus);
        }
        std::printf(
            "Extra-Points show: fanfares blocked %.3f s and %.3f s (the notes last %.4f s), "
            "%.1f wake-ups a second between them\n",
            fanfare[0], fanfare[1], 8 / qx::platform::kTicksPerSecond, during);
        std::printf("SDL's audio thread ended %.2f s after the show\n", audio_thread_gone(10));
        report("after the tunes");
    }
    report("speaker gone");
    return 0;
}
