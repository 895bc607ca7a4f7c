#include "platform/sound/audio.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "questions/tunes.h"

namespace qx::platform {
namespace {

const std::span<const Note> kTonewin = tune_win();
const std::span<const Note> kTonenice = tune_nice();
const std::span<const Note> kTonelose = tune_lose();
const std::span<const Note> kTonebonus = tune_bonus();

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

// Where the wave changes sign, in samples, between neighbours by their values.
std::vector<double> crossings(const std::vector<std::int16_t>& s, std::int64_t from,
                              std::int64_t to) {
    std::vector<double> at;
    for (std::int64_t i = from; i + 1 < to; ++i) {
        const double a = s[static_cast<std::size_t>(i)], b = s[static_cast<std::size_t>(i + 1)];
        if ((a < 0 && b >= 0) || (a > 0 && b <= 0))
            at.push_back(static_cast<double>(i) + a / (a - b));
    }
    return at;
}

TEST(SquareWave, NotesSoundAtTheirFrequenciesEndToEnd) {
    for (const int rate : {44100, 48000}) {
        const auto s = square_wave(kTonewin, rate);
        expect_notes(s, 0, kTonewin, rate);
        // No silence between notes and no clipping: past the faded ends
        // every millisecond reaches the square's level, and the ripple of
        // its edges stays within a fifth above it.
        const std::size_t ms = static_cast<std::size_t>(rate / 1000);
        for (std::size_t i = ms; i + 2 * ms < s.size(); i += ms) {
            const auto [lo, hi] =
                std::minmax_element(s.begin() + static_cast<std::ptrdiff_t>(i),
                                    s.begin() + static_cast<std::ptrdiff_t>(i + ms));
            ASSERT_GE(std::max(-*lo, static_cast<int>(*hi)), 7600)
                << "sample " << i << " at " << rate;
        }
        const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
        EXPECT_LE(std::max(-*lo, static_cast<int>(*hi)), 9600) << rate;
        EXPECT_EQ(s.front(), 0);
        EXPECT_LT(std::abs(s.back()), 8000 / 10);

        // The phase runs on across a change of note: every half period
        // around it lies between the two notes' half periods, where a wave
        // started afresh would leave one cut short or drawn out.
        std::int64_t ticks = 0;
        for (std::size_t n = 0; n + 1 < kTonewin.size(); ++n) {
            ticks += kTonewin[n].ticks;
            const std::int64_t change = tick_sample(ticks, rate);
            const auto c = crossings(s, change - 200, change + 200);
            const double h1 = rate / kTonewin[n].hertz / 2, h2 = rate / kTonewin[n + 1].hertz / 2;
            for (std::size_t i = 1; i < c.size(); ++i) {
                EXPECT_GE(c[i] - c[i - 1], std::min(h1, h2) - 1)
                    << "change " << n << " at " << rate;
                EXPECT_LE(c[i] - c[i - 1], std::max(h1, h2) + 1)
                    << "change " << n << " at " << rate;
            }
        }
    }
}

// ---- Its spectrum ----

// Off-harmonic energy, as a measuring tool sees it: a Hann window over the
// span, the fundamental refined to 0.05 Hz near `hertz`, the energy within
// 15 Hz of its odd harmonics against all the rest, in dB.

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::acos(-1.0) / static_cast<double>(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> z(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * z;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                z *= w;
            }
        }
    }
}

double off_harmonic_db(const std::vector<std::int16_t>& s, std::int64_t from, std::int64_t to,
                       double hertz, int rate) {
    const std::size_t length = static_cast<std::size_t>(to - from);
    std::size_t n = 1;
    while (n < 2 * length) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < length; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2 * std::acos(-1.0) * static_cast<double>(i) / (length - 1));
        a[i] = hann * s[static_cast<std::size_t>(from) + i];
    }
    fft(a);
    const double bin = static_cast<double>(rate) / static_cast<double>(n);
    std::vector<double> power(n / 2 + 1);
    double total = 0;
    for (std::size_t i = 0; i < power.size(); ++i) total += power[i] = std::norm(a[i]);
    auto harmonic = [&](double f0) {
        double e = 0;
        for (double h = f0; h - 15 < rate / 2.0; h += 2 * f0) {
            const auto lo = static_cast<std::size_t>(std::max(0.0, std::ceil((h - 15) / bin)));
            const auto hi = std::min(power.size() - 1, static_cast<std::size_t>((h + 15) / bin));
            for (std::size_t i = lo; i <= hi; ++i) e += power[i];
        }
        return e;
    };
    double most = 0;
    for (double f0 = hertz - 2; f0 <= hertz + 2; f0 += 0.05) most = std::max(most, harmonic(f0));
    return 10 * std::log10((total - most) / most);
}

