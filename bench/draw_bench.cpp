// How long the question draw takes on the bundled table: every attempt
// searches from the first record, so the cost grows as a topic fills up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/state.h"
#include "platform/headless.h"
#include "questions/table.h"

namespace {

std::string g_table;  // the bundled QRX1.DAT, copied so the marks stay here

struct Fixture {
    Fixture() : io(std::filesystem::temp_directory_path() / "quorix-bench"), g(io.platform()) {
        const auto copy = std::filesystem::temp_directory_path() / "quorix-bench" / "QRX1.DAT";
        std::filesystem::copy_file(g_table, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        g.EX1 = qx::platform::DbfTable::open(copy.string(), "EX1");
        g.mem.ZS = 0.987654321;
    }
    qx::platform::Headless io;
    qx::GameState g;
};

// Draws `already` questions of a topic first, then measures one more draw
// (marks cleared between rounds so each round starts alike).
void BM_Draw(benchmark::State& state) {
    Fixture f;
    const auto already = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        qx::clear_all_marks(f.g);
        for (int i = 0; i < already; ++i) qx::draw_question(f.g, 3);
        state.ResumeTiming();
        qx::draw_question(f.g, 3);
    }
}
BENCHMARK(BM_Draw)->Arg(0)->Arg(20)->Arg(39)->Arg(99)->Unit(benchmark::kMicrosecond);

void BM_LoadQuestion(benchmark::State& state) {
    Fixture f;
    qx::draw_question(f.g, 1);
    for (auto _ : state) benchmark::DoNotOptimize(qx::load_question(*f.g.EX1));
}
BENCHMARK(BM_LoadQuestion);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorix_bench PATH/TO/QRX1.DAT [benchmark flags]\n");
        return 2;
    }
    g_table = argv[1];
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
