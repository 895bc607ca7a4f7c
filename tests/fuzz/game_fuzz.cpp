// The whole game through the headless backend, played by any keys at any
// times on the bundled question table. It must never reach the error screen
// or the one-line stop (the table is sound, the folder writable), never log
// an error, never run on without waiting for the player, and its score
// arrays must add up at every wait: a total is the sum of its topics, points
// never exceed what the attempts could earn.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/run.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "results/players.h"
#include "support/errors.h"

namespace {

namespace fs = std::filesystem;
namespace key = qx::platform::key;

// Every key a screen of the game tests for, and a few it does not.
constexpr int kKeys[] = {key::Enter, key::Esc,  key::Up,
                         key::Down,  key::Left, key::Right,
                         key::PgDn,  key::Del,  key::Backspace,
                         key::F1,    key::AltO, key::AltS,
                         key::AltH,  key::AltX, key::Other,
                         'Y',        'N',       'y',
                         'n',        'P',       'p',
                         '1',        '2',       '3',
                         '4',        '5',       'T',
                         'F',        'A',       'B',
                         'C',        'D',       130};

// More reads than any run of these keys needs: beyond it the game is going
// round without the player.
constexpr long kMaxReads = 200000;

std::string folder() {
    static const std::string dir =
        (fs::temp_directory_path() / ("quorix-game-fuzz-" + std::to_string(::getpid()))).string();
    // Registered after `dir` is made, so it runs before `dir` is destroyed.
    static const bool removed_at_exit = std::atexit([] {
                                            std::error_code ec;
                                            fs::remove_all(dir, ec);
                                        }) == 0;
    (void)removed_at_exit;
    return dir;
}

void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The score rules, read where the game keeps its arrays.
void check_scores(const qx::GameState& g) {
    const qx::Players& players = g.players;
    if (g.players.count < 1 || g.players.count > qx::kMaxPlayers)
        fail("number of players out of range");
    for (int p = 1; p <= qx::kMaxPlayers; ++p) {
        int points = 0, tries = 0, completed = 0;
        for (int t = 1; t <= qx::kTopics; ++t) {
            const int s = players.points[qx::Players::cell(p, t)];
            const int n = players.tries[qx::Players::cell(p, t)];
            if (s < 0 || n < 0) fail("a negative cell");
            if (s > n * (3 + qx::kExtraPoints)) fail("more points than the attempts could earn");
            points += s;
            tries += n;
            completed += n >= qx::kTriesToComplete;
        }
        if (players.points[qx::Players::total(p)] != points) fail("total points not the sum");
        if (players.tries[qx::Players::total(p)] != tries) fail("total attempts not the sum");
        const int done = players.topics_done[p];
        if (done < 0 || done > completed) fail("more topics completed than played out");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    std::error_code ec;
    fs::remove_all(folder(), ec);
    fs::create_directories(folder());
    fs::copy_file(QUORIX_FUZZ_TABLE, folder() + "/QRX1.DAT");

    platform::Headless io(folder());
    GameState g(io.platform());
    // Byte pairs: a gap before the key (short ones most often, up to past a
    // countdown), then the key.
    std::int64_t at = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        at += static_cast<std::int64_t>(data[i]) * data[i] / 2;
        const std::uint8_t b = data[i + 1];
        const int k = b < 0x80 ? kKeys[b % std::size(kKeys)] : 32 + (b - 0x80) % 95;
        io.input.type_at(at, k);
    }
    long reads = 0;
    io.input.on_read = [&] {
        if (++reads > kMaxReads) fail("the game keeps reading without the player");
        if (io.clock.monotonic_ms() > at + 3600 * 1000) fail("the game runs on by itself");
        check_scores(g);
    };
    int status = kExitOk;
    try {
        status = run(g, {});
    } catch (const platform::ScriptExhausted&) {
        // The keys ran out where the game waits for the player: a normal end.
    }
    if (status != kExitOk) fail("the error screen or the stop");
    if (fs::exists(folder() + "/ERROR.LOG")) fail("an error was logged");
    return 0;
}
