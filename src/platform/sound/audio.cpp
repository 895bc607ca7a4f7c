#include "platform/sound/audio.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/dynlib.h"
#include "platform/sound/sdl_api.h"

namespace qx::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Frames per device buffer: about 11 ms of latency at the end of a tune.
constexpr Uint16 kBufferFrames = 512;
// A device that takes none of its queue for this long has stopped taking
// samples. A slow one (a loaded machine paces SDL's file and null drivers
// late) is waited for.
constexpr auto kStall = std::chrono::seconds(1);
// How long past the end of its notes the game waits for a tune to leave the
// device (a late start, the last buffer) before it gives the device up.
constexpr auto kLate = std::chrono::milliseconds(1500);
// A held device is let go this long after its last tune even if nobody
// releases it: the show between the fanfares takes about 1.5 s.
constexpr auto kHoldLimit = std::chrono::seconds(4);
// At the end of the run, how long the game waits for the device to close.
constexpr auto kExitWait = std::chrono::milliseconds(300);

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

// SDL2 for sound, ALSA quietened before SDL first opens it.
const SdlApi* load_sdl() {
    static const SdlApi* const api = [] {
        const SdlApi* sdl = sdl_api();
        if (sdl) quieten_alsa();
        return sdl;
    }();
    return api;
}

// What the game's thread and the speaker's thread share. It outlives the
// speaker when the speaker's thread is stuck in SDL for good.
struct Channel {
    Channel() : done_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Channel() {
        if (done_fd >= 0) ::close(done_fd);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    std::mutex mutex;
    std::condition_variable work;  // news for the speaker's thread
    std::condition_variable gone;  // the speaker's thread has ended
    // From the game.
    std::vector<std::int16_t> samples;
    std::uint64_t requested = 0;  // the number of the last tune asked for
    std::uint64_t cut = 0;        // tunes up to this number are to stop now
    bool held = false;
    bool quit = false;
    // From the speaker's thread, or the game giving the device up.
    std::uint64_t finished = 0;  // the number of the last tune done with
    bool heard = false;          // whether that one reached the device
    bool wedged = false;
    bool ended = false;
    // Readable once a tune is done with, so the game can wait for that and
    // for an ending signal at once.
    const int done_fd;
};

enum class Outcome { Heard, Failed, Cut, Stalled };

// The SDL side, used only on the speaker's thread.
class Device {
  public:
    explicit Device(Channel& channel) : ch_(channel) {}
    bool is_open() const { return id_ != 0; }
    Outcome sound(const std::vector<std::int16_t>& samples, std::uint64_t tune);
    void close();
    void silence() {
        if (!id_) return;
        sdl_->ClearQueuedAudio(id_);
        sdl_->PauseAudioDevice(id_, 1);
    }

  private:
    bool open();
    // Waits up to `span`; true when the tune is to stop.
    bool wait_or_cut(std::chrono::microseconds span, std::uint64_t tune) {
        std::unique_lock lock(ch_.mutex);
        return ch_.work.wait_for(lock, span,
                                 [&] { return ch_.quit || ch_.wedged || ch_.cut >= tune; });
    }

