// The window backend on SDL's offscreen video driver: what reaches the
// window's pixels, glyphs from the system's console fonts included.
#include "platform/window/window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "helpers.h"
#include "platform/glyphs/glyphs.h"
#include "platform/signals.h"
#include "platform/sound/audio.h"
#include "platform/sound/sdl_api.h"

namespace qx::platform {
namespace {

class WindowDevice : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        window_ = new Window();
        window_->open("Quorix");
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    static Screen& screen() { return window_->platform().screen; }
    static Window* window_;
};
Window* WindowDevice::window_ = nullptr;

// The pixels lit in a cell: those that are not its background colour.
int lit_in_cell(const Window::Pixels& p, int row, int col, std::uint32_t bg) {
    int n = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
            n += p.at(col * kGlyphWidth + x, row * kGlyphHeight + y) != bg;
    return n;
}

TEST_F(WindowDevice, EveryGlyphIsDrawnButTheBlankOnes) {
    Screen& s = screen();
    s.show_cursor(false);
    for (int code = 0; code < 256; ++code)
        s.cell(code / 16, (code % 16) * 2) = {static_cast<std::uint8_t>(code), 0x07};
    window_->show_at(0);
    const Window::Pixels p = window_->read_pixels();
    ASSERT_GE(p.width, kPixelWidth);
    for (int code = 0; code < 256; ++code) {
        const int n = lit_in_cell(p, code / 16, (code % 16) * 2, pc_colour(0));
        if (code == 0 || code == 32 || code == 255)
            EXPECT_EQ(n, 0) << code;
        else
            EXPECT_GT(n, 0) << "glyph " << code << " is blank";
    }
    // Between them the console fonts have every glyph the game does not draw.
    EXPECT_EQ(window_->missing_glyphs(), 0);
}

TEST_F(WindowDevice, FrameReachesTheWindowInThePcColours) {
    Screen& s = screen();
    s.clear_all();
    s.show_cursor(false);
    // A double frame corner with its neighbours, a shade, a bright letter
    // and a blinking one.
    s.cell(2, 2) = {201, 0x1F};
    s.cell(2, 3) = {205, 0x1F};
    s.cell(3, 2) = {186, 0x1F};
    s.cell(5, 10) = {176, 0x5D};  // light magenta dots on magenta
    s.cell(7, 20) = {219, 0x0E};  // a full block of yellow
    s.cell(9, 30) = {219, 0x86};  // a blinking brown block
    s.touch();
    window_->show_at(0);  // the blink's on phase
    Window::Pixels p = window_->read_pixels();
    auto px = [&](int row, int col, int x, int y) {
        return p.at(col * kGlyphWidth + x, row * kGlyphHeight + y);
    };
    const std::uint32_t white = pc_colour(15), blue = pc_colour(1);
    // The corner's two lines run on into the cell to its right ...
    for (int y : {5, 7}) {
        EXPECT_EQ(px(2, 2, 7, y), white) << y;
        EXPECT_EQ(px(2, 3, 0, y), white) << y;
    }
    EXPECT_EQ(px(2, 2, 7, 6), blue);
    // ... and into the one below, in the same columns.
    for (int x : {2, 3, 5, 6}) {
        EXPECT_EQ(px(2, 2, x, 15), white) << x;
        EXPECT_EQ(px(3, 2, x, 0), white) << x;
    }
    EXPECT_EQ(px(3, 2, 4, 0), blue);
    // The light shade: a quarter of the pixels, in the pattern of the PC.
    int dots = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            const std::uint32_t c = px(5, 10, x, y);
            const bool expected = (y % 2 == 0) ? (x == 3 || x == 7) : (x == 1 || x == 5);
            EXPECT_EQ(c, expected ? pc_colour(13) : pc_colour(5)) << x << "," << y;
            dots += c == pc_colour(13);
        }
    EXPECT_EQ(dots, 32);
    EXPECT_EQ(px(7, 20, 4, 8), 0xFFFF55u) << "bright yellow";
    EXPECT_EQ(px(9, 30, 4, 8), 0xAA5500u) << "brown in the on phase";

    window_->show_at(kBlinkHalfMs);  // the off phase
    p = window_->read_pixels();
    EXPECT_EQ(px(9, 30, 4, 8), pc_colour(0)) << "the blinking block hidden";
    EXPECT_EQ(px(7, 20, 4, 8), 0xFFFF55u) << "what does not blink stays";
    window_->show_at(2 * kBlinkHalfMs);
    p = window_->read_pixels();
    EXPECT_EQ(px(9, 30, 4, 8), 0xAA5500u);
}

TEST_F(WindowDevice, CursorIsABlinkingUnderlineWhereTheGameShowsIt) {
    Screen& s = screen();
    s.set_colour("W+/B");
    s.clear_all();
    s.move_cursor(12, 40);
    s.show_cursor(true);
    window_->show_at(0);
    Window::Pixels p = window_->read_pixels();
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 15), pc_colour(15));
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 12), pc_colour(1));
    window_->show_at(kBlinkHalfMs);
    p = window_->read_pixels();
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 15), pc_colour(1));
    s.show_cursor(false);
    window_->show_at(2 * kBlinkHalfMs);
    p = window_->read_pixels();
    EXPECT_EQ(p.at(40 * 8 + 3, 12 * 16 + 15), pc_colour(1));
}

