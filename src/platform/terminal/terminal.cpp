#include "platform/terminal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signals.h"
#include "platform/sound/audio.h"
#include "platform/terminal/charset.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/keydecode.h"
#include "platform/terminal/notice.h"
#include "platform/terminal/terminfo.h"
#include "text/cp437.h"

namespace qx::platform {
namespace {

// xterm's "Alt sends Esc": saved and set on the way in, put back as it was on
// every way out (switching it off would leave the user's Alt keys changed).
constexpr char kAltSendsEscOn[] = "\x1b[?1036s\x1b[?1036h";
constexpr char kAltSendsEscBack[] = "\x1b[?1036r";
// Ctrl-\ in the game's modes, should it arrive as a quit around a stop.
constexpr unsigned char kCtrlBackslash = 0x1C;
// Reads that found nothing although poll said there was input, in a row,
// before the terminal counts as gone (a hang-up that poll does not report).
constexpr int kEmptyReadsForHangup = 64;

void write_out(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void set_modes(const termios& modes, int when = TCSANOW) {
    while (::tcsetattr(STDIN_FILENO, when, &modes) != 0 && errno == EINTR) {
    }
}

// The shell's modes come back only once the terminal has read everything the
// game wrote: under them a Ctrl-C or Ctrl-Z still on its way would throw
// away output not yet read, the switch back to the normal screen with it.
void give_back_modes(const termios& saved) {
    set_modes(saved, TCSADRAIN);
}

// The modes the game plays in, made from the ones it found: keys one by one
// without echo (Ctrl-C stays an interrupt and Ctrl-Z a stop); Ctrl-S and
// Ctrl-Q are keys of the game (19 is Left), not flow control that would
// freeze the screen; Ctrl-\ is a key too (28), not the terminal's quit. A
// read never waits (VMIN 0): the wait is poll's, which has a deadline. A
// Ctrl-Z or Ctrl-C throws away neither the keys typed after it nor output
// the terminal has not read yet (NOFLSH): the game decides what comes next.
termios game_modes(termios t) {
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    t.c_lflag |= ISIG | NOFLSH;
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF);
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

// How long a lone Esc waits for a byte that would make it Alt or a
// sequence: ESCDELAY, as curses reads it, or 25 ms.
int esc_delay_ms() {
    const char* d = std::getenv("ESCDELAY");
    const int v = d ? std::atoi(d) : 0;
    return v > 0 ? v : 25;
}

// An 8-colour entry of the xterm family (Debian's xterm runs under TERM=xterm)
// for a terminal that has the 16 all the same: xterm says so itself in
// XTERM_VERSION, and a terminal that announces direct colour in COLORTERM
// has the 16 too. The bright foregrounds then come as colours 90-97 rather
// than in bold, which xterm draws by overstriking (the shades turn into
// stripes) and some terminals in a colour of their own. Other families are
// left at 8: a multiplexer's entry (screen) may be passed those variables
// from a terminal outside it.
bool sixteen_beyond_the_entry(const TerminalCaps& caps) {
    const char* term = std::getenv("TERM");
    if (caps.colours != 8 || !term || !std::string_view(term).starts_with("xterm")) return false;
    const char* version = std::getenv("XTERM_VERSION");
    const char* colorterm = std::getenv("COLORTERM");
    const std::string_view direct = colorterm ? colorterm : "";
    return (version && *version) || direct == "truecolor" || direct == "24bit";
}

}  // namespace

void require_terminal() {
    const bool in = ::isatty(STDIN_FILENO) == 1, out = ::isatty(STDOUT_FILENO) == 1;
    if (in && out) return;
    const char* which = !in && !out ? "standard input and output are"
                        : !in       ? "standard input is"
                                    : "standard output is";
    throw TerminalUnavailable(TerminalUnavailable::Reason::NotATerminal,
                              std::string(which) + " not a terminal; the game needs one");
}

class Terminal::Impl : public InputSource {
  public:
    Impl(const TerminalCaps& caps, const termios& saved);
    ~Impl() override;
    void take();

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
    void enter(bool first);
    std::string leave_bytes() const;
    void leave();
    void suspend();
    void take_events();
    void query_size();
    void present();
    void repaint_all() {
        shown_valid_ = false;
        writer_.invalidate();
    }
    bool read_input(int timeout_ms);
    void check_signals();
    // Everything goes out through here, after what is held back.
    void send(const std::string& bytes);