    Channel& ch_;
    const SdlApi* sdl_ = nullptr;
    SDL_AudioDeviceID id_ = 0;
    std::chrono::microseconds buffer_{0};
};

bool Device::open() {
    if (id_) return true;
    if (!sdl_) sdl_ = load_sdl();
    if (!sdl_) return false;
    sdl_->LogSetOutputFunction(discard_sdl_log, nullptr);
    // The game's own handlers (signals.h) take Ctrl-C and friends.
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl_->SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorix");
    if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    id_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id_) {
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    buffer_ = std::chrono::microseconds(static_cast<std::int64_t>(have.samples) * 1000000 /
                                        std::max(1, have.freq));
    return true;
}

void Device::close() {
    if (!id_) return;
    sdl_->CloseAudioDevice(id_);
    id_ = 0;
    sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

Outcome Device::sound(const std::vector<std::int16_t>& samples, std::uint64_t tune) {
    if (!open()) return Outcome::Failed;
    const auto bytes = static_cast<Uint32>(samples.size() * sizeof samples[0]);
    if (sdl_->QueueAudio(id_, samples.data(), bytes) != 0) {
        close();
        return Outcome::Failed;
    }
    sdl_->PauseAudioDevice(id_, 0);
    Uint32 last_queued = bytes + 1;
    auto moved = SteadyClock::now();
    for (;;) {
        const Uint32 queued = sdl_->GetQueuedAudioSize(id_);
        if (queued == 0) break;
        const auto now = SteadyClock::now();
        if (queued < last_queued) {
            last_queued = queued;
            moved = now;
        }
        if (now - moved > kStall) return Outcome::Stalled;
        if (sdl_->GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED) {
            close();  // unplugged, or its server went away: another may be there next time
            return Outcome::Failed;
        }
        const auto left =
            std::chrono::microseconds(static_cast<std::int64_t>(queued) / 2 * 1000000 / kAudioRate);
        if (wait_or_cut(std::clamp<std::chrono::microseconds>(left, std::chrono::milliseconds(1),
                                                              std::chrono::milliseconds(50)),
                        tune)) {
            silence();
            return Outcome::Cut;
        }
    }
    // The queue is empty once its last samples are in the device's buffer.
    if (wait_or_cut(buffer_, tune)) {
        silence();
        return Outcome::Cut;
    }
    sdl_->PauseAudioDevice(id_, 1);
    return Outcome::Heard;
}

// SDL's file driver writes through a C stream. When its file is a FIFO that
// nobody reads, the C library's flush of every stream at exit would block in
// write() as SDL's thread does, and the program could not end: the FIFO is
// made non-blocking, so that flush gives up instead.
void release_stalled_fifo() {
    const char* name = std::getenv("SDL_DISKAUDIOFILE");
    char* target = ::realpath(name && *name ? name : "sdlaudio.raw", nullptr);
    struct stat st {};
    if (!target || ::stat(target, &st) != 0 || !S_ISFIFO(st.st_mode)) {
        std::free(target);
        return;
    }
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* e = ::readdir(dir)) {
            const int fd = std::atoi(e->d_name);
            if (fd <= STDERR_FILENO || fd == ::dirfd(dir)) continue;
            char link[PATH_MAX];
            const std::string path = std::string("/proc/self/fd/") + e->d_name;
            const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
            if (n <= 0) continue;
            link[n] = '\0';
            if (std::strcmp(link, target) != 0) continue;
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY)
                ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        }
        ::closedir(dir);
    }
    std::free(target);
}

void run(std::shared_ptr<Channel> ch) {
    Device device(*ch);
    std::unique_lock lock(ch->mutex);
    std::uint64_t done = 0;
    auto idle_since = SteadyClock::now();
    while (!ch->quit && !ch->wedged) {
        if (ch->requested != done) {
            const std::uint64_t tune = ch->requested;
            const std::vector<std::int16_t> samples = std::move(ch->samples);
            const bool wanted = ch->cut < tune;  // not ended before it began
            lock.unlock();
            const Outcome outcome = wanted ? device.sound(samples, tune) : Outcome::Cut;
            lock.lock();
            done = tune;
            if (ch->finished < tune) {
                ch->finished = tune;
                ch->heard = outcome == Outcome::Heard;
            }
            if (outcome == Outcome::Stalled) {
                ch->wedged = true;
                release_stalled_fifo();
            }
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(ch->done_fd, &one, sizeof one);
            idle_since = SteadyClock::now();
            continue;
        }
        const bool keep = ch->held && SteadyClock::now() < idle_since + kHoldLimit;
        if (device.is_open() && !keep) {
            lock.unlock();
            device.close();
            lock.lock();
        } else if (device.is_open()) {
            ch->work.wait_until(lock, idle_since + kHoldLimit);
        } else {
            ch->work.wait(lock);
        }
    }
    const bool wedged = ch->wedged;
    lock.unlock();
    if (wedged) {
        // Nobody waits for this thread any more. Closing returns only once
        // SDL's own thread gets out of its write(), if ever; if it does, SDL
        // stops waking for silence.
        device.silence();
    }
    device.close();
    lock.lock();
    ch->ended = true;
    ch->gone.notify_all();
}

void drain(int fd) {
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

}  // namespace