TEST(WindowFirstScale, LeavesRoomForATitleBar) {
    struct Case {
        int width, height, scale;
    };
    for (const Case c : {Case{1280, 800, 1},  // scale 2 would fill it, the title bar off-screen
                         Case{1280, 847, 1}, Case{1280, 848, 2}, Case{1600, 1000, 2},
                         Case{1920, 1080, 2}, Case{1279, 1024, 1}, Case{2560, 1440, 3},
                         Case{3840, 2160, 5}, Case{640, 400, 1}, Case{320, 200, 1}})
        EXPECT_EQ(first_scale(c.width, c.height), c.scale) << c.width << " x " << c.height;
}

TEST(WindowTitle, NamesTheFolderAndThePlaceOfTheTable) {
    struct Case {
        const char *folder, *location, *home, *title;
    };
    for (const Case& c : {
             Case{"/home/ann/games", "", "/home/ann", "Quorix - ~/games"},
             Case{"/home/ann", "", "/home/ann/", "Quorix - ~"},
             Case{"/home/annex/games", "", "/home/ann", "Quorix - /home/annex/games"},
             Case{"/tmp/play", "B", "/home/ann", "Quorix - /tmp/play (B)"},
             Case{"/home/ann/q", "../tables/", "/home/ann", "Quorix - ~/q (../tables/)"},
             Case{"/", "", "/", "Quorix - /"},
             Case{"/tmp/caf\xC3\xA9", "", "", "Quorix - /tmp/caf\xC3\xA9"},
             Case{"/tmp/caf\xE9s", "", "", "Quorix - /tmp/caf?s"},  // Latin-1, no UTF-8
             Case{"/tmp/\xE2\x82", "", "", "Quorix - /tmp/??"},     // cut short
         })
        EXPECT_EQ(window_title(c.folder, c.location, c.home), c.title) << c.folder;
}

// A ten-second tune on the window's speaker, through SDL's disk driver at
// the pace of a sound card, is ended from another thread by `cut` once its
// first samples have reached the device. What the device took by the time
// play() returned tells whether the tune was cut or played to its end; then
// `after` looks at the window. In a process of its own: the window takes
// the process's signals.
struct CutTune {
    std::function<void(Window&)> before = [](Window&) {};
    std::function<void()> cut;
    std::function<int(Window&)> after = [](Window&) { return 0; };
};

int play_and_cut(const std::string& file, const CutTune& script) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    Window window;
    window.open("Quorix");
    script.before(window);
    const Note tune[] = {{4000, 182}};
    std::thread cutter([&] {
        struct stat st {};
        for (int i = 0; i < 2000 && (::stat(file.c_str(), &st) != 0 || st.st_size == 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        script.cut();
    });
    window.platform().speaker.play(tune);
    cutter.join();
    const std::string bytes = qx::testing::slurp(file);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const auto heard = std::count_if(samples.begin(), samples.end(), [](auto v) { return v; });
    if (heard > 10 * kAudioRate / 2) {
        std::fprintf(stderr, "the tune played on: %ld samples\n", static_cast<long>(heard));
        return 1;
    }
    return script.after(window);
}

void push_event(Uint32 type, Uint8 window_event = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = window_event;
    sdl_api()->PushEvent(&e);
}

// A signal during a tune ends it at once, as in the terminal.
TEST(WindowDeviceTune, EndsOnASignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = qx::testing::scratch_folder() + "/samples.raw";
    CutTune script;
    script.cut = [] { ::kill(::getpid(), SIGTERM); };
    script.after = [](Window&) { return signals::ending_signal() == SIGTERM ? 0 : 2; };
    EXPECT_EXIT(::_exit(play_and_cut(file, script)), ::testing::ExitedWithCode(0), "");
}

// The window's events are served while a tune plays: an uncovered window is
// painted, with what the screen holds by then, and the close button ends
// the tune and then the game.
TEST(WindowDeviceTune, ServesTheWindowMeanwhile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string file = qx::testing::scratch_folder() + "/samples.raw";
    CutTune script;
    script.before = [](Window& w) {
        Screen& s = w.platform().screen;
        s.clear_all();
        s.show_cursor(false);
        w.show_at(0);
        s.cell(12, 40) = {219, 0x0E};  // not shown yet
        s.touch();
    };
    script.cut = [] {
        push_event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
        push_event(SDL_QUIT);
    };
    script.after = [](Window& w) {
        if (w.read_pixels().at(40 * 8 + 4, 12 * 16 + 8) != pc_colour(14)) return 3;
        return signals::ending_signal() == SIGHUP ? 0 : 2;
    };
    EXPECT_EXIT(::_exit(play_and_cut(file, script)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qx::platform