    TerminalCaps caps_;
    std::shared_ptr<const EightBitGlyphs> eight_bit_;  // where the locale is not UTF-8
    termios saved_;
    KeyDecoder decoder_;
    bool active_ = false;
    ColourMode mode_ = ColourMode::Mono;
    FrameWriter writer_;
    int rows_ = kRows, cols_ = kColumns;
    bool cursor_shown_ = false;
    bool shown_valid_ = false;
    bool too_small_ = false;
    int notice_rows_ = -1, notice_cols_ = -1;
    int empty_reads_ = 0;
    // The set-up of the terminal waits for the first frame, so that the
    // terminal gets both in one write.
    std::string held_;
    std::uint64_t shown_version_ = ~std::uint64_t{0};
};

Terminal::Impl::Impl(const TerminalCaps& caps, const termios& saved)
    : caps_(caps), saved_(saved), decoder_(esc_delay_ms(), entry_keys(caps.keys)) {
    // The game's character tests are on single bytes, whatever the locale:
    // only the terminal's glyphs and keys follow its character set, UTF-8
    // or an 8-bit one.
    if (const std::string codeset = locale_codeset(); !is_utf8(codeset)) {
        const std::array<unsigned char, 256> codes = cp437_in_codeset(codeset);
        eight_bit_ = std::make_shared<EightBitGlyphs>(
            eight_bit_glyphs(codes, caps_.acs_map, caps_.enter_acs, caps_.leave_acs));
        // Without a letter of its own (ASCII) the keys may still come as UTF-8.
        if (std::any_of(codes.begin() + 0x80, codes.end(), [](unsigned char b) { return b != 0; }))
            decoder_.read_eight_bit(codes);
    }
    const char* no_colour = std::getenv("NO_COLOR");
    colour = caps_.colour && !(no_colour && *no_colour);
    if (colour)
        mode_ = (caps_.colours >= 16 && caps_.pairs >= 129) || sixteen_beyond_the_entry(caps_)
                    ? ColourMode::Sixteen
                    : ColourMode::Eight;
    query_size();
    TerminalTraits traits;
    traits.mode = mode_;
    traits.rows = rows_;
    traits.columns = cols_;
    traits.auto_wrap = caps_.auto_wrap;
    traits.wrap_glitch = caps_.wrap_glitch;
    traits.insert_char = caps_.insert_char;
    traits.eight_bit = eight_bit_;
    writer_.set_traits(traits);
}

void Terminal::Impl::take() {
    if (active_) return;
    query_size();
    signals::install();
    // A signal that ends the game cuts a tune short.
    speaker.set_interrupt({signals::wake_fd(), [] { return signals::ending_signal() != 0; }});
    enter(true);
    active_ = true;
    screen.set_presenter([this] { present(); });
}

Terminal::Impl::~Impl() {
    if (active_) finish(false);
}

void Terminal::Impl::query_size() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows_ = ws.ws_row;
        cols_ = ws.ws_col;
    }
}

// What gives the terminal back: the default rendition, the cursor, the
// normal screen (or, without one, the last row, where the shell goes on),
// and the Alt mode as it was.
std::string Terminal::Impl::leave_bytes() const {
    std::string out = eight_bit_ ? eight_bit_->leave_acs : std::string();
    out += "\x1b[0m";
    out += caps_.show_cursor;
    if (caps_.leave_alternate.empty())
        out += "\x1b[" + std::to_string(rows_) + ";1H";
    else
        out += caps_.leave_alternate;
    out += kAltSendsEscBack;
    return out;
}

// Takes the terminal, at start and back from a stop. The restore that a
// crash or exit() does is armed first, so that no way out misses it.
void Terminal::Impl::enter(bool first) {
    std::string restore = leave_bytes();
    restore += "\r\n";
    signals::set_restore(restore.data(), restore.size(), &saved_);
    set_modes(game_modes(saved_));
    std::string out = kAltSendsEscOn;
    // A hint that most terminals ignore.
    if (first && (rows_ < kRows || cols_ < kColumns)) out += "\x1b[8;25;80t";
    out += caps_.enter_alternate;
    out += caps_.keypad_off;
    out += caps_.hide_cursor;
    if (eight_bit_ && !eight_bit_->enter_acs.empty()) out += caps_.enable_acs;
    held_ = out;
    cursor_shown_ = false;
    repaint_all();
    notice_rows_ = -1;
}

