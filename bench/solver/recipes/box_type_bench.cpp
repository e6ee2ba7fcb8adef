// Making box types: what interning a carton size costs before a G7 solve
// may start (its stops, its grid and, upright, its footprint entry), for 100
// different small cartons, every other one upright. The footprint tables and
// footprints are emptied before each round (not timed), so every size is new.
#include <benchmark/benchmark.h>

#include "core/orientation.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/dr_memo.h"
#include "solver/stacks/d_master.h"

namespace {

void BM_InternNewSmallCartons(benchmark::State& state) {
    constexpr int kTypes = 100;
    for (auto _ : state) {
        state.PauseTiming();
        theTMaster.clear();
        theDrMemo = DrMemo();
        theDMaster.reset();
        state.ResumeTiming();
        for (int i = 0; i < kTypes; ++i) {
            const int16_t l = static_cast<int16_t>(20 + (i * 37) % 101);
            const int16_t w = static_cast<int16_t>(20 + (i * 53) % 101);
            const int16_t h = static_cast<int16_t>(20 + (i * 71) % 101);
            benchmark::DoNotOptimize(theTMaster.internSize(l, w, h, orientSetFor(i % 2 == 0)));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTypes);
    theTMaster.clear();
    theDrMemo = DrMemo();
    theDMaster.reset();
}
BENCHMARK(BM_InternNewSmallCartons)->Unit(benchmark::kMillisecond);

}  // namespace
