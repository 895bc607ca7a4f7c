#include "platform/audio.h"

// Declarations only: every SDL function is found with dlsym.
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/rounding.h"

namespace qx::platform {

std::int64_t tick_sample(std::int64_t ticks, int rate) {
    return round_half_away(static_cast<double>(ticks) * rate / kTicksPerSecond);
}

std::vector<std::int16_t> square_wave(std::span<const Note> tune, int rate) {
    constexpr std::int16_t kLevel = 8000;  // a quarter of full scale: a square wave is loud
    std::int64_t ticks = 0;
    for (const Note& n : tune) ticks += std::max(0, n.ticks);
    std::vector<std::int16_t> out(static_cast<std::size_t>(tick_sample(ticks, rate)));

    double phase = 0;  // in periods, 0 <= phase < 1
    std::int64_t at = 0;
    ticks = 0;
    for (const Note& n : tune) {
        if (n.ticks <= 0) continue;
        ticks += n.ticks;
        const std::int64_t end = tick_sample(ticks, rate);
        const bool audible = std::isfinite(n.hertz) && n.hertz > 0 && n.hertz < rate / 2.0;
        if (!audible) {
            phase = 0;  // the next note starts on its rising edge
            at = end;
            continue;
        }
        const double step = n.hertz / rate;
        for (; at < end; ++at) {
            out[static_cast<std::size_t>(at)] = phase < 0.5 ? kLevel : -kLevel;
            phase += step;
            if (phase >= 1) phase -= 1;
        }
    }

    // Without the fade the jump from silence to full level clicks.
    const std::size_t fade =
        std::min<std::size_t>(static_cast<std::size_t>(rate / 1000), out.size() / 2);
    for (std::size_t i = 0; i < fade; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(fade);
        out[i] = static_cast<std::int16_t>(round_half_away(out[i] * gain));
        out[out.size() - 1 - i] =
            static_cast<std::int16_t>(round_half_away(out[out.size() - 1 - i] * gain));
    }
    return out;
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// After a tune the device stays ready this long, for the tune that often
// follows (the second fanfare of an Extra-Points question); then it is
// closed and SDL's audio shut down, because even a paused SDL device wakes
// its thread for every buffer of silence, and its ALSA backend looks for new
// devices ten times a second while it is up.
constexpr auto kRest = std::chrono::seconds(2);
// Frames per device buffer: about 11 ms of latency at the end of a tune.
constexpr Uint16 kBufferFrames = 512;
// A device that takes none of its queue for this long is taken as dead. A
// slow one (a loaded machine paces SDL's file and null drivers late) is
// waited for.
constexpr auto kGiveUp = std::chrono::seconds(1);

struct SdlApi {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_Quit) Quit;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_QueueAudio) QueueAudio;
    decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
    decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
};

template <typename Fn>
bool resolve(void* lib, const char* name, Fn& fn) {
    void* p = ::dlsym(lib, name);
    if (!p) return false;
    static_assert(sizeof fn == sizeof p);
    std::memcpy(&fn, &p, sizeof fn);
    return true;
}

// The terminal is the game's screen: nothing SDL has to say may reach it.
void discard_log(void*, int, SDL_LogPriority, const char*) {}

// ALSA writes its complaints (no sound card, unknown device) to stderr.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void discard_alsa(const char*, int, const char*, int, const char*, ...) {}

void quieten_alsa() {
    // The same library SDL loads later, so the handler covers its calls;
    // it stays loaded for the handler's sake.
    void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    int (*set_handler)(AlsaErrorHandler) = nullptr;
    if (resolve(lib, "snd_lib_error_set_handler", set_handler)) set_handler(discard_alsa);
}

// Loaded once for the process and never unloaded: the libraries it pulls in
// need not survive being unloaded.
const SdlApi* load_sdl() {
    static const SdlApi* const api = []() -> const SdlApi* {
        void* lib = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static SdlApi a{};
        const bool ok = resolve(lib, "SDL_SetHint", a.SetHint) &&
                        resolve(lib, "SDL_LogSetOutputFunction", a.LogSetOutputFunction) &&
                        resolve(lib, "SDL_InitSubSystem", a.InitSubSystem) &&
                        resolve(lib, "SDL_QuitSubSystem", a.QuitSubSystem) &&
                        resolve(lib, "SDL_Quit", a.Quit) &&
                        resolve(lib, "SDL_OpenAudioDevice", a.OpenAudioDevice) &&
                        resolve(lib, "SDL_CloseAudioDevice", a.CloseAudioDevice) &&
                        resolve(lib, "SDL_PauseAudioDevice", a.PauseAudioDevice) &&
                        resolve(lib, "SDL_QueueAudio", a.QueueAudio) &&
                        resolve(lib, "SDL_GetQueuedAudioSize", a.GetQueuedAudioSize) &&
                        resolve(lib, "SDL_GetAudioDeviceStatus", a.GetAudioDeviceStatus);
        if (!ok) {
            ::dlclose(lib);
            return nullptr;
        }
        quieten_alsa();
        return &a;
    }();
    return api;
}

