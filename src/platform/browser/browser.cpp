#include "platform/browser/browser.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/browser/browser_keys.h"
#include "platform/browser/glyph_table.h"
#include "platform/browser/printout.h"
#include "platform/glyphs/glyphs.h"
#include "platform/sound/square_wave.h"

// The page's side of each call is in page/page.js, as quorixPage.
EM_JS(void, page_draw, (const void* lit, const void* unlit, int top, int height, int blinks),
      { quorixPage.draw(lit, unlit, top, height, blinks); });
EM_JS(void, page_cells, (const void* cells, int cursor_row, int cursor_col, int cursor_shown),
      { quorixPage.cells(cells, cursor_row, cursor_col, cursor_shown); });
EM_JS(int, page_take_press, (char* out, int size), { return quorixPage.takePress(out, size); });
EM_JS(void, page_drop_presses, (), { quorixPage.dropPresses(); });
EM_ASYNC_JS(void, page_wait, (double timeout_ms), { await quorixPage.wait(timeout_ms); });
EM_ASYNC_JS(void, page_sleep, (double ms), { await quorixPage.sleep(ms); });
EM_JS(int, page_unsaved, (), { return quorixPage.unsaved() ? 1 : 0; });
EM_ASYNC_JS(void, page_save, (), { await quorixPage.save(); });
EM_JS(int, page_audio_rate, (), { return quorixPage.audioRate(); });
EM_JS(void, page_blink, (int half_ms), { quorixPage.blink(half_ms); });
EM_JS(double, page_sound, (const std::int16_t* samples, int count, int rate),
      { return quorixPage.sound(samples, count, rate); });
EM_JS(void, page_printout, (const char* raw, int raw_size, const char* text, int text_size),
      { quorixPage.printout(raw, raw_size, text, text_size); });
EM_JS(void, page_game_over, (), { quorixPage.gameOver(); });

namespace qx::platform {
namespace {

// The tunes as samples at the page's own audio rate, through Web Audio; the
// game's thread sleeps for the tune's length, heard or not (before the first
// key the browser lets no page sound).
class PageSpeaker : public Speaker {
  public:
    void tone(double hertz, int ticks) override {
        const Note note{hertz, ticks};
        play({&note, 1});
    }
    void play(std::span<const Note> tune) override {
        const auto length = std::chrono::duration<double, std::milli>(tune_length(tune)).count();
        if (length <= 0) return;
        // Heard, it ends once the last note has left the loudspeaker: the
        // page's output latency later.
        double latency = 0;
        if (const int rate = page_audio_rate(); rate > 0) {
            const std::vector<std::int16_t> samples = square_wave(tune, rate);
            latency = page_sound(samples.data(), static_cast<int>(samples.size()), rate);
        }
        page_sleep(length + latency);
    }
};

// 0xRRGGBB as the bytes R, G, B and an opaque alpha, in memory order.
std::uint32_t canvas_pixel(std::uint32_t rgb) {
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace

class Browser::Impl : public InputSource {
  public:
    Impl() : lit_(glyph_table()), unlit_(glyph_table()) {
        page_blink(static_cast<int>(kBlinkHalfMs));
        screen.set_presenter([this] { present(); });
        for (std::size_t i = 0; i < Printer::kPorts.size(); ++i)
            spool_sizes_[i] = spool_size(Printer::spool_file(Printer::kPorts[i]));
    }

    std::optional<int> next_key(std::optional<std::int64_t> deadline_ms) override;
    void drain() override;
    void present();
    void finish(bool keep_screen);

    SystemClock clock;
    Screen screen;
    Keyboard keyboard{*this, clock};
    Files files;
    Printer printer{files};
    PageSpeaker speaker;

  private:
    void take_presses();
    void look_for_printout();
    static long spool_size(const std::string& name);

    // Two pictures of the screen: the lit one shows blinking cells and the
    // cursor, the unlit one hides them; the page alternates the two by
    // itself, so that a blinking screen costs the game no wake-up.
    PixelScreen lit_;
    PixelScreen unlit_;
    std::vector<std::uint32_t> lit_rgba_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kPixelWidth) * kPixelHeight);
    std::vector<std::uint32_t> unlit_rgba_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kPixelWidth) * kPixelHeight);
    std::array<std::uint8_t, 2 * kRows * kColumns> cells_{};
    std::uint64_t shown_version_ = ~std::uint64_t{0};
    std::deque<int> keys_;
    std::array<long, Printer::kPorts.size()> spool_sizes_{};
    // The printout being put together: the bytes sent since the game last
    // had a key, in the order they went out.
    std::string printout_;
    bool key_since_print_ = true;
};

