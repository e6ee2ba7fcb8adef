// Realising a load of three sections, 40 furniture pallets in all, on a 40'
// high cube (2352 x 12032 x 2698): CtrLoad::zBaMap as a whole, beside the
// skeleton solver's own share (solveSkeletons of the same requests); each
// with the solver's floor-state tables warm, and cold (emptied before every
// call, as for the first cook of a new order).
#include <benchmark/benchmark.h>

#include <vector>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "load/realise.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "orders/transitions/transition_fork.h"
#include "selftest/test_worlds.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

// The world for the benchmark's life; every master put back afterwards.
class FurnitureWorld {
public:
    FurnitureWorld() {
        makeBModelTestWorld();
        setTestCtrDims(2352, 12032, 2698);
        const uint32_t sofa = addTestPallet(u"SOFA-3S", 1200, 1000, 1250, 180000, 400000, 3);
        const uint32_t table = addTestPallet(u"TABLE-OAK", 1100, 1000, 900, 250000, 600000, 6);
        const uint32_t chair = addTestPallet(u"CHAIR-SET", 1150, 800, 1200, 120000, 300000, 8);
        theArtMaster.refresh();
        theUeMaster.cook();
        requests = {{{sofa, 8}, {table, 6}}, {{chair, 10}, {table, 4}}, {{sofa, 6}, {chair, 6}}};
        for (const JnMap& m : requests) vecs.push_back(JnVec::fromJnMap(m));
        ctr = Ctr(0, 26000000, 0);
    }
    FurnitureWorld(const FurnitureWorld&) = delete;
    FurnitureWorld& operator=(const FurnitureWorld&) = delete;

    std::vector<JnMap> requests;
    std::vector<JnVec> vecs;
    Ctr ctr;

private:
    BenchWorldRestore restore_;
};

void BM_ZBaMapThreeSections40HC(benchmark::State& state) {
    FurnitureWorld w;
    CtrLoad load;
    load.ctr = w.ctr;
    if (!load.zBaMap(w.requests)) state.SkipWithError("the requests were not realised");
    for (auto _ : state) {
        const bool ok = load.zBaMap(w.requests);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ZBaMapThreeSections40HC)->Unit(benchmark::kMillisecond);

void BM_SolveSkeletonsThreeSections40HC(benchmark::State& state) {
    FurnitureWorld w;
    benchmark::DoNotOptimize(solveSkeletons(w.ctr, w.vecs));
    for (auto _ : state) {
        std::vector<Ska> skas = solveSkeletons(w.ctr, w.vecs);
        benchmark::DoNotOptimize(skas);
    }
}
BENCHMARK(BM_SolveSkeletonsThreeSections40HC)->Unit(benchmark::kMillisecond);

// The solver's whole share of zBaMap: the start test and the skeletons.
void BM_StartAndSolveThreeSections40HC(benchmark::State& state) {
    FurnitureWorld w;
    benchmark::DoNotOptimize(solveSkeletons(w.ctr, w.vecs));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qCanStart(w.ctr, w.requests));
        std::vector<Ska> skas = solveSkeletons(w.ctr, w.vecs);
        benchmark::DoNotOptimize(skas);
    }
}
BENCHMARK(BM_StartAndSolveThreeSections40HC)->Unit(benchmark::kMillisecond);

// The two steps of zBaMap past the solver on the realised load: the
// transition solve over its borders and the placement-level rebuild.
void BM_ZBaMapTransitionSolve40HC(benchmark::State& state) {
    FurnitureWorld w;
    CtrLoad load;
    load.ctr = w.ctr;
    if (!load.zBaMap(w.requests)) state.SkipWithError("the requests were not realised");
    for (auto _ : state) benchmark::DoNotOptimize(TransitionFork::solve(load, w.requests));
}
BENCHMARK(BM_ZBaMapTransitionSolve40HC)->Unit(benchmark::kMillisecond);

void BM_ZBaMapPvRebuild40HC(benchmark::State& state) {
    FurnitureWorld w;
    CtrLoad load;
    load.ctr = w.ctr;
    if (!load.zBaMap(w.requests)) state.SkipWithError("the requests were not realised");
    for (auto _ : state) {
        load.rebuildPvs();
        benchmark::DoNotOptimize(load.uiState.pvSets);
    }
}
BENCHMARK(BM_ZBaMapPvRebuild40HC)->Unit(benchmark::kMillisecond);

void BM_ZBaMapThreeSections40HCCold(benchmark::State& state) {
    FurnitureWorld w;
    CtrLoad load;
    load.ctr = w.ctr;
    for (auto _ : state) {
        state.PauseTiming();
        K7ResetStats();
        state.ResumeTiming();
        const bool ok = load.zBaMap(w.requests);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ZBaMapThreeSections40HCCold)->Unit(benchmark::kMillisecond);

void BM_SolveSkeletonsThreeSections40HCCold(benchmark::State& state) {
    FurnitureWorld w;
    for (auto _ : state) {
        state.PauseTiming();
        K7ResetStats();
        state.ResumeTiming();
        std::vector<Ska> skas = solveSkeletons(w.ctr, w.vecs);
        benchmark::DoNotOptimize(skas);
    }
}
BENCHMARK(BM_SolveSkeletonsThreeSections40HCCold)->Unit(benchmark::kMillisecond);

}  // namespace
