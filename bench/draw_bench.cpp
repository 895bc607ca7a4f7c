// How long the question draw takes on the bundled table, from the first
// question of a topic to the 100th, where random_number needs about 100 numbers to
// name the one question left.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bundled_table.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "questions/table.h"

namespace {

struct Fixture {
    Fixture() : io(std::filesystem::temp_directory_path() / "quorix-bench"), g(io.platform()) {
        // A copy, so that the marks stay here.
        const auto copy = std::filesystem::temp_directory_path() / "quorix-bench" / "QRX1.DAT";
        std::filesystem::copy_file(g_table, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        g.questions.table = qx::formats::DbfTable::open(copy.string(), qx::kTableAlias);
        g.mem.random_state = 0.987654321;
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
        qx::clear_all_marks(f.g.questions);
        for (int i = 0; i < already; ++i)
            qx::draw_question(f.g.questions, f.g.mem.random_state, f.g.io.clock, 3);
        state.ResumeTiming();
        qx::draw_question(f.g.questions, f.g.mem.random_state, f.g.io.clock, 3);
    }
}
BENCHMARK(BM_Draw)->Arg(0)->Arg(20)->Arg(39)->Arg(99)->Unit(benchmark::kMicrosecond);

// The first draw of a run, which learns where every question is.
void BM_FirstDraw(benchmark::State& state) {
    Fixture f;
    const std::string path = f.g.questions.table->path();
    for (auto _ : state) {
        state.PauseTiming();
        qx::clear_all_marks(f.g.questions);
        f.g.questions.table.reset();
        f.g.questions.table = qx::formats::DbfTable::open(path, qx::kTableAlias);
        state.ResumeTiming();
        qx::draw_question(f.g.questions, f.g.mem.random_state, f.g.io.clock, 3);
    }
}
BENCHMARK(BM_FirstDraw)->Unit(benchmark::kMicrosecond);

// Clearing the marks at sign-in after a game of 40 questions a topic.
void BM_ClearMarks(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        for (int topic = 1; topic <= qx::kTopics; ++topic)
            for (int i = 0; i < 40; ++i)
                qx::draw_question(f.g.questions, f.g.mem.random_state, f.g.io.clock, topic);
        state.ResumeTiming();
        qx::clear_all_marks(f.g.questions);
    }
}
BENCHMARK(BM_ClearMarks)->Unit(benchmark::kMicrosecond);

void BM_LoadQuestion(benchmark::State& state) {
    Fixture f;
    qx::draw_question(f.g.questions, f.g.mem.random_state, f.g.io.clock, 1);
    for (auto _ : state) benchmark::DoNotOptimize(qx::load_question(*f.g.questions.table));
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