// Nothing folds back from above half the rate, at any note of the tunes:
// a high and a low note measured where they sound in their tunes, then each
// of the tunes' pitches on its own.
TEST(SquareWave, IsBandLimitedAtEveryNote) {
    constexpr int kRate = kAudioRate;
    struct InTune {
        std::span<const Note> tune;
        std::size_t note;
    };
    for (const InTune c : {InTune{kTonewin, 5}, InTune{kTonelose, 0}}) {
        const auto s = square_wave(c.tune, kRate);
        int before = 0;
        for (std::size_t i = 0; i < c.note; ++i) before += c.tune[i].ticks;
        const std::int64_t from = tick_sample(before, kRate);
        const std::int64_t to = tick_sample(before + c.tune[c.note].ticks, kRate);
        const std::int64_t trim = (to - from) / 10;
        const double hz = c.tune[c.note].hertz;
        EXPECT_LT(off_harmonic_db(s, from + trim, to - trim, hz, kRate), -35) << hz << " Hz";
    }
    for (const auto tune : {kTonewin, kTonenice, kTonelose, kTonebonus}) {
        for (const Note& n : tune) {
            const std::vector<Note> alone = {{n.hertz, 8}};
            const auto s = square_wave(alone, kRate);
            const auto len = static_cast<std::int64_t>(s.size());
            EXPECT_LT(off_harmonic_db(s, len / 10, len - len / 10, n.hertz, kRate), -35)
                << n.hertz << " Hz";
        }
    }

    // The measure itself tells: a square of plain +-level samples folds back.
    std::vector<std::int16_t> naive(21000);
    for (std::size_t i = 0; i < naive.size(); ++i)
        naive[i] = std::fmod(static_cast<double>(i) * 1046 / kRate, 1.0) < 0.5 ? 8000 : -8000;
    EXPECT_GT(off_harmonic_db(naive, 0, 21000, 1046, kRate), -25);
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
    // A band-limited edge may pass through zero on a sample, never stay there.
    for (std::int64_t i = first; i < last; ++i)
        ASSERT_FALSE(s[static_cast<std::size_t>(i)] == 0 && s[static_cast<std::size_t>(i + 1)] == 0)
            << "a gap at sample " << i - first;
    expect_notes(s, first - 1, kTonewin, kAudioRate);
    // The long last C6, band-limited as it left for the loudspeaker.
    const std::int64_t c6 = first - 1 + tick_sample(12, kAudioRate);
    const std::int64_t end = first - 1 + tick_sample(20, kAudioRate);
    EXPECT_LT(off_harmonic_db(s, c6 + (end - c6) / 10, end - (end - c6) / 10, 1046, kAudioRate),
              -35);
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

// True once SDL's audio thread has ended, looked for up to `limit` seconds.
bool audio_thread_ends_within(double limit) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (sdl_audio_thread()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A device left open wakes SDL's thread for every buffer of silence: it is
// closed as soon as a tune ends, unless held for the next one, and opened
// again for the next tune.
TEST_F(AudioDevice, LetsTheDeviceGoWhenATuneEnds) {
    SdlSpeaker speaker;
    timed_play(speaker, kTonenice);
    ASSERT_FALSE(speaker.silent());
    EXPECT_TRUE(audio_thread_ends_within(1)) << "the device stayed open after the tune";

    {
        const SpeakerHold hold(speaker);
        EXPECT_GE(timed_play(speaker, kTonebonus), seconds_of(kTonebonus));
        EXPECT_FALSE(speaker.silent());
        // The show between the fanfares.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_TRUE(sdl_audio_thread()) << "the held device was closed";
        EXPECT_GE(timed_play(speaker, kTonebonus), seconds_of(kTonebonus));
        EXPECT_FALSE(speaker.silent());
    }
    EXPECT_TRUE(audio_thread_ends_within(1)) << "the device stayed open after the hold";
}

// A failed open makes only that tune silent: the next one tries again.
TEST_F(AudioDevice, TriesAgainAfterAFailedOpen) {
    struct Case {
        const char* what;
        const char* driver;
        std::string file;
    };
    const std::string nowhere = temp_path("quorix-no-such-folder") + "/out.raw";
    for (const Case& c : {Case{"no such driver", "no_such_driver", file_},
                          Case{"a file that cannot be made", "disk", nowhere}}) {
        SdlSpeaker speaker;
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        ::setenv("SDL_DISKAUDIOFILE", c.file.c_str(), 1);
        EXPECT_GE(timed_play(speaker, kTonenice), seconds_of(kTonenice)) << c.what;
        EXPECT_TRUE(speaker.silent()) << c.what;

        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        timed_play(speaker, kTonenice);
        EXPECT_FALSE(speaker.silent()) << c.what;
        EXPECT_TRUE(audio_thread_ends_within(1));
        const auto samples = read_samples(file_);
        EXPECT_GT(std::count_if(samples.begin(), samples.end(), [](auto v) { return v != 0; }),
                  kAudioRate / 4)
            << c.what;
    }
}

// Ctrl-C during a tune ends it at once; a wake that is not the end (a
// resize) does not, nor does it blind the tune to the next signal.
struct Interrupter {
    explicit Interrupter(int stop_after_ms = 300) : stop_ms(stop_after_ms) {
        if (::pipe(fds) != 0) fds[0] = fds[1] = -1;
    }
    ~Interrupter() {
        if (thread.joinable()) thread.join();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void arm(Speaker& speaker) {
        speaker.set_interrupt({fds[0], [this] { return stop.load(); }});
        thread = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            [[maybe_unused]] ssize_t n = ::write(fds[1], "w", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(stop_ms - 100));
            stop = true;
            n = ::write(fds[1], "s", 1);
        });
    }
    // How long `speaker` played play_win_tune, the signal coming `stop_ms` in.
    double play(Speaker& speaker) {
        const auto t0 = std::chrono::steady_clock::now();
        arm(speaker);
        speaker.play(kTonewin);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const int stop_ms;
    int fds[2];
    std::atomic<bool> stop{false};
    std::thread thread;
};

// A sink that stops taking samples (a FIFO nobody reads, a hung sound
// server) holds SDL's thread in write() for good. The tune still ends soon
// after its time, the next is silent and keeps its time, and the program can
// still end: nothing waits for SDL's stuck thread. Run in a process of its
// own, which it leaves wedged.
TEST_F(AudioDevice, GivesUpASinkThatStopsReading) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string fifo = temp_path("quorix-stalled-sink");
    // The sink takes a little, then nothing, and never closes its end.
    auto stall = [&] {
        ::alarm(20);  // a hang anywhere ends the child, and the test fails
        ::setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
        std::thread([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            char buf[8192];
            for (std::size_t got = 0; fd >= 0 && got < sizeof buf;) {
                const ssize_t n = ::read(fd, buf, sizeof buf - got);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
            for (;;) ::pause();
        }).detach();
    };
    std::string faults;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) faults += what + "\n";
    };
    auto end = [&](std::chrono::steady_clock::time_point t0, double limit) {
        const double all =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        check(all < limit, "letting the speaker go took until " + std::to_string(all) + " s");
        std::filesystem::remove(fifo);  // this process's own, open ends and all
        std::fputs(faults.c_str(), stderr);
        std::exit(faults.empty() ? 0 : 1);
    };

    // Played to the end: the device is given up, the next tune is silent.
    auto to_the_end = [&] {
        stall();
        const auto t0 = std::chrono::steady_clock::now();
        {
            SdlSpeaker speaker;
            const double first = timed_play(speaker, kTonewin);
            check(first >= seconds_of(kTonewin) && first <= seconds_of(kTonewin) + 2,
                  "the stalled tune took " + std::to_string(first) + " s");
            check(speaker.given_up(), "the device was not given up");
            const double second = timed_play(speaker, kTonenice);
            check(second >= seconds_of(kTonenice) && second <= seconds_of(kTonenice) + 0.5,
                  "the tune after took " + std::to_string(second) + " s");
            check(speaker.silent(), "the tune after was not silent");
        }
        end(t0, seconds_of(kTonewin) + 2 + seconds_of(kTonenice) + 1);
    };
    // Ended by a signal once the sink has stopped, before the speaker could
    // tell: the program ends all the same.
    auto by_a_signal = [&] {
        stall();
        const auto t0 = std::chrono::steady_clock::now();
        {
            SdlSpeaker speaker;
            Interrupter signal(1000);
            const double took = signal.play(speaker);
            check(took < 1.3, "the signalled tune took " + std::to_string(took) + " s");
        }
        end(t0, 2);
    };
    for (auto scenario : {std::function<void()>(to_the_end), std::function<void()>(by_a_signal)}) {
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
    }
    std::filesystem::remove(fifo);
}