void Terminal::Impl::leave() {
    send(leave_bytes());
    give_back_modes(saved_);
    signals::clear_restore();
}

// Ctrl-Z, acted on here rather than in the signal handler, where it would
// race with the drawing and the reads: the terminal is given back whole, the
// program stops, and on its return takes the terminal again and paints all.
// Without job control the stop is dropped and the game goes on at once.
void Terminal::Impl::suspend() {
    signals::quit_as_key(true);
    leave();
    signals::stop_now();
    query_size();
    enter(false);
    signals::quit_as_key(false);
    signals::take_continued();
    for (int n = signals::take_quit_keys(); n > 0; --n)
        decoder_.feed(kCtrlBackslash, clock.monotonic_ms());
}

void Terminal::Impl::take_events() {
    if (signals::take_stop_request()) suspend();
    // Continued after a stop that was not ours (SIGSTOP): the shell may have
    // set its own modes and written over the screen meanwhile.
    if (signals::take_continued()) {
        set_modes(game_modes(saved_));
        repaint_all();
        notice_rows_ = -1;
    }
    if (signals::take_resized()) {
        query_size();
        repaint_all();
        notice_rows_ = -1;
    }
}

void Terminal::Impl::present() {
    if (!active_) return;
    take_events();
    TerminalTraits traits = writer_.traits();
    traits.rows = rows_;
    traits.columns = cols_;
    writer_.set_traits(traits);
    if (rows_ < kRows || cols_ < kColumns) {
        if (!too_small_ || notice_rows_ != rows_ || notice_cols_ != cols_) {
            std::string out = cursor_shown_ ? caps_.hide_cursor : std::string();
            out += writer_.notice(size_notice(cols_, rows_));
            send(out);
            cursor_shown_ = false;
            notice_rows_ = rows_;
            notice_cols_ = cols_;
        }
        too_small_ = true;
        return;
    }
    if (too_small_) {
        too_small_ = false;
        repaint_all();
    }
    if (shown_valid_ && shown_version_ == screen.version()) return;
    const bool cursor = screen.cursor_visible();
    // Whatever is held back goes out first, in the same write.
    std::string out = std::move(held_);
    held_.clear();
    if (!cursor && cursor_shown_) {
        out += caps_.hide_cursor;
        cursor_shown_ = false;
    }
    writer_.frame(screen, out);
    // Shown only once it stands where it belongs.
    if (cursor && !cursor_shown_) {
        out += caps_.show_cursor;
        cursor_shown_ = true;
    }
    write_out(out);
    shown_valid_ = true;
    shown_version_ = screen.version();
}

void Terminal::Impl::check_signals() {
    signals::throw_if_ending();
}

// True when bytes came from the terminal. Never waits past timeout_ms: the
// terminal's modes make a read return at once, even when what poll saw has
// been taken away meanwhile (a Ctrl-Z flushes the input).
bool Terminal::Impl::read_input(int timeout_ms) {
    const int wake = signals::wake_fd();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    const int n = ::poll(fds, wake >= 0 ? 2 : 1, timeout_ms);
    if (n <= 0) return false;
    if (wake >= 0 && (fds[1].revents & POLLIN)) signals::clear_wake();
    if (fds[0].revents & (POLLNVAL | POLLHUP | POLLERR)) {
        // The terminal went away: nobody is left to play.
        signals::raise_ending(SIGHUP);
        return false;
    }
    if (!(fds[0].revents & POLLIN)) return false;
    unsigned char buf[256];
    const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
    if (got < 0 && errno != EINTR && errno != EAGAIN) {
        signals::raise_ending(SIGHUP);
        return false;
    }
    if (got <= 0) {
        if (++empty_reads_ >= kEmptyReadsForHangup) signals::raise_ending(SIGHUP);
        return false;
    }
    empty_reads_ = 0;
    const std::int64_t now = clock.monotonic_ms();
    for (ssize_t i = 0; i < got; ++i) decoder_.feed(buf[i], now);
    return true;
}