void Browser::Impl::present() {
    if (screen.version() == shown_version_) return;
    shown_version_ = screen.version();
    const auto [lit_first, lit_last] = lit_.paint(screen, true);
    const auto [unlit_first, unlit_last] = unlit_.paint(screen, false);
    int first = lit_first, last = lit_last;
    if (unlit_first >= 0 && (first < 0 || unlit_first < first)) first = unlit_first;
    if (unlit_last > last) last = unlit_last;
    if (first >= 0) {
        const std::size_t from = static_cast<std::size_t>(first) * kGlyphHeight * kPixelWidth;
        const std::size_t to = static_cast<std::size_t>(last + 1) * kGlyphHeight * kPixelWidth;
        for (std::size_t i = from; i < to; ++i) {
            lit_rgba_[i] = canvas_pixel(lit_.pixels()[i]);
            unlit_rgba_[i] = canvas_pixel(unlit_.pixels()[i]);
        }
        page_draw(lit_rgba_.data(), unlit_rgba_.data(), first * kGlyphHeight,
                  (last - first + 1) * kGlyphHeight, lit_.blinks() ? 1 : 0);
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Cell cell = screen.cell(r, c);
            const std::size_t i = static_cast<std::size_t>(r * kColumns + c) * 2;
            cells_[i] = cell.ch;
            cells_[i + 1] = cell.attr;
        }
    page_cells(cells_.data(), screen.cursor_row(), screen.cursor_col(),
               screen.cursor_visible() ? 1 : 0);
}

void Browser::Impl::take_presses() {
    char fields[256];
    int n = 0;
    while ((n = page_take_press(fields, sizeof fields)) >= 0)
        if (const auto press =
                parse_page_key(std::string_view(fields, static_cast<std::size_t>(n))))
            if (const auto key = key_from_page(*press)) keys_.push_back(*key);
}

long Browser::Impl::spool_size(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long>(st.st_size)
                                                                 : 0;
}

// The game prints between two reads of the keyboard: what the spool files
// took since the last read is one printout, or the rest of one when no key
// came between.
void Browser::Impl::look_for_printout() {
    std::string sent;
    for (std::size_t i = 0; i < Printer::kPorts.size(); ++i) {
        const std::string name = Printer::spool_file(Printer::kPorts[i]);
        const long size = spool_size(name);
        if (size > spool_sizes_[i]) {
            try {
                sent += files.read(name).substr(static_cast<std::size_t>(spool_sizes_[i]));
            } catch (const FileError&) {
                // Gone meanwhile: nothing to offer.
            }
        }
        spool_sizes_[i] = size;
    }
    if (sent.empty()) return;
    if (key_since_print_) printout_.clear();
    printout_ += sent;
    key_since_print_ = false;
    const std::string text = printout_text(printout_);
    page_printout(printout_.data(), static_cast<int>(printout_.size()), text.data(),
                  static_cast<int>(text.size()));
}

std::optional<int> Browser::Impl::next_key(std::optional<std::int64_t> deadline_ms) {
    look_for_printout();
    for (;;) {
        present();
        take_presses();
        if (!keys_.empty()) {
            const int k = keys_.front();
            keys_.pop_front();
            key_since_print_ = true;
            return k;
        }
        const std::int64_t now = clock.monotonic_ms();
        if (deadline_ms && now >= *deadline_ms) return std::nullopt;
        // Whatever the game wrote is saved before it waits: a closed tab
        // loses at most what came after the last key.
        if (page_unsaved()) page_save();
        // The save took time: the deadline may have passed meanwhile (the
        // page reads a negative time as none).
        page_wait(deadline_ms ? static_cast<double>(
                                    std::max<std::int64_t>(0, *deadline_ms - clock.monotonic_ms()))
                              : -1.0);
    }
}

void Browser::Impl::drain() {
    page_drop_presses();
    keys_.clear();
}

void Browser::Impl::finish(bool keep_screen) {
    present();
    look_for_printout();
    if (page_unsaved()) page_save();
    // The page keeps the last screen; its next key starts a new game.
    if (keep_screen) page_game_over();
}

Browser::Browser() : impl_(std::make_unique<Impl>()) {}
Browser::~Browser() = default;

Platform Browser::platform() {
    return Platform{impl_->screen,  impl_->keyboard, impl_->clock, impl_->files,
                    impl_->speaker, impl_->printer,  true};
}

void Browser::finish(bool keep_screen) {
    impl_->finish(keep_screen);
}

}  // namespace qx::platform
