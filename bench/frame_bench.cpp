// How long the frame writer takes to turn the title screen, the first thing
// a player sees, into the bytes for a cleared terminal, in each colour mode.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bundled_table.h"
#include "game/run.h"
#include "platform/headless/headless.h"
#include "platform/terminal/frame.h"

namespace {

const qx::platform::Screen& title_screen() {
    static const qx::platform::Screen title = [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / "quorix-frame-bench";
        fs::create_directories(dir);
        fs::copy_file(g_table, dir / "QRX1.DAT", fs::copy_options::overwrite_existing);
        qx::platform::Headless io(dir.string());
        qx::GameState g(io.platform());
        std::optional<qx::platform::Screen> first;
        io.input.on_read = [&] {
            if (!first) first = io.screen;
        };
        // The title waits for a key, the sign-in's Esc ends the run.
        io.input.type_at(1001, qx::platform::key::Esc);
        qx::run(g, {});
        fs::remove_all(dir);
        return *first;
    }();
    return title;
}

void BM_TitleFrame(benchmark::State& state) {
    qx::platform::TerminalTraits traits;
    traits.mode = static_cast<qx::platform::ColourMode>(state.range(0));
    const qx::platform::Screen& title = title_screen();
    qx::platform::FrameWriter writer(traits);
    std::size_t bytes = 0;
    for (auto _ : state) {
        writer.cleared();
        const std::string out = writer.frame(title);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TitleFrame)
    ->ArgNames({"mode"})
    ->Args({static_cast<int>(qx::platform::ColourMode::Sixteen)})
    ->Args({static_cast<int>(qx::platform::ColourMode::Eight)})
    ->Args({static_cast<int>(qx::platform::ColourMode::Mono)})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
