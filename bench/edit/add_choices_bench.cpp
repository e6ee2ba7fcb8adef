// The add choices are rebuilt on every selection change: for the one
// selected block, the replace choices of its layer (with a footprint refit
// per D in scope for a base layer), the choices above and below it and on
// every top slot, and the placement-point choices. Beside it, the feasible
// points of a whole selected block (every point of every level tried).
// A 40' high cube with 40 blocks of two units each (two across, twenty along,
// the first twenty in section 0, the rest in section 1) and 10 articles in
// scope.
#include <benchmark/benchmark.h>

#include <vector>

#include "cabinet_load.h"
#include "edit/add_choices.h"
#include "edit/placement.h"
#include "load/ctr_load.h"

namespace {

struct ChoicesWorld : CabinetLoad {
    ChoicesWorld() : CabinetLoad(true) {}
};

void BM_RefreshAddChoicesBaseLayerOfOneBlock(benchmark::State& state) {
    ChoicesWorld w;
    w.load.uiState.select({w.selected}, {SlotPath::of(kSegEpElement, 0)});
    for (auto _ : state) {
        w.load.refreshAddChoices();
        benchmark::DoNotOptimize(w.load.uiState.insertChoices.size());
    }
    state.counters["replace"] = static_cast<double>(w.load.uiState.replaceChoices.size());
    state.counters["insertKeys"] = static_cast<double>(w.load.uiState.insertChoices.size());
}
BENCHMARK(BM_RefreshAddChoicesBaseLayerOfOneBlock)->Unit(benchmark::kMicrosecond);

void BM_RefreshAddChoicesTopLayerOfOneBlock(benchmark::State& state) {
    ChoicesWorld w;
    w.load.uiState.select({w.selected}, {SlotPath::of(kSegEpElement, 1)});
    for (auto _ : state) {
        w.load.refreshAddChoices();
        benchmark::DoNotOptimize(w.load.uiState.insertChoices.size());
    }
}
BENCHMARK(BM_RefreshAddChoicesTopLayerOfOneBlock)->Unit(benchmark::kMicrosecond);

void BM_PvsForSelectionWholeBlock(benchmark::State& state) {
    ChoicesWorld w;
    // The last ten blocks unloaded: 3 m of free floor at the door.
    std::erase_if(w.load.baMap, [](const auto& entry) { return entry.second.cPos().z0 >= 9000; });
    w.load.rebuildPvs();
    w.load.uiState.select({w.selected}, {});
    size_t n = 0;
    for (auto _ : state) {
        n = w.load.pvsForSelection().size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["points"] = static_cast<double>(n);
}
BENCHMARK(BM_PvsForSelectionWholeBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
