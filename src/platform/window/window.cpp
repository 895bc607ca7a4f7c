#include "platform/window/window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <system_error>
#include <thread>

#include "platform/dynlib.h"
#include "platform/glyphs/console_fonts.h"
#include "platform/glyphs/glyphs.h"
#include "platform/signals.h"
#include "platform/sound/audio.h"
#include "platform/sound/sdl_api.h"
#include "platform/window/window_keys.h"

namespace qx::platform {
namespace {

// Xlib ends the program itself, with status 1 and a message of its own,
// when the display goes away (the X server ended, the connection broke) and
// when a request names a window that is gone (one the window manager
// destroyed). For the game either is the player gone, as when the close
// button is clicked or a terminal closes: a hang-up, nothing saved. Xlib's
// handlers are the process's; SDL keeps the one it finds as the one it
// hands unexpected errors on to, so they are set before SDL connects. The
// handler of a lost connection may not return into Xlib, which would end the
// program its own way.
extern "C" int on_display_lost(void*) {
    ::_exit(128 + SIGHUP);
}
// The head of Xlib's XErrorEvent, whose header the game does not include.
struct XErrorHead {
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
// SDL wakes its event wait by sending an event to the window; a wake-up
// that reaches the window after it is gone (the game is ending) fails with
// BadWindow, which is no loss of the display.
constexpr unsigned char kSendEventRequest = 25;
extern "C" int on_display_error(void*, void* event) {
    if (static_cast<const XErrorHead*>(event)->request_code == kSendEventRequest) return 0;
    ::_exit(128 + SIGHUP);
}

void take_display_errors() {
    // The library SDL opens later; it stays loaded for the handlers' sake.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return;
    using ErrorHandler = int (*)(void*, void*);
    using IoErrorHandler = int (*)(void*);
    ErrorHandler (*set_error)(ErrorHandler) = nullptr;
    IoErrorHandler (*set_io_error)(IoErrorHandler) = nullptr;
    if (resolve(x11, "XSetErrorHandler", set_error)) set_error(on_display_error);
    if (resolve(x11, "XSetIOErrorHandler", set_io_error)) set_io_error(on_display_lost);
}

// SDL's wait for events watches no descriptor of the game's. This thread
// watches the signals' wake pipe and, while a tune plays, the speaker's
// descriptor, and turns either into an event that ends SDL's wait: the
// window's key loop and a tune's wait both sleep in SDL, so that the
// window's own events are served wherever the game waits.
class EventWaker {
  public:
    // Throws std::system_error when there is no pipe or thread to be had.
    explicit EventWaker(const SdlApi& sdl) : sdl_(sdl) {
        if (::pipe2(control_, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        // The signals are the game thread's, as on the speaker's thread.
        sigset_t block, old;
        sigfillset(&block);
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
            sigdelset(&block, sig);
        pthread_sigmask(SIG_BLOCK, &block, &old);
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
            close_control();
            throw;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    ~EventWaker() {
        stopping_ = true;
        poke();
        thread_.join();
        close_control();
    }
    EventWaker(const EventWaker&) = delete;
    EventWaker& operator=(const EventWaker&) = delete;

    // Watches `fd` as well until it has turned readable once, or until the
    // next call; -1 watches none.
    void watch(int fd) {
        if (watched_.exchange(fd) != fd) poke();
    }

  private:
    void poke() {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(control_[1], &b, 1);
    }
    void close_control() {
        ::close(control_[0]);
        ::close(control_[1]);
    }
    void run() {
        for (;;) {
            const int fd = watched_.load();
            pollfd fds[3] = {
                {control_[0], POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}, {fd, POLLIN, 0}};
            if (::poll(fds, fd >= 0 ? 3 : 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents) {
                char buf[64];
                while (::read(control_[0], buf, sizeof buf) > 0) {
                }
                if (stopping_) return;
            }
            bool wake = false;
            if (fds[1].revents) {
                signals::clear_wake();
                wake = true;
            }
            if (fd >= 0 && fds[2].revents) {
                // Once: it stays readable until its owner reads it.
                int expected = fd;
                watched_.compare_exchange_strong(expected, -1);
                wake = true;
            }
            if (wake) {
                SDL_Event e{};
                e.type = SDL_USEREVENT;
                sdl_.PushEvent(&e);
            }
        }
    }

    const SdlApi& sdl_;
    int control_[2] = {-1, -1};
    std::atomic<int> watched_{-1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace

namespace {

// `text` with every byte that is not part of a well-formed UTF-8 character
// replaced by '?'.
std::string valid_utf8(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t len = lead < 0x80                   ? 1
                                : lead >= 0xC2 && lead < 0xE0 ? 2
                                : lead >= 0xE0 && lead < 0xF0 ? 3
                                : lead >= 0xF0 && lead < 0xF5 ? 4
                                                              : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k)
            ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

}  // namespace

int first_scale(int usable_width, int usable_height) {
    // Most title bars are 20 to 40 pixels tall; the side borders, where a
    // window manager draws any, a pixel or two, which the scale's margin
    // leaves room for nearly always.
    constexpr int kTitleBarRoom = 48;
    return std::max(
        1, std::min(usable_width / kPixelWidth, (usable_height - kTitleBarRoom) / kPixelHeight));
}

std::string window_title(const std::string& folder, const std::string& location,
                         const std::string& home) {
    std::string shown = folder;
    if (!home.empty() && home != "/") {
        const std::string base = home.back() == '/' ? home.substr(0, home.size() - 1) : home;
        if (folder == base)
            shown = "~";
        else if (folder.rfind(base + "/", 0) == 0)
            shown = "~" + folder.substr(base.size());
    }
    std::string title = "Quorix - " + shown;
    if (!location.empty()) title += " (" + location + ")";
    return valid_utf8(title);
}

std::uint32_t Window::Pixels::at(int x, int y) const {
    const int x0 = (width - kPixelWidth * scale) / 2, y0 = (height - kPixelHeight * scale) / 2;
    const int px = x0 + x * scale + scale / 2, py = y0 + y * scale + scale / 2;
    if (x < 0 || x >= kPixelWidth || y < 0 || y >= kPixelHeight || px >= width || py >= height)
        throw std::out_of_range("pixel outside the screen");
    return rgb[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(px)] &
           0xFFFFFF;
}

class Window::Impl : public InputSource {
  public:
    Impl();
    ~Impl() override;
    void open(const std::string& title);

    std::optional<int> next_key(std::optional<std::int64_t> deadline_ms) override;
    void drain() override;
    void finish(bool keep_screen);
    void present(std::int64_t now_ms);
    Pixels read_pixels();

    // The speaker first: it goes last, after the window is gone, so that
    // its SDL shutdown never pulls the video out from under the window.
    SdlSpeaker speaker;
    SystemClock clock;
    Screen screen;
    Keyboard keyboard{*this, clock};
    Files files;
    Printer printer{files};
    GlyphSet glyphs;

  private:
    // Undoes what open() made so far and throws WindowUnavailable.
    [[noreturn]] void fail(const std::string& why);
    void handle(const SDL_Event& e);
    void pump(int timeout_ms);
    // A tune's wait: the window's events served until `deadline`, or sooner
    // once `ready_fd` (unless -1) turns readable or a signal arrives.
    void serve_until(std::chrono::steady_clock::time_point deadline, int ready_fd);
    // Milliseconds to the next change of the blink phase, or -1 when nothing
    // on the screen blinks.
    std::int64_t until_blink(std::int64_t now_ms) const;

    const SdlApi* sdl_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<PixelScreen> pixels_;
    std::deque<int> keys_;
    std::unique_ptr<EventWaker> waker_;
    bool video_ = false;
    bool repaint_ = true;  // the window lost what it showed
    // A key the game reads was pressed, not repeated (for the last screen).
    bool fresh_key_ = false;
    bool repeating_ = false;  // the last key down was an auto-repeat
    int scale_ = 1;
    std::uint64_t shown_version_ = ~std::uint64_t{0};
    bool shown_blink_ = true;
};

static bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

Window::Impl::Impl() {
    // Without a display SDL would fall back to drawing in memory, where
    // nobody sees the game.
    const bool driver_asked = env_set("SDL_VIDEODRIVER");
    if (!driver_asked && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY"))
        throw WindowUnavailable("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    std::vector<ConsoleFont> fonts;
    for (const std::string& p : console_font_paths())
        if (auto f = read_console_font(p)) fonts.push_back(std::move(*f));
    if (fonts.empty()) throw WindowUnavailable(why_no_console_font());
    glyphs = build_glyphs(fonts);
    pixels_ = std::make_unique<PixelScreen>(glyphs);

    sdl_ = sdl_api();
    if (!sdl_) throw WindowUnavailable(std::string("SDL2 (") + kSdlLibrary + ") is missing");
    sdl_->LogSetOutputFunction(discard_sdl_log, nullptr);
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A plain frame buffer: 640 x 400 pixels need no graphics driver, and a
    // GL context would cost tens of megabytes.
    sdl_->SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Nor behind the window's own surface, where SDL would put one (a GL
    // driver with its threads, 100 MB and a window made anew).
    sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl_->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Only the kind of display there is: a Wayland library that looks for a
    // server that is not there says so on standard error.
    if (!driver_asked && env_set("DISPLAY") != env_set("WAYLAND_DISPLAY"))
        sdl_->SetHint(SDL_HINT_VIDEODRIVER, env_set("DISPLAY") ? "x11" : "wayland");
    if (env_set("DISPLAY")) take_display_errors();
    if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowUnavailable(std::string("no display for a window (") + sdl_->GetError() + ")");
    video_ = true;
    const std::string driver = sdl_->GetCurrentVideoDriver() ? sdl_->GetCurrentVideoDriver() : "";
    if (!driver_asked && (driver == "offscreen" || driver == "dummy")) {
        sdl_->QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        throw WindowUnavailable("no display for a window");
    }
}

void Window::Impl::fail(const std::string& why) {
    if (texture_) sdl_->DestroyTexture(texture_);
    if (renderer_) sdl_->DestroyRenderer(renderer_);
    if (window_) sdl_->DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    throw WindowUnavailable(why);
}

void Window::Impl::open(const std::string& title) {
    auto sdl_fail = [this](const char* what) { fail(std::string(what) + ": " + sdl_->GetError()); };
    SDL_Rect usable{0, 0, kPixelWidth, kPixelHeight};
    if (sdl_->GetDisplayUsableBounds(0, &usable) == 0) scale_ = first_scale(usable.w, usable.h);
    window_ = sdl_->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kPixelWidth * scale_, kPixelHeight * scale_,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) sdl_fail("no window could be opened");
    sdl_->SetWindowMinimumSize(window_, kPixelWidth, kPixelHeight);
    renderer_ = sdl_->CreateRenderer(window_, -1, 0);
    if (!renderer_) sdl_fail("no renderer for the window");
    // Whole-number scales only, centred, black around: lines stay as sharp
    // as the glyphs at every size.
    sdl_->RenderSetLogicalSize(renderer_, kPixelWidth, kPixelHeight);
    sdl_->RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kPixelWidth, kPixelHeight);
    if (!texture_) sdl_fail("no texture for the screen");
    sdl_->StartTextInput();

    // The signals end the game as in a terminal, a tune among it.
    signals::install();
    try {
        waker_ = std::make_unique<EventWaker>(*sdl_);
    } catch (const std::system_error& e) {
        fail(std::string("no thread for the window's events: ") + e.what());
    }
    speaker.set_interrupt({signals::wake_fd(), [] { return signals::ending_signal() != 0; },
                           [this](std::chrono::steady_clock::time_point deadline, int ready_fd) {
                               serve_until(deadline, ready_fd);
                           }});
    screen.set_presenter([this] { present(clock.monotonic_ms()); });
}

Window::Impl::~Impl() {
    waker_.reset();
    if (!video_) return;
    if (texture_) sdl_->DestroyTexture(texture_);
    if (renderer_) sdl_->DestroyRenderer(renderer_);
    if (window_) sdl_->DestroyWindow(window_);
    sdl_->QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Impl::present(std::int64_t now_ms) {
    if (!texture_) return;  // not open
    const bool blink = blink_visible(now_ms);
    const bool changed =
        screen.version() != shown_version_ || (blink != shown_blink_ && pixels_->blinks());
    if (changed) {
        const auto [first, last] = pixels_->paint(screen, blink);
        if (first >= 0) {
            // Only the rows of cells that changed go to the texture.
            const SDL_Rect rows{0, first * kGlyphHeight, kPixelWidth,
                                (last - first + 1) * kGlyphHeight};
            const std::uint32_t* from =
                pixels_->pixels().data() + static_cast<std::size_t>(rows.y) * kPixelWidth;
            sdl_->UpdateTexture(texture_, &rows, from, kPixelWidth * 4);
            repaint_ = true;
        }
        shown_version_ = screen.version();
        shown_blink_ = blink;
    }
    if (!repaint_) return;
    sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, texture_, nullptr, nullptr);
    sdl_->RenderPresent(renderer_);
    repaint_ = false;
}

void Window::Impl::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // The close button: the player walked away, as when a terminal closes.
            signals::raise_ending(SIGHUP);
            return;
        case SDL_USEREVENT:
            // A signal. Ctrl-Z in the shell the game was started from stops
            // it as it would stop any program; the others wait for the loops.
            if (signals::take_stop_request()) signals::stop_now();
            if (signals::take_continued()) repaint_ = true;
            signals::take_resized();
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) signals::raise_ending(SIGHUP);
            // Uncovered, resized, back from an icon: paint it all again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                repaint_ = true;
            return;
        case SDL_KEYDOWN: {
            const SDL_Keysym k = e.key.keysym;
            repeating_ = e.key.repeat != 0;
            if (is_interrupt(k.sym, k.mod)) {
                signals::raise_ending(SIGINT);
                return;
            }
            if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
                const bool full = sdl_->GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
                sdl_->SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                repaint_ = true;
                return;
            }
            const auto key = key_from_press(k.sym, k.mod);
            if (!key) return;
            SDL_Event next{};
            const bool text_follows =
                sdl_->PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                next.type == SDL_TEXTINPUT;
            // The right Alt is AltGr on many keyboards: where it types a
            // sign of its own ("@" for AltGr-Q) the sign is the key.
            const bool altgr_sign =
                (k.mod & KMOD_RALT) && !(k.mod & KMOD_LALT) && text_follows &&
                !(std::tolower(static_cast<unsigned char>(next.text.text[0])) == k.sym &&
                  next.text.text[1] == 0);
            if (altgr_sign) return;
            keys_.push_back(*key);
            fresh_key_ = fresh_key_ || !repeating_;
            // Alt-O types an "o" as well on some systems: it is the same key.
            if (text_follows)
                sdl_->PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            return;
        }
        case SDL_TEXTINPUT:
            for (int k : keys_from_text(e.text.text)) keys_.push_back(k);
            fresh_key_ = fresh_key_ || !repeating_;
            return;
        default:
            return;
    }
}

// Waits for events at most timeout_ms (-1: without limit) and takes all
// that are there.
void Window::Impl::pump(int timeout_ms) {
    SDL_Event e;
    if (sdl_->WaitEventTimeout(&e, timeout_ms) == 0) return;
    handle(e);
    while (sdl_->PollEvent(&e)) handle(e);
}

std::int64_t Window::Impl::until_blink(std::int64_t now_ms) const {
    if (!pixels_->blinks()) return -1;
    return (now_ms / kBlinkHalfMs + 1) * kBlinkHalfMs - now_ms;
}

void Window::Impl::serve_until(std::chrono::steady_clock::time_point deadline, int ready_fd) {
    waker_->watch(ready_fd);
    const std::int64_t now = clock.monotonic_ms();
    present(now);
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::int64_t wait = std::max<std::int64_t>(0, left.count());
    if (const std::int64_t flip = until_blink(now); flip >= 0) wait = std::min(wait, flip);
    pump(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
    present(clock.monotonic_ms());
}

std::optional<int> Window::Impl::next_key(std::optional<std::int64_t> deadline_ms) {
    for (;;) {
        signals::throw_if_ending();
        const std::int64_t now = clock.monotonic_ms();
        present(now);
        signals::install_rest();
        if (!keys_.empty()) {
            const int k = keys_.front();
            keys_.pop_front();
            return k;
        }
        if (deadline_ms && now >= *deadline_ms) return std::nullopt;
        // Asleep until a key, the deadline or the next blink, nothing else.
        std::int64_t wait = -1;
        if (deadline_ms) wait = *deadline_ms - now;
        if (const std::int64_t flip = until_blink(now); flip >= 0)
            wait = wait < 0 ? flip : std::min(wait, flip);
        pump(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
    }
}

void Window::Impl::drain() {
    SDL_Event e;
    while (sdl_->PollEvent(&e)) handle(e);
    keys_.clear();
}

void Window::Impl::finish(bool keep_screen) {
    if (!window_) return;
    present(clock.monotonic_ms());
    if (!keep_screen) return;
    // Keys typed before the last screen came are not the answer to it.
    drain();
    // Only a key the game would read ends it: not a modifier on its own,
    // nor Alt-Tab on the way to another window, nor Alt-Enter.
    fresh_key_ = false;
    while (!fresh_key_ && !signals::ending_signal()) {
        const std::int64_t now = clock.monotonic_ms();
        present(now);
        pump(static_cast<int>(until_blink(now)));
    }
}

Window::Pixels Window::Impl::read_pixels() {
    Pixels p;
    sdl_->GetRendererOutputSize(renderer_, &p.width, &p.height);
    float sx = 1, sy = 1;
    sdl_->RenderGetScale(renderer_, &sx, &sy);
    p.scale = std::max(1, static_cast<int>(sx));
    p.rgb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    // The whole output, borders included: the viewport is set aside for it.
    sdl_->RenderSetLogicalSize(renderer_, 0, 0);
    sdl_->RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, p.rgb.data(), p.width * 4);
    sdl_->RenderSetLogicalSize(renderer_, kPixelWidth, kPixelHeight);
    return p;
}

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

void Window::open(const std::string& title) {
    impl_->open(title);
}

Platform Window::platform() {
    return Platform{impl_->screen,  impl_->keyboard, impl_->clock, impl_->files,
                    impl_->speaker, impl_->printer,  true};
}

void Window::finish(bool keep_screen) {
    impl_->finish(keep_screen);
}

void Window::show_at(std::int64_t monotonic_ms) {
    impl_->present(monotonic_ms);
}

Window::Pixels Window::read_pixels() {
    return impl_->read_pixels();
}

int Window::missing_glyphs() const {
    return impl_->glyphs.missing;
}

void show_refusal(const std::string& text) {
    // Without a display there is nothing to show it on, and SDL would look
    // for other ways (a helper program) that the game does not want.
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) return;
    const SdlApi* sdl = sdl_api();
    if (!sdl) return;
    sdl->LogSetOutputFunction(discard_sdl_log, nullptr);
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorix cannot start", text.c_str(), nullptr);
}

}  // namespace qx::platform
