// Unit entries: interning an article's unit (the per-row cost of reading an
// article sheet, a hit and a new entry), and building the stacking orders of
// a list of entries.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/intern.h"
#include "masters/e_master.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"

namespace {

void BM_InternUnitHit(benchmark::State& state) {
    resetAllMasters();
    const OrientedFootprint fp(1200, 1000, OrientSet{3});
    theEMaster.intern(24, 2000, 238000, 450000, 150, 22000, fp, u"2", {});
    for (auto _ : state)
        benchmark::DoNotOptimize(theEMaster.intern(24, 2000, 238000, 450000, 150, 22000, fp, u"2", {}));
    resetAllMasters();
}
BENCHMARK(BM_InternUnitHit);

// A sheet of n articles that share a few unit types on their own footprints.
void BM_InternUnitSheet(benchmark::State& state) {
    const auto n = static_cast<int16_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        resetAllMasters();
        state.ResumeTiming();
        for (int16_t i = 0; i < n; ++i)
            theEMaster.intern(12, static_cast<int16_t>(1500 + i % 4 * 100), 240000, 800000, 150, 25000,
                              OrientedFootprint(static_cast<int16_t>(800 + i), 1000, OrientSet{3}), u"2", {});
    }
    state.SetItemsProcessed(state.iterations() * n);
    resetAllMasters();
}
BENCHMARK(BM_InternUnitSheet)->Arg(100)->Arg(1000);

void BM_StackOrders(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        resetAllMasters();
        std::vector<uint32_t> jes;
        for (int32_t i = 0; i < n; ++i)
            jes.push_back(static_cast<uint32_t>(theEMaster.internPiece(static_cast<int16_t>(1000 - 60 * i),
                                                                       static_cast<int16_t>(100 + 50 * i), 300, 10000, 0)));
        const std::vector<uint32_t>* list = gic(jes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(theEMaster.stackOrders(list).size());
    }
    resetAllMasters();
}
BENCHMARK(BM_StackOrders)->Arg(4)->Arg(8);

}  // namespace
