// Counts of one box size in a 40' container (inner 2352 x 12032 x 2698 mm,
// x across, z along, y up): the plain count, two runs, one and two cuts.
#include <benchmark/benchmark.h>

#include <string>

#include "solver/recipes/type_fill_counts.h"

namespace {

const Xzy kContainer40(2352, 12032, 2698);

// A round furniture carton and an odd-sized one (more cut positions that
// cannot reach the volume bound).
const Xzy kCartons[] = {Xzy(800, 500, 400), Xzy(1037, 563, 437)};

void BM_TypeFillCounts(benchmark::State& state) {
    const Xzy box = kCartons[state.range(0)];
    const int query = static_cast<int>(state.range(1));
    int32_t n = 0;
    for (auto _ : state) {
        typeFillCounts t(kContainer40, box.x, box.z, box.y);
        switch (query) {
            case 0: n = t.bestAll(); break;
            case 1: n = t.twoRunCount(); break;
            case 2: n = t.oneCutCount(); break;
            default: n = t.twoCutCount(); break;
        }
        benchmark::DoNotOptimize(n);
    }
    static const char* const kNames[] = {"bestAll", "twoRun", "oneCut", "twoCut"};
    state.SetLabel(std::to_string(box.x) + "x" + std::to_string(box.z) + "x" + std::to_string(box.y) + " " +
                   kNames[query] + "=" + std::to_string(n));
}
BENCHMARK(BM_TypeFillCounts)->ArgsProduct({{0, 1}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond);

}  // namespace
