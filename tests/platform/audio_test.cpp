#include "platform/audio.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace qx::platform {
namespace {

constexpr std::array<Note, 6> kTonewin = {
    {{523, 2}, {698, 2}, {880, 2}, {1046, 4}, {880, 2}, {1046, 8}}};
constexpr std::array<Note, 5> kTonenice = {
    {{130.8, 1}, {174.6, 2}, {196.0, 1}, {220.0, 2}, {261.7, 2}}};

// The frequency of a square wave from its sign changes over [from, to).
double zero_crossing_hz(const std::vector<std::int16_t>& s, std::int64_t from, std::int64_t to,
                        int rate) {
    int changes = 0;
    int last = 0;
    for (std::int64_t i = from; i < to; ++i) {
        const int sign =
            (s[static_cast<std::size_t>(i)] > 0) - (s[static_cast<std::size_t>(i)] < 0);
        if (sign == 0) continue;
        if (last != 0 && sign != last) ++changes;
        last = sign;
    }
    return changes / 2.0 / (static_cast<double>(to - from) / rate);
}

// Each note's frequency measured over its middle 80 %, where the tune
// starts at sample `origin`.
void expect_notes(const std::vector<std::int16_t>& s, std::int64_t origin,
                  std::span<const Note> tune, int rate) {
    std::int64_t ticks = 0;
    for (const Note& n : tune) {
        const std::int64_t from = origin + tick_sample(ticks, rate);
        ticks += n.ticks;
        const std::int64_t to = origin + tick_sample(ticks, rate);
        const std::int64_t trim = (to - from) / 10;
        const double hz = zero_crossing_hz(s, from + trim, to - trim, rate);
        EXPECT_NEAR(hz, n.hertz, n.hertz * 0.02) << "note " << n.hertz << " x " << n.ticks;
    }
}

// ---- The samples ----

TEST(SquareWave, LengthFollowsTheTicksWithoutDrift) {
    struct Case {
        std::vector<Note> tune;
        int rate;
        std::size_t samples;
    };
    const std::vector<Case> cases = {
        // 20 ticks at 48 kHz: 52747.25 samples. Rounding each note instead
        // (5275 + 5275 + 5275 + 10549 + 5275 + 21099) would give 52748.
        {{kTonewin.begin(), kTonewin.end()}, 48000, 52747},
        {{kTonenice.begin(), kTonenice.end()}, 44100, 19385},
        {{{440, 1}}, 48000, 2637},
        {{{440, 0}, {440, -3}}, 48000, 0},
        {{}, 48000, 0},
    };
    for (const Case& c : cases) {
        const auto s = square_wave(c.tune, c.rate);
        EXPECT_EQ(s.size(), c.samples) << c.tune.size() << " notes at " << c.rate;
    }
}

TEST(SquareWave, NotesSoundAtTheirFrequenciesEndToEnd) {
    for (const int rate : {44100, 48000}) {
        const auto s = square_wave(kTonewin, rate);
        expect_notes(s, 0, kTonewin, rate);
        // No silence between notes: apart from the faded ends every sample
        // is at full level.
        const std::size_t fade = static_cast<std::size_t>(rate / 1000);
        for (std::size_t i = fade; i + fade < s.size(); ++i)
            ASSERT_EQ(std::abs(s[i]), 8000) << "sample " << i << " at " << rate;
        EXPECT_EQ(s.front(), 0);
        EXPECT_LT(std::abs(s.back()), 8000 / 10);
    }
}

TEST(SquareWave, RestsAreSilentAndTheNextNoteSounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double rest : {0.0, -440.0, nan, 24000.0, 30000.0}) {
        const std::vector<Note> tune = {{440, 2}, {rest, 2}, {440, 2}};
        const auto s = square_wave(tune, 48000);
        const std::int64_t a = tick_sample(2, 48000), b = tick_sample(4, 48000);
        for (std::int64_t i = a; i < b; ++i)
            ASSERT_EQ(s[static_cast<std::size_t>(i)], 0) << "rest of " << rest << " Hz at " << i;
        EXPECT_NEAR(zero_crossing_hz(s, b, b + (b - a) * 9 / 10, 48000), 440, 440 * 0.02);
    }
}

