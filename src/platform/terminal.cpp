#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/cp437.h"
#include "platform/frame.h"
#include "platform/keydecode.h"
#include "platform/notice.h"

namespace qx::platform {
namespace {

std::atomic<int> g_signal{0};
std::atomic<bool> g_resized{false};
int g_wake[2] = {-1, -1};
termios g_saved_termios{};
bool g_have_termios = false;
constexpr char kResetString[] = "\x1b[?1049l\x1b[0m\x1b[?25h\x1b[?1036l\r\n";

void wake() {
    if (g_wake[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &b, 1);
    }
}

extern "C" void on_end_signal(int sig) {
    g_signal = sig;
    wake();
}

extern "C" void on_winch(int) {
    g_resized = true;
    wake();
}

// Curses' own stop handler, which gives the terminal back, stops and takes
// the terminal again.
void (*g_curses_tstp)(int) = nullptr;

extern "C" void on_tstp(int sig) {
    if (g_curses_tstp) g_curses_tstp(sig);
    // In an orphaned process group (started straight from a window or a
    // session command) the kernel drops the stop, no SIGCONT follows, and
    // curses has put back only what it drew itself: paint all again here too.
    g_resized = true;
    wake();
}

extern "C" void on_crash(int sig) {
    // Only async-signal-safe calls: give the terminal back, then die as the signal says.
    [[maybe_unused]] const ssize_t n =
        ::write(STDOUT_FILENO, kResetString, sizeof kResetString - 1);
    if (g_have_termios) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: poll must return to look at the flag
    ::sigaction(sig, &sa, nullptr);
}

// Every signal whose default would end the program ends it through the
// game's own way out, which gives the terminal back and writes no file.
// Asynchronous ones set a flag that the key loop acts on; the ones raised by
// a fault in the program itself (or an abort) cannot wait for that and reset
// the terminal in the handler. SIGXFSZ is ignored: a write over the
// file-size limit then fails with EFBIG and is reported like a full disk.
// SIGTSTP, SIGTTIN and SIGTTOU stop the game and are left to ncurses, which
// gives the terminal back while stopped (SIGTSTP through on_tstp, once
// initscr has put its handler in place).
void install_signal_handlers() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                    SIGPIPE, SIGIO, SIGPWR, SIGXCPU, SIGSTKFLT})
        install(sig, on_end_signal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_end_signal);
    install(SIGWINCH, on_winch);
    // Back from Ctrl-Z curses repaints only what it drew itself: paint all again.
    install(SIGCONT, on_winch);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        install(sig, on_crash);
    ::signal(SIGXFSZ, SIG_IGN);
}

void write_out(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Where curses' output goes while sync_curses collects it.
std::string* g_curses_out = nullptr;
extern "C" int to_curses_out(int c) {
    g_curses_out->push_back(static_cast<char>(c));
    return c;
}

}  // namespace

class Terminal::Impl : public InputSource {
  public:
    Impl();
    ~Impl() override;

    std::optional<int> next_key(std::optional<std::int64_t> deadline_ms) override;
    void drain() override;
    void finish(bool keep_screen);

    SystemClock clock;
    Screen screen;
    Keyboard keyboard{*this, clock};
    Files files;
    SdlSpeaker speaker;
    Printer printer{files};  // spool files in the current directory
    bool colour = true;

  private:
    void present();
    void repaint_all() {
        shown_valid_ = false;
        writer_.invalidate();
    }
    std::string sgr(std::uint8_t pc_attr) const;
    void sync_curses();
    bool read_input(int timeout_ms);
    void check_signals();

    KeyDecoder decoder_;
    bool active_ = false;
    ColourMode mode_ = ColourMode::Mono;
    // Frames are written by our own writer rather than by curses: one write
    // per frame instead of one per line, no blank pre-paint, no colour pairs.
    FrameWriter writer_;
    bool cursor_shown_ = false;
    bool shown_valid_ = false;
    bool too_small_ = false;
    int notice_rows_ = -1, notice_cols_ = -1;
    std::uint64_t shown_version_ = ~std::uint64_t{0};
};

