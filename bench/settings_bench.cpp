// How long loading QRX1.MEM takes as the number of unknown variables in a
// damaged file grows: it should grow in step with the file.
#include <benchmark/benchmark.h>

#include <string>

#include "game/settings.h"

namespace {

std::string unknown_records(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) {
        std::string r(33, '\0');
        const std::string name = "_V" + std::to_string(i);
        r.replace(0, name.size(), name);
        r[11] = static_cast<char>(0xCC);  // logical
        r[16] = 1;
        r[32] = 1;
        bytes += r;
    }
    return bytes + "\x1A";
}

void BM_DecodeUnknownRecords(benchmark::State& state) {
    const std::string bytes = unknown_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        qx::SavedSettings s;
        qx::decode_settings(bytes, s);
        benchmark::DoNotOptimize(s.others.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeUnknownRecords)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