std::chrono::microseconds tune_length(std::int64_t ticks) {
    return std::chrono::microseconds(
        round_half_away(static_cast<double>(ticks) * 1e6 / kTicksPerSecond));
}

}  // namespace

class SdlSpeaker::Impl {
  public:
    ~Impl();
    void play(std::span<const Note> tune);
    bool silent() {
        std::lock_guard lock(mutex_);
        return silent_;
    }

  private:
    bool open();   // mutex_ held
    void close();  // mutex_ held
    void rest();   // the closer thread

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread closer_;
    const SdlApi* sdl_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    std::chrono::microseconds buffer_{0};
    SteadyClock::time_point rest_at_{};
    bool playing_ = false;
    bool stopping_ = false;
    bool silent_ = false;
};

SdlSpeaker::Impl::~Impl() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (closer_.joinable()) closer_.join();
    std::lock_guard lock(mutex_);
    close();
    if (sdl_) sdl_->Quit();
}

bool SdlSpeaker::Impl::open() {
    if (silent_) return false;
    if (device_) return true;
    if (!sdl_) sdl_ = load_sdl();
    if (sdl_) {
        // Each time: SDL_Quit forgets them.
        sdl_->LogSetOutputFunction(discard_log, nullptr);
        // The terminal backend handles Ctrl-C and friends itself.
        sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        sdl_->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorix");
    }
    if (!sdl_ || sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silent_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
        silent_ = true;
        return false;
    }
    buffer_ = std::chrono::microseconds(static_cast<std::int64_t>(have.samples) * 1000000 /
                                        std::max(1, have.freq));
    if (!closer_.joinable()) {
        // The terminal's signals go to the game's own thread.
        sigset_t block, old;
        sigemptyset(&block);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaddset(&block, sig);
        pthread_sigmask(SIG_BLOCK, &block, &old);
        closer_ = std::thread([this] { rest(); });
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    return true;
}

void SdlSpeaker::Impl::close() {
    if (!device_) return;
    sdl_->CloseAudioDevice(device_);
    device_ = 0;
    sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Impl::rest() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (device_ && !playing_) {
            if (SteadyClock::now() >= rest_at_) {
                close();
                continue;
            }
            wake_.wait_until(lock, rest_at_);
        } else {
            wake_.wait(lock);
        }
    }
}

void SdlSpeaker::Impl::play(std::span<const Note> tune) {
    const auto start = SteadyClock::now();
    std::int64_t ticks = 0;
    for (const Note& n : tune) ticks += std::max(0, n.ticks);
    if (ticks == 0) return;
    const auto length = tune_length(ticks);
    const std::vector<std::int16_t> samples = square_wave(tune, kAudioRate);

    std::unique_lock lock(mutex_);
    const auto bytes = static_cast<Uint32>(samples.size() * sizeof samples[0]);
    if (!open()) {
        lock.unlock();
        std::this_thread::sleep_until(start + length);
        return;
    }
    if (sdl_->QueueAudio(device_, samples.data(), bytes) != 0) {
        close();
        silent_ = true;
        lock.unlock();
        std::this_thread::sleep_until(start + length);
        return;
    }
    sdl_->PauseAudioDevice(device_, 0);
    playing_ = true;
    const SDL_AudioDeviceID device = device_;
    const auto buffer = buffer_;
    lock.unlock();

    // The closer leaves the device alone while playing_ is set.
    const auto sounding = SteadyClock::now();
    std::this_thread::sleep_until(sounding + length);
    bool dead = false;
    Uint32 last_queued = bytes + 1;
    auto moved = SteadyClock::now();
    for (;;) {
        const Uint32 queued = sdl_->GetQueuedAudioSize(device);
        if (queued == 0) break;
        const auto now = SteadyClock::now();
        if (queued < last_queued) {
            last_queued = queued;
            moved = now;
        }
        if (now - moved > kGiveUp || sdl_->GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED) {
            dead = true;  // unplugged, or its server went away
            break;
        }
        const auto left =
            std::chrono::microseconds(static_cast<std::int64_t>(queued) / 2 * 1000000 / kAudioRate);
        std::this_thread::sleep_for(std::clamp<std::chrono::microseconds>(
            left, std::chrono::milliseconds(1), std::chrono::milliseconds(50)));
    }
    // The queue is empty once its last samples are in the device's buffer.
    if (!dead) std::this_thread::sleep_for(buffer);
    std::this_thread::sleep_until(start + length);

    lock.lock();
    playing_ = false;
    if (dead) {
        close();
        silent_ = true;
    } else {
        sdl_->PauseAudioDevice(device_, 1);
        rest_at_ = SteadyClock::now() + kRest;
    }
    lock.unlock();
    wake_.notify_all();
}

SdlSpeaker::SdlSpeaker() : impl_(std::make_unique<Impl>()) {}
SdlSpeaker::~SdlSpeaker() = default;

void SdlSpeaker::tone(double hertz, int ticks) {
    const Note note{hertz, ticks};
    play(std::span<const Note>(&note, 1));
}

void SdlSpeaker::play(std::span<const Note> tune) {
    impl_->play(tune);
}

bool SdlSpeaker::silent() const {
    return impl_->silent();
}

}  // namespace qx::platform