Terminal::Impl::Impl()
    : decoder_([] {
          const char* d = std::getenv("ESCDELAY");
          const int v = d ? std::atoi(d) : 0;
          return v > 0 ? v : 25;
      }()) {
    // No locale is set up (loading one took a tenth of the start-up): the
    // frames are encoded as UTF-8 here, curses writes only the ASCII size
    // notice, and the game's character tests are on single bytes.
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    speaker.set_interrupt({g_wake[0], [] { return g_signal.load() != 0; }});
    if (::tcgetattr(STDIN_FILENO, &g_saved_termios) == 0) g_have_termios = true;
    // Before initscr, so ncurses keeps ours instead of installing its own.
    install_signal_handlers();

    // xterm: send Alt+letter as Esc and the letter; ask for 80 x 25 (a hint
    // most terminals ignore). Written before initscr, where they still arrive.
    std::string pre = "\x1b[?1036h";
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && (ws.ws_row < kRows || ws.ws_col < kColumns))
        pre += "\x1b[8;25;80t";
    write_out(pre);

    initscr();
    active_ = true;
    struct sigaction tstp {};
    if (::sigaction(SIGTSTP, nullptr, &tstp) == 0 && !(tstp.sa_flags & SA_SIGINFO) &&
        tstp.sa_handler != SIG_DFL && tstp.sa_handler != SIG_IGN) {
        g_curses_tstp = tstp.sa_handler;
        install(SIGTSTP, on_tstp);
    }
    cbreak();  // Ctrl-C stays an interrupt
    // Ctrl-S and Ctrl-Q are keys of the game (19 is Left), not flow control
    // that would freeze the screen.
    // Ctrl-\ is a key too (28), not the terminal's quit signal.
    termios flow{};
    if (::tcgetattr(STDIN_FILENO, &flow) == 0) {
        flow.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        flow.c_cc[VQUIT] = _POSIX_VDISABLE;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &flow);
        def_prog_mode();
    }
    noecho();
    nonl();
    keypad(stdscr, FALSE);  // keys are decoded from the raw bytes
    leaveok(stdscr, FALSE);
    curs_set(0);
    const char* no_colour = std::getenv("NO_COLOR");
    colour = has_colors() && !(no_colour && *no_colour);
    if (colour)
        mode_ = tigetnum("colors") >= 16 && tigetnum("pairs") >= 129 ? ColourMode::Sixteen
                                                                     : ColourMode::Eight;
    auto has = [](const char* name) {
        const char* s = tigetstr(name);
        return s != nullptr && s != reinterpret_cast<const char*>(-1);
    };
    TerminalTraits traits;
    traits.mode = mode_;
    traits.rows = LINES;
    traits.columns = COLS;
    traits.auto_wrap = tigetflag("am") > 0;
    traits.wrap_glitch = tigetflag("xenl") > 0;
    traits.insert_char = has("ich1") || has("ich");
    writer_.set_traits(traits);
    // initscr has sent its set-up (alternate screen, modes) already; the
    // first frame clears the screen itself.
    writer_.invalidate();
    // Curses draws only the size notice, in colour pair 0, white on black as
    // before.
    if (colour) {
        start_color();
        if (mode_ == ColourMode::Eight) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    }
    screen.set_presenter([this] { present(); });
    std::set_terminate([] {
        if (!isendwin()) endwin();
        write_out(kResetString);
        std::abort();
    });
}

Terminal::Impl::~Impl() {
    if (active_) finish(false);
}

std::string Terminal::Impl::sgr(std::uint8_t a) const {
    return sgr_change(std::nullopt, rendition(a, mode_));
}

// Our frames moved the cursor and changed the rendition behind curses' back:
// before curses draws again, cursor and rendition are put where it believes
// they are (home, and its colour pair 0), through curses itself so that it
// keeps count.
void Terminal::Impl::sync_curses() {
    mvcur(-1, -1, 0, 0);
    std::fflush(stdout);  // mvcur writes through stdio
    std::string out = "\x1b[H";
    g_curses_out = &out;
    vid_puts(A_BOLD, 0, nullptr, to_curses_out);
    vid_puts(A_NORMAL, 0, nullptr, to_curses_out);
    g_curses_out = nullptr;
    write_out(out);
}

void Terminal::Impl::present() {
    if (!active_) return;
    if (g_resized.exchange(false)) {
        winsize ws{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) resizeterm(ws.ws_row, ws.ws_col);
        clearok(curscr, TRUE);
        repaint_all();
        notice_rows_ = -1;
    }
    const bool small = LINES < kRows || COLS < kColumns;
    if (small) {
        if (!too_small_ || notice_rows_ != LINES || notice_cols_ != COLS) {
            erase();
            attrset(A_NORMAL);
            const std::vector<std::string> notice = size_notice(COLS, LINES);
            for (std::size_t i = 0; i < notice.size(); ++i)
                mvaddnstr(static_cast<int>(i), 0, notice[i].c_str(), COLS);
            curs_set(0);
            cursor_shown_ = false;
            sync_curses();
            refresh();
            writer_.invalidate();
            notice_rows_ = LINES;
            notice_cols_ = COLS;
        }
        too_small_ = true;
        return;
    }
    if (too_small_) {
        too_small_ = false;
        erase();
        repaint_all();
    }
    if (shown_valid_ && shown_version_ == screen.version()) return;
    TerminalTraits traits = writer_.traits();
    traits.rows = LINES;
    traits.columns = COLS;
    writer_.set_traits(traits);
    const bool cursor = screen.cursor_visible();
    if (!cursor && cursor_shown_) {
        curs_set(0);
        cursor_shown_ = false;
    }
    write_out(writer_.frame(screen));
    // Shown only once it stands where it belongs.
    if (cursor && !cursor_shown_) {
        curs_set(1);
        cursor_shown_ = true;
    }
    shown_valid_ = true;
    shown_version_ = screen.version();
}

