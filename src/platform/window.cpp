#include "platform/window.h"

// Declarations only: every zlib function is found with dlsym.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>

#include "platform/audio.h"
#include "platform/dynlib.h"
#include "platform/glyphs.h"
#include "platform/sdl_api.h"
#include "platform/terminal.h"
#include "platform/window_keys.h"

namespace qx::platform {
namespace {

// zlib's file reader also reads an uncompressed font as it is.
struct ZlibApi {
    void* (*gzopen)(const char*, const char*) = nullptr;
    int (*gzread)(void*, void*, unsigned) = nullptr;
    int (*gzclose)(void*) = nullptr;
};

const ZlibApi* load_zlib() {
    static const ZlibApi* const api = []() -> const ZlibApi* {
        void* lib = ::dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        static ZlibApi z{};
        const bool ok = resolve(lib, "gzopen", z.gzopen) && resolve(lib, "gzread", z.gzread) &&
                        resolve(lib, "gzclose", z.gzclose);
        return ok ? &z : nullptr;
    }();
    return api;
}

// A console font is at most a few tens of kilobytes; a bigger file is no font.
constexpr std::size_t kMaxFontBytes = 1 << 20;

std::optional<ConsoleFont> read_font(const ZlibApi& z, const std::string& path) {
    void* f = z.gzopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[16384];
    int n = 0;
    while ((n = z.gzread(f, buf, sizeof buf)) > 0 && bytes.size() <= kMaxFontBytes)
        bytes.insert(bytes.end(), buf, buf + n);
    z.gzclose(f);
    if (n < 0 || bytes.size() > kMaxFontBytes) return std::nullopt;
    try {
        return parse_psf(bytes);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Signals end the game as in a terminal. The handler may only write to a
// pipe; a thread that sleeps on the pipe turns the byte into an SDL event,
// which wakes the key loop wherever it waits.
std::atomic<int> g_signal{0};
int g_pipe[2] = {-1, -1};

extern "C" void on_window_end_signal(int sig) {
    g_signal = sig;
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

std::vector<std::string> console_font_paths() {
    // The PC's own look first.
    // The others only for what it lacks (the notes, the pointers, the
    // circles), the ones closest to its look first.
    static const char* const kNames[] = {"Uni2-VGA16", "FullCyrSlav-VGA16", "FullGreek-VGA16",
                                         "Ethiopian-Fixed16", "Uni3-Terminus16"};
    std::vector<std::string> paths;
    for (const char* n : kNames)
        paths.push_back(std::string("/usr/share/consolefonts/") + n + ".psf.gz");
    return paths;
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
    void handle(const SDL_Event& e);
    void pump(int timeout_ms);
    void check_signals() const {
        if (const int sig = g_signal.load()) throw TerminalSignal(sig);
    }

    const SdlApi* sdl_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<PixelScreen> pixels_;
    std::deque<int> keys_;
    std::thread signal_thread_;
    std::atomic<bool> stopping_{false};
    bool video_ = false;
    bool repaint_ = true;       // the window lost what it showed
    bool key_pressed_ = false;  // a key went down (for the final screen)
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
    const ZlibApi* z = load_zlib();
    std::vector<ConsoleFont> fonts;
    if (z)
        for (const std::string& p : console_font_paths())
            if (auto f = read_font(*z, p)) fonts.push_back(std::move(*f));
    if (fonts.empty())
        throw WindowUnavailable(
            z ? "no 8 x 16 console font in /usr/share/consolefonts "
                "(Debian package console-setup-linux)"
              : "zlib (libz.so.1) is missing, the console fonts cannot be read");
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
    if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowUnavailable(std::string("no display for a window (") + sdl_->GetError() + ")");
    video_ = true;
    const std::string driver = sdl_->GetCurrentVideoDriver() ? sdl_->GetCurrentVideoDriver() : "";
    if (!driver_asked && (driver == "offscreen" || driver == "dummy")) {
        sdl_->QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        throw WindowUnavailable("no display for a window");
    }
    auto fail = [this](const char* what) {
        const std::string why = std::string(what) + ": " + sdl_->GetError();
        if (texture_) sdl_->DestroyTexture(texture_);
        if (renderer_) sdl_->DestroyRenderer(renderer_);
        if (window_) sdl_->DestroyWindow(window_);
        sdl_->QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        throw WindowUnavailable(why);
    };
    SDL_Rect usable{0, 0, kPixelWidth, kPixelHeight};
    if (sdl_->GetDisplayUsableBounds(0, &usable) == 0)
        scale_ = std::max(1, std::min(usable.w / kPixelWidth, usable.h / kPixelHeight));
    window_ = sdl_->CreateWindow("Quorix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kPixelWidth * scale_, kPixelHeight * scale_,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) fail("no window could be opened");
    sdl_->SetWindowMinimumSize(window_, kPixelWidth, kPixelHeight);
    renderer_ = sdl_->CreateRenderer(window_, -1, 0);
    if (!renderer_) fail("no renderer for the window");
    // Whole-number scales only, centred, black around: lines stay as sharp
    // as the glyphs at every size.
    sdl_->RenderSetLogicalSize(renderer_, kPixelWidth, kPixelHeight);
    sdl_->RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   kPixelWidth, kPixelHeight);
    if (!texture_) fail("no texture for the screen");
    sdl_->StartTextInput();

    if (::pipe2(g_pipe, O_CLOEXEC) == 0) {
        // A handler never blocks on a full pipe: one byte there is enough.
        ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
        signal_thread_ = std::thread([this, sdl = sdl_] {
            char b = 0;
            while (::read(g_pipe[0], &b, 1) >= 0 || errno == EINTR) {
                if (stopping_) return;
                SDL_Event e{};
                e.type = SDL_USEREVENT;
                sdl->PushEvent(&e);
            }
        });
        struct sigaction sa {};
        sa.sa_handler = on_window_end_signal;
        sigemptyset(&sa.sa_mask);
        for (int sig : kEndSignals) ::sigaction(sig, &sa, nullptr);
    }
    screen.set_presenter([this] { present(clock.monotonic_ms()); });
}

Window::Impl::~Impl() {
    for (int sig : kEndSignals) ::signal(sig, SIG_DFL);
    if (signal_thread_.joinable()) {
        stopping_ = true;
        const char b = 0;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
        signal_thread_.join();
    }
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
    if (!video_) return;
    if (texture_) sdl_->DestroyTexture(texture_);
    if (renderer_) sdl_->DestroyRenderer(renderer_);
    if (window_) sdl_->DestroyWindow(window_);
    sdl_->QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Impl::present(std::int64_t now_ms) {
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
            g_signal = SIGHUP;
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_signal = SIGHUP;
            // Uncovered, resized, back from an icon: paint it all again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED)
                repaint_ = true;
            return;
        case SDL_KEYDOWN: {
            const SDL_Keysym k = e.key.keysym;
            if (!e.key.repeat) key_pressed_ = true;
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
            // Alt-O types an "o" as well on some systems: it is the same key.
            if (text_follows)
                sdl_->PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            return;
        }
        case SDL_TEXTINPUT:
            for (int k : keys_from_text(e.text.text)) keys_.push_back(k);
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

std::optional<int> Window::Impl::next_key(std::optional<std::int64_t> deadline_ms) {
    for (;;) {
        check_signals();
        const std::int64_t now = clock.monotonic_ms();
        present(now);
        if (!keys_.empty()) {
            const int k = keys_.front();
            keys_.pop_front();
            return k;
        }
        if (deadline_ms && now >= *deadline_ms) return std::nullopt;
        // Asleep until a key, the deadline or the next blink, nothing else.
        std::int64_t wait = -1;
        if (deadline_ms) wait = *deadline_ms - now;
        if (pixels_->blinks()) {
            const std::int64_t flip = (now / kBlinkHalfMs + 1) * kBlinkHalfMs - now;
            wait = wait < 0 ? flip : std::min(wait, flip);
        }
        pump(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
    }
}

void Window::Impl::drain() {
    SDL_Event e;
    while (sdl_->PollEvent(&e)) handle(e);
    keys_.clear();
}

void Window::Impl::finish(bool keep_screen) {
    if (!video_) return;
    present(clock.monotonic_ms());
    if (!keep_screen) return;
    // Keys typed before the last screen came are not the answer to it.
    drain();
    key_pressed_ = false;
    while (!key_pressed_ && !g_signal.load()) {
        const std::int64_t now = clock.monotonic_ms();
        present(now);
        int wait = -1;
        if (pixels_->blinks())
            wait = static_cast<int>((now / kBlinkHalfMs + 1) * kBlinkHalfMs - now);
        pump(wait);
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

}  // namespace qx::platform