class SdlSpeaker::Impl {
  public:
    explicit Impl(SdlSpeaker& owner) : owner_(owner) {}
    ~Impl();
    void play(std::span<const Note> tune);
    void hold(bool keep_ready) {
        std::lock_guard lock(ch_->mutex);
        ch_->held = keep_ready;
        ch_->work.notify_all();
    }
    bool silent() const { return silent_; }
    bool given_up() const {
        std::lock_guard lock(ch_->mutex);
        return ch_->wedged;
    }

  private:
    // Starts the speaker's thread if it is not running; false when the
    // system has no thread to give (a limit on processes), and the tune is
    // to keep its time in silence. ch_->mutex held.
    bool start();
    void cut(std::uint64_t tune) {
        std::lock_guard lock(ch_->mutex);
        ch_->cut = tune;
        ch_->work.notify_all();
    }

    SdlSpeaker& owner_;
    std::shared_ptr<Channel> ch_ = std::make_shared<Channel>();
    std::thread thread_;
    bool silent_ = false;
};

SdlSpeaker::Impl::~Impl() {
    std::unique_lock lock(ch_->mutex);
    ch_->quit = true;
    ch_->work.notify_all();
    if (!thread_.joinable()) return;
    // A device given up is never closed on the game's thread, at the end
    // neither: the closing would wait for SDL's stuck thread.
    const bool ended =
        !ch_->wedged && ch_->gone.wait_for(lock, kExitWait, [this] { return ch_->ended; });
    if (ended) {
        lock.unlock();
        thread_.join();
        return;
    }
    // Still closing: a sink that stopped taking samples before anyone
    // noticed (the game ended during the tune) holds it as surely.
    if (!ch_->wedged) {
        ch_->wedged = true;
        release_stalled_fifo();
    }
    lock.unlock();
    thread_.detach();  // it keeps its share of the channel
}

bool SdlSpeaker::Impl::start() {
    if (thread_.joinable()) return true;
    // Signals are the game thread's business: this thread and SDL's threads,
    // which it starts and which inherit its mask, take none but the faults.
    sigset_t block, old;
    sigfillset(&block);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
        sigdelset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    bool started = true;
    try {
        thread_ = std::thread(run, ch_);
    } catch (const std::system_error&) {
        started = false;  // tried again at the next tune
    }
    // The game's thread takes its signals again, whether or not a thread came.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return started;
}

void SdlSpeaker::Impl::play(std::span<const Note> tune) {
    const auto start_at = SteadyClock::now();
    const auto length = tune_length(tune);
    if (length.count() == 0) return;
    silent_ = true;
    std::vector<std::int16_t> samples = square_wave(tune, kAudioRate);
    std::uint64_t number = 0;
    {
        std::unique_lock lock(ch_->mutex);
        if (!ch_->wedged && ch_->done_fd >= 0 && start()) {
            drain(ch_->done_fd);
            ch_->samples = std::move(samples);
            number = ++ch_->requested;
            ch_->work.notify_all();
        }
    }
    // The notes' time, heard or not.
    if (owner_.wait_until(start_at + length) == Waited::Stopped) {
        if (number) cut(number);
        return;
    }
    if (!number) return;
    // Then the device's end of the tune, but only so long.
    const auto limit = start_at + length + kLate;
    for (;;) {
        {
            std::lock_guard lock(ch_->mutex);
            if (ch_->finished >= number) {
                silent_ = !ch_->heard;
                return;
            }
            if (SteadyClock::now() >= limit) {
                ch_->wedged = true;
                release_stalled_fifo();
                ch_->work.notify_all();
                return;
            }
        }
        const Waited waited = owner_.wait_until(limit, ch_->done_fd);
        if (waited == Waited::Stopped) {
            cut(number);
            return;
        }
        if (waited == Waited::Ready) drain(ch_->done_fd);
    }
}

SdlSpeaker::SdlSpeaker() : impl_(std::make_unique<Impl>(*this)) {}
SdlSpeaker::~SdlSpeaker() = default;

void SdlSpeaker::tone(double hertz, int ticks) {
    const Note note{hertz, ticks};
    play(std::span<const Note>(&note, 1));
}

void SdlSpeaker::play(std::span<const Note> tune) {
    impl_->play(tune);
}

void SdlSpeaker::hold(bool keep_ready) {
    impl_->hold(keep_ready);
}

bool SdlSpeaker::silent() const {
    return impl_->silent();
}

bool SdlSpeaker::given_up() const {
    return impl_->given_up();
}

}  // namespace qx::platform