TEST(SpeakerInterrupt, EndsASilentTuneAtOnce) {
    SilentSpeaker speaker;
    Interrupter signal;
    const double took = signal.play(speaker);
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 0.8);
}

TEST_F(AudioDevice, SignalEndsATuneAtOnce) {
    for (const char* driver : {"disk", "no_such_driver"}) {
        ::setenv("SDL_AUDIODRIVER", driver, 1);
        {
            SdlSpeaker speaker;
            Interrupter signal;
            const double took = signal.play(speaker);
            EXPECT_GE(took, 0.25) << driver;
            EXPECT_LT(took, 0.8) << driver;
        }
        if (std::string(driver) != "disk") continue;
        // And the sound stopped with it.
        const auto s = read_samples(file_);
        EXPECT_LT(std::count_if(s.begin(), s.end(), [](auto v) { return v != 0; }),
                  kAudioRate * 6 / 10);
    }
}

// With no thread to be had (a limit on the player's processes) the tune
// keeps its time in silence, and the game's thread takes its signals again:
// the mask that keeps them off the speaker's thread is put back. In a child
// of its own, which gives up root so that the limit holds.
int play_without_threads() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 3;
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) return 4;
    try {
        std::thread([] {}).join();
        return 5;  // the limit does not hold here: nothing would be tested
    } catch (const std::system_error&) {
    }
    SdlSpeaker speaker;
    speaker.play(kTonenice);
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    if (!speaker.silent()) return 1;
    return sigismember(&mask, SIGTERM) == 0 ? 0 : 2;
}

TEST(SpeakerWithoutThreads, PlaysSilentlyAndTakesSignalsAgain) {
    EXPECT_EXIT(::_exit(play_without_threads()), testing::ExitedWithCode(0), "");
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