std::optional<int> Terminal::Impl::next_key(std::optional<std::int64_t> deadline_ms) {
    for (;;) {
        check_signals();
        present();
        signals::install_rest();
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
        // The deadline holds whatever is pending: a sequence that is still
        // coming stays in the decoder for the next wait. (Bytes that trickle
        // in, each within the Esc delay of the last, would hold it for ever.)
        if (deadline_ms && clock.monotonic_ms() >= *deadline_ms) {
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
    // long as the decoder would from here, and no longer, so that bytes
    // that keep trickling in do not hold the game.
    if (const auto d = decoder_.deadline()) {
        const std::int64_t until = *d;
        for (std::int64_t now = clock.monotonic_ms(); now < until && decoder_.deadline();
             now = clock.monotonic_ms()) {
            if (!read_input(static_cast<int>(until - now))) break;
            while (read_input(0)) {
            }
        }
    }
    decoder_.reset();
}

void Terminal::Impl::finish(bool keep_screen) {
    if (!active_) return;
    active_ = false;
    // The size now, which a resize not yet seen by the key loop may have changed.
    query_size();
    const int rows = rows_, cols = cols_;
    const bool whole = rows >= kRows && cols >= kColumns;
    if (keep_screen && whole) {
        active_ = true;
        present();
        active_ = false;
    }
    std::string out = leave_bytes();
    if (keep_screen) {
        // The game drew on the alternate screen, which is gone now: paint the
        // last screen again on the normal one. A terminal too small for it
        // gets the rows that fit when nothing below them is text (80 x 24
        // loses only the background of the last row), or else the screen's
        // text.
        const int painted = whole ? kRows : rows;
        if (whole || (cols >= kColumns && !text_from_row(screen, painted))) {
            out += "\x1b[H\x1b[2J";
            std::optional<Rendition> current;
            // An 8-bit terminal's glyphs go a run of one rendition at a time,
            // which leaves its normal character set around every change.
            std::string run;
            const auto end_run = [&] {
                out += writer_.text(run);
                run.clear();
            };
            for (int r = 0; r < painted; ++r) {
                if (r > 0) {
                    end_run();
                    out += "\r\n";
                }
                for (int c = 0; c < kColumns; ++c) {
                    const Cell& cell = screen.cell(r, c);
                    const Rendition want = rendition(cell.attr, mode_);
                    if (current != want) {
                        end_run();
                        out += sgr_change(std::nullopt, want);
                        current = want;
                    }
                    if (eight_bit_)
                        run += static_cast<char>(cell.ch);
                    else
                        text::append_utf8(out,
                                          cell.ch == 0 ? U' ' : text::cp437_to_unicode(cell.ch));
                }
            }
            end_run();
            out += "\x1b[0m";
            out += "\x1b[" + std::to_string(std::min(screen.cursor_row(), painted - 1) + 1) + ";" +
                   std::to_string(screen.cursor_col() + 1) + "H";
            out += screen.cursor_visible() ? caps_.show_cursor : caps_.hide_cursor;
        } else {
            out += "\x1b[0m\x1b[H\x1b[2J";
            for (const std::string& l : last_screen_text(screen, cols))
                out += writer_.text(l) + "\r\n";
        }
    }
    send(out);
    give_back_modes(saved_);
    signals::clear_restore();
}

void Terminal::Impl::send(const std::string& bytes) {
    if (held_.empty()) return write_out(bytes);
    held_ += bytes;
    write_out(held_);
    held_.clear();
}

Terminal::Terminal() {
    require_terminal();
    std::string problem;
    const std::optional<TerminalCaps> caps = read_terminfo(problem);
    if (!caps) throw TerminalUnavailable(TerminalUnavailable::Reason::UnknownTerminal, problem);
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        throw TerminalUnavailable(TerminalUnavailable::Reason::NotATerminal,
                                  "the terminal's modes cannot be read");
    impl_ = std::make_unique<Impl>(*caps, saved);
}

Terminal::~Terminal() = default;

void Terminal::take() {
    impl_->take();
}

Platform Terminal::platform() {
    return Platform{impl_->screen,  impl_->keyboard, impl_->clock, impl_->files,
                    impl_->speaker, impl_->printer,  impl_->colour};
}

void Terminal::finish(bool keep_screen) {
    impl_->finish(keep_screen);
}

}  // namespace qx::platform
