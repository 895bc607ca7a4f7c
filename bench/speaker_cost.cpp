// What the speaker costs the process: memory and threads before the first
// note, after a tune and once the device has rested; how long a tune blocks;
// how often the process wakes while the device rests and after it closed.
// Plays through whatever SDL picks (SDL_AUDIODRIVER chooses the driver).
//
//   build/quorix_speaker_cost
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/audio.h"

namespace {

using qx::platform::Note;
using Clock = std::chrono::steady_clock;

constexpr std::array<Note, 6> kTonewin = {
    {{523, 2}, {698, 2}, {880, 2}, {1046, 4}, {880, 2}, {1046, 8}}};
constexpr double kTonewinSeconds = 20 / qx::platform::kTicksPerSecond;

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

// Context switches of every thread of the process: each is a wake-up.
long switches() {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "status");
        std::string key;
        while (in >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                long v = 0;
                in >> v;
                total += v;
            }
        }
    }
    return total;
}

int threads() {
    return static_cast<int>(status_field("Threads:"));
}

void report(const char* when) {
    std::printf("%-28s RSS %6ld kB  threads %d  libSDL2 %s\n", when, status_field("VmRSS:"),
                threads(), sdl_mapped() ? "mapped" : "not mapped");
}

double wakeups_per_second(double seconds) {
    const long before = switches();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Our own sleep is one switch.
    return static_cast<double>(switches() - before - 1) / seconds;
}

double play(qx::platform::SdlSpeaker& speaker) {
    const auto t0 = Clock::now();
    speaker.play(kTonewin);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    const int base_threads = threads();
    report("before any note");
    {
        qx::platform::SdlSpeaker speaker;
        const double first = play(speaker);
        std::printf("first TONEWIN blocked %.3f s (the notes last %.4f s)%s\n", first,
                    kTonewinSeconds, speaker.silent() ? ", silent: no device" : "");
        report("after the tune");
        std::printf("wake-ups while the device rests: %.1f a second\n", wakeups_per_second(1.0));

        const auto t0 = Clock::now();
        while (threads() > base_threads + 1 && Clock::now() - t0 < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::printf("device closed %.2f s after the tune ended\n",
                    std::chrono::duration<double>(Clock::now() - t0).count() + 1.0);
        report("after the rest");
        std::printf("wake-ups after closing: %.1f a second\n", wakeups_per_second(3.0));

        const double again = play(speaker);
        std::printf("TONEWIN after the device closed blocked %.3f s\n", again);
        const double soon = play(speaker);
        std::printf("TONEWIN right after another blocked %.3f s\n", soon);
        report("after three tunes");
    }
    report("speaker gone");
    return 0;
}