void Terminal::Impl::check_signals() {
    if (const int sig = g_signal.load()) throw TerminalSignal(sig);
}

// True when bytes came from the terminal.
bool Terminal::Impl::read_input(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    const int n = ::poll(fds, g_wake[0] >= 0 ? 2 : 1, timeout_ms);
    if (n <= 0) return false;
    if (g_wake[0] >= 0 && (fds[1].revents & POLLIN)) {
        char buf[64];
        while (::read(g_wake[0], buf, sizeof buf) > 0) {
        }
    }
    if (fds[0].revents & POLLNVAL) {
        g_signal = SIGHUP;  // no terminal to read from at all
        return false;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        unsigned char buf[256];
        const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            // The terminal went away: nobody is left to play.
            g_signal = SIGHUP;
            return false;
        }
        const std::int64_t now = clock.monotonic_ms();
        for (ssize_t i = 0; i < got; ++i) decoder_.feed(buf[i], now);
        return got > 0;
    }
    return false;
}

std::optional<int> Terminal::Impl::next_key(std::optional<std::int64_t> deadline_ms) {
    for (;;) {
        check_signals();
        present();
        if (decoder_.has_key()) return decoder_.pop();
        const std::int64_t now = clock.monotonic_ms();
        decoder_.tick(now);
        if (decoder_.has_key()) return decoder_.pop();
        std::int64_t wait = -1;
        if (deadline_ms) wait = std::max<std::int64_t>(0, *deadline_ms - now);
        if (const auto d = decoder_.deadline()) {
            const std::int64_t esc = std::max<std::int64_t>(0, *d - now);
            wait = wait < 0 ? esc : std::min(wait, esc);
        }
        read_input(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
        if (decoder_.has_key()) return decoder_.pop();
        if (deadline_ms && clock.monotonic_ms() >= *deadline_ms && !decoder_.deadline()) {
            check_signals();
            return std::nullopt;
        }
    }
}

void Terminal::Impl::drain() {
    while (read_input(0)) {
    }
    // A sequence cut in two by the read goes whole, or its tail would be
    // typed into the next field ("[6~" of a PgDn): wait for the rest as
    // long as the decoder would.
    while (const auto d = decoder_.deadline()) {
        const std::int64_t now = clock.monotonic_ms();
        if (now >= *d) break;
        if (!read_input(static_cast<int>(*d - now))) break;
        while (read_input(0)) {
        }
        decoder_.tick(clock.monotonic_ms());
    }
    decoder_.reset();
}

void Terminal::Impl::finish(bool keep_screen) {
    if (!active_) return;
    // The size now, which a resize not yet seen by the key loop may have changed.
    int rows = LINES, cols = COLS;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        rows = ws.ws_row, cols = ws.ws_col;
    const bool whole = rows >= kRows && cols >= kColumns;
    if (keep_screen && whole) present();
    sync_curses();
    endwin();
    active_ = false;
    std::string out = "\x1b[?1036l";
    if (!keep_screen) {
        out += "\x1b[0m\x1b[?25h";
        write_out(out);
        return;
    }
    // ncurses drew on the alternate screen, which is gone now: paint the
    // last screen again on the normal one. A terminal too small for it gets
    // the rows that fit when nothing below them is text (80 x 24 loses only
    // the background of the last row), or else the screen's text.
    const int painted = whole ? kRows : rows;
    if (whole || (cols >= kColumns && !text_from_row(screen, painted))) {
        out += "\x1b[H\x1b[2J";
        std::uint8_t current = 0xFF;
        for (int r = 0; r < painted; ++r) {
            if (r > 0) out += "\r\n";
            for (int c = 0; c < kColumns; ++c) {
                const Cell& cell = screen.cell(r, c);
                if (cell.attr != current) {
                    out += sgr(cell.attr);
                    current = cell.attr;
                }
                append_utf8(out, cell.ch == 0 ? U' ' : cp437_to_unicode(cell.ch));
            }
        }
        out += "\x1b[0m";
        out += "\x1b[" + std::to_string(std::min(screen.cursor_row(), painted - 1) + 1) + ";" +
               std::to_string(screen.cursor_col() + 1) + "H";
        out += screen.cursor_visible() ? "\x1b[?25h" : "\x1b[?25l";
    } else {
        out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25h";
        for (const std::string& l : last_screen_text(screen, cols))
            out += cp437_to_utf8(l) + "\r\n";
    }
    write_out(out);
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() = default;

Platform Terminal::platform() {
    return Platform{impl_->screen,  impl_->keyboard, impl_->clock, impl_->files,
                    impl_->speaker, impl_->printer,  impl_->colour};
}

void Terminal::finish(bool keep_screen) {
    impl_->finish(keep_screen);
}

}  // namespace qx::platform