// ---- The device, through SDL's drivers ----

bool sdl_present() {
    void* lib = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib) ::dlclose(lib);
    return lib != nullptr;
}

double seconds_of(std::span<const Note> tune) {
    int ticks = 0;
    for (const Note& n : tune) ticks += n.ticks;
    return ticks / kTicksPerSecond;
}

std::string temp_path(const char* name) {
    return (std::filesystem::path(testing::TempDir()) /
            (std::string(name) + "." + std::to_string(::getpid())))
        .string();
}

std::vector<std::int16_t> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

int thread_count() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Plays a tune and returns how long play() blocked, in seconds.
double timed_play(SdlSpeaker& speaker, std::span<const Note> tune) {
    const auto t0 = std::chrono::steady_clock::now();
    speaker.play(tune);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

class AudioDevice : public testing::Test {
  protected:
    void SetUp() override {
        if (!sdl_present())
            GTEST_SKIP() << "libSDL2-2.0.so.0 is not installed (make deps installs it)";
        file_ = temp_path("quorix-disk-audio");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        ::unsetenv("SDL_DISKAUDIODELAY");  // real-time pacing, as a sound card
    }
    void TearDown() override {
        if (!file_.empty()) std::filesystem::remove(file_);
    }
    std::string file_;
};

// The disk driver writes the very samples a sound card would get.
TEST_F(AudioDevice, PlaysTonewinThroughTheDiskDriver) {
    testing::internal::CaptureStderr();
    double blocked = 0;
    {
        SdlSpeaker speaker;
        blocked = timed_play(speaker, kTonewin);
        EXPECT_FALSE(speaker.silent());
    }  // closing the device ends the file
    // SDL warns about the disk driver in its log: none of it may reach the
    // terminal.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GE(blocked, seconds_of(kTonewin));

    const auto s = read_samples(file_);
    std::int64_t first = 0, last = static_cast<std::int64_t>(s.size()) - 1;
    while (first < last && s[static_cast<std::size_t>(first)] == 0) ++first;
    while (last > first && s[static_cast<std::size_t>(last)] == 0) --last;
    ASSERT_GT(last, first) << "nothing but silence in " << s.size() << " samples";

    // The fades leave one zero at each end of the tune.
    const double seconds = static_cast<double>(last - first + 3) / kAudioRate;
    EXPECT_NEAR(seconds, 20 / kTicksPerSecond, 0.002);
    for (std::int64_t i = first; i <= last; ++i)
        ASSERT_NE(s[static_cast<std::size_t>(i)], 0) << "a gap at sample " << i - first;
    expect_notes(s, first - 1, kTonewin, kAudioRate);
}

// After a tune the device rests, then closes: SDL's audio thread ends, so a
// player waiting between tunes costs no wake-ups. The next tune opens it again.
TEST_F(AudioDevice, ClosesBetweenTunesAndOpensAgain) {
    const int before = thread_count();
    SdlSpeaker speaker;
    timed_play(speaker, kTonenice);
    ASSERT_FALSE(speaker.silent());
    EXPECT_GT(thread_count(), before + 1) << "SDL's audio thread was never seen";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (thread_count() > before + 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(thread_count(), before + 1) << "only the speaker's own idle thread may be left";

    EXPECT_GE(timed_play(speaker, kTonenice), seconds_of(kTonenice));
    EXPECT_FALSE(speaker.silent());
}

// Without a device the game goes on in silence, keeping the tune's time, and
// neither SDL nor ALSA writes a word on the terminal.
TEST(AudioDeviceMissing, KeepsTimeSilently) {
    struct Case {
        const char* driver;
        const char* device;
    };
    for (const Case c : {Case{"alsa", "quorix_no_such_device"}, Case{"no_such_driver", ""}}) {
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        ::setenv("AUDIODEV", c.device, 1);
        testing::internal::CaptureStderr();
        double blocked = 0;
        bool silent = false;
        {
            SdlSpeaker speaker;
            blocked = timed_play(speaker, kTonenice);
            silent = speaker.silent();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.driver;
        EXPECT_TRUE(silent) << c.driver;
        EXPECT_GE(blocked, seconds_of(kTonenice)) << c.driver;
    }
    ::unsetenv("AUDIODEV");
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qx::platform
