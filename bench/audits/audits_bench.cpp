// The audits' hot paths: the mixed-block audit's trigger replay on a derived
// cargo of four sections whose borders reach the cap of 96 candidates (on a
// warm K7 table, with the median milliseconds per evaluation), the analysis
// of a 60-block load of two-layer blocks in two sections, and the floor-plan
// document of a 200-block load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "audits/audit_test_loads.h"
#include "audits/floor_plan_json.h"
#include "audits/mixed_ba_analysis.h"
#include "audits/mixed_ba_trigger.h"
#include "load/ctr_load.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"

namespace {

// Container 2350 x 12000 x 2600. Sections 0 and 2: 16 bases 1100 x
// (800 + 10 i) x 300; sections 1 and 3: 16 toppers (600 - 10 i) x 500 x 200.
// Borders 0 and 1 emit 48 candidates each, the cap stops border 2.
SectionLists makeFourSectionCargo(Ctr& ctr) {
    makeBModelTestWorld();
    setTestCtrDims(2350, 12000, 2600);
    ctr = Ctr(0, 26000000, 0);
    SectionLists cargo(4);
    for (int16_t i = 0; i < 16; ++i) {
        const int32_t base = addTestPieceE(1100, static_cast<int16_t>(800 + 10 * i), 300, 10, 100000);
        const int32_t topper = addTestPieceE(static_cast<int16_t>(600 - 10 * i), 500, 200, 10, 100000);
        cargo[0][static_cast<uint32_t>(base)] = 1;
        cargo[2][static_cast<uint32_t>(base)] = 1;
        cargo[1][static_cast<uint32_t>(topper)] = 1;
        cargo[3][static_cast<uint32_t>(topper)] = 1;
    }
    return cargo;
}

void BM_MixedBaTriggerReplay(benchmark::State& state) {
    Ctr ctr;
    const SectionLists cargo = makeFourSectionCargo(ctr);
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(replayMixedBaTrigger(ctr, cargo, true));  // warms the K7 table
    const double coldMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> perEval;
    size_t forks = 0;
    int32_t alive = 0;
    for (auto _ : state) {
        const MixedBaReplay r = replayMixedBaTrigger(ctr, cargo, true);
        forks = r.evals.size();
        alive = 0;
        for (const TransitionForkEval& e : r.evals) {
            perEval.push_back(e.ms);
            alive += e.reason == 0 ? 1 : 0;
        }
    }
    std::sort(perEval.begin(), perEval.end());
    state.counters["forks"] = static_cast<double>(forks);
    state.counters["alive"] = alive;
    state.counters["coldReplayMs"] = coldMs;
    state.counters["medianMsPerEval"] = perEval.empty() ? 0.0 : perEval[perEval.size() / 2];
}
BENCHMARK(BM_MixedBaTriggerReplay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MixedBlockAnalysis(benchmark::State& state) {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    for (uint32_t i = 0; i < 60; ++i)
        addTestBlock(load, i + 1, f.doubleBaseB(), static_cast<int16_t>(i % 10 * 1100),
                     static_cast<int16_t>(i / 10 * 3000), {0, 1});
    size_t mixed = 0;
    for (auto _ : state) {
        const MixedBlockAnalysis a = analyseMixedBlocks(load);
        mixed = a.blocks.size();
        benchmark::DoNotOptimize(a.nBa);
    }
    state.counters["mixedBlocks"] = static_cast<double>(mixed);
}
BENCHMARK(BM_MixedBlockAnalysis)->Unit(benchmark::kMicrosecond);

void BM_FloorPlanDocument(benchmark::State& state) {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    for (uint32_t i = 0; i < 200; ++i)
        addTestBlock(load, i + 1, f.threeLevelStackB(), static_cast<int16_t>(i % 20 * 500),
                     static_cast<int16_t>(i / 20 * 2000), {0, static_cast<int32_t>(i % 3), 1});
    for (auto _ : state) benchmark::DoNotOptimize(floorPlanDocument(load, u"s.xlsx", u""));
}
BENCHMARK(BM_FloorPlanDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
