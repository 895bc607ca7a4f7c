#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/cp437.h"
#include "platform/keydecode.h"
#include "platform/notice.h"

namespace qx::platform {
namespace {

// PC colour numbers to curses ones: the PC counts blue as 1, curses red.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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
// gives the terminal back while stopped and repaints on SIGCONT.
void install_signal_handlers() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                    SIGPIPE, SIGIO, SIGPWR, SIGXCPU, SIGSTKFLT})
        install(sig, on_end_signal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_end_signal);
    install(SIGWINCH, on_winch);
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
    void repaint_all() { shown_valid_ = false; }
    attr_t attributes(std::uint8_t pc_attr, short& pair) const;
    std::string sgr(std::uint8_t pc_attr) const;
    bool read_input(int timeout_ms);
    void check_signals();

    KeyDecoder decoder_;
    bool active_ = false;
    bool colours_16_ = false;
    bool colours_8_ = false;
    std::array<Cell, kRows * kColumns> shown_{};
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
    // ncursesw drops every non-ASCII glyph in the C locale.
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        ::setenv("LC_CTYPE", "C.UTF-8", 1);
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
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
    if (colour) {
        start_color();
        colours_16_ = COLORS >= 16 && COLOR_PAIRS >= 129;
        colours_8_ = !colours_16_;
        if (colours_16_) {
            for (int fg = 0; fg < 16; ++fg)
                for (int bg = 0; bg < 8; ++bg)
                    init_pair(static_cast<short>(1 + fg * 8 + bg),
                              static_cast<short>(kCursesColour[fg & 7] + (fg & 8)),
                              kCursesColour[bg]);
        } else {
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
            for (int fg = 0; fg < 8; ++fg)
                for (int bg = 0; bg < 8; ++bg) {
                    const int pair = fg * 8 + bg;
                    if (pair == 56 || pair == 0) continue;
                    if (pair < COLOR_PAIRS)
                        init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
                }
            if (56 < COLOR_PAIRS) init_pair(56, COLOR_BLACK, COLOR_BLACK);  // (7,0) lives in pair 0
        }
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

attr_t Terminal::Impl::attributes(std::uint8_t a, short& pair) const {
    const int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    attr_t attrs = (a & 0x80) ? A_BLINK : A_NORMAL;
    pair = 0;
    if (colours_16_) {
        pair = static_cast<short>(1 + fg * 8 + bg);
    } else if (colours_8_) {
        const int p = (fg & 7) * 8 + bg;
        pair = static_cast<short>(p == 56 ? 0 : p == 0 ? 56 : p);
        if (fg & 8) attrs |= A_BOLD;
    } else {
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
    }
    return attrs;
}

std::string Terminal::Impl::sgr(std::uint8_t a) const {
    const int fg = a & 0x0F, bg = (a >> 4) & 0x07;
    std::string s = "\x1b[0";
    if (a & 0x80) s += ";5";
    if (colours_16_) {
        s += ";" + std::to_string((fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]);
        s += ";" + std::to_string(40 + kAnsiColour[bg]);
    } else if (colours_8_) {
        if (fg & 8) s += ";1";
        s += ";" + std::to_string(30 + kAnsiColour[fg & 7]) + ";" +
             std::to_string(40 + kAnsiColour[bg]);
    } else {
        if (bg != 0) s += ";7";
        if (fg & 8) s += ";1";
    }
    return s + "m";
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
            refresh();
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
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = screen.cell(r, c);
            Cell& was = shown_[static_cast<std::size_t>(r * kColumns + c)];
            if (shown_valid_ && was == cell) continue;
            was = cell;
            short pair = 0;
            const attr_t attrs = attributes(cell.attr, pair);
            wchar_t wch[2] = {static_cast<wchar_t>(cell.ch == 0 ? U' ' : cp437_to_unicode(cell.ch)),
                              0};
            cchar_t cc;
            setcchar(&cc, wch, attrs, pair, nullptr);
            mvadd_wch(r, c, &cc);
        }
    shown_valid_ = true;
    shown_version_ = screen.version();
    if (screen.cursor_visible()) {
        curs_set(1);
        move(screen.cursor_row(), screen.cursor_col());
    } else {
        curs_set(0);
    }
    refresh();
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
