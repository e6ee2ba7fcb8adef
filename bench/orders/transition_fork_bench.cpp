// The transition fork solve on a three-section load whose borders reach the
// caps (96 two-level and 192 three-level evaluations) on a warm K7 table,
// with the median milliseconds per evaluation; and the two-level enumeration
// of 40 bases with 3 toppers each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "orders/transitions/transition_fork.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"
#include "solver/stacks/ue_master.h"

namespace {

// Container 2350 x 12000 x 2600. Section 0: 16 bases 1100 x (800 + 10 i)
// x 300; section 1: 16 toppers (600 - 10 i) x 500 x 200; section 2: 3 small
// pieces. Every base covers every topper, every topper the smaller ones.
SectionLists makeCapWorld(CtrLoad& load) {
    // Sections are indexed 0 for the 16 bases, 1 for the 16 toppers and 2 for the 3 small pieces;
    // each piece enters its section with count 1.
    makeBModelTestWorld();
    setTestCtrDims(2350, 12000, 2600);
    load.ctr = Ctr(0, 26000000, 0);
    SectionLists byJe(3);
    for (int16_t i = 0; i < 16; ++i)
        byJe[0][static_cast<uint32_t>(addTestPieceE(1100, static_cast<int16_t>(800 + 10 * i), 300, 10, 100000))] = 1;
    for (int16_t i = 0; i < 16; ++i)
        byJe[1][static_cast<uint32_t>(addTestPieceE(static_cast<int16_t>(600 - 10 * i), 500, 200, 10, 100000))] = 1;
    for (int16_t i = 0; i < 3; ++i)
        byJe[2][static_cast<uint32_t>(addTestPieceE(static_cast<int16_t>(300 - 10 * i), 200, 200, 10, 100000))] = 1;
    // The solve is given the converted lists, not byJe, and the article master is refreshed only
    // after every piece has been added.
    const SectionLists req = forkTestSectionsByArticle(byJe);
    theArtMaster.refresh();
    return req;
}

void BM_TransitionForkSolveAtCaps(benchmark::State& state) {
    CtrLoad load;
    const SectionLists req = makeCapWorld(load);
    theSettings.qTransitionSectionCheck = true;
    theAccountProfile.isUnitLoad = true;
    TransitionFork::clearObservations();
    const auto t0 = std::chrono::steady_clock::now();
    // This first solve runs outside the timed loop, so its time is reported apart as coldSolveMs
    // and every timed iteration starts from the warm table.
    TransitionFork::solve(load, req);  // warms the K7 table
    const double coldMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> perEval;
    int32_t twoLevel = 0, threeLevel = 0, alive = 0;
    for (auto _ : state) {
        // Clearing before each solve keeps the observation list from growing over iterations, and
        // back() then holds only this solve's record.
        TransitionFork::clearObservations();
        benchmark::DoNotOptimize(TransitionFork::solve(load, req));
        const TransitionObservation& obs = theTransitionObservations.back();
        threeLevel = obs.nThreeLevel;
        // Forks not counted as three-level are two-level; for example, 288 forks with 192
        // three-level leave 96 two-level.
        twoLevel = obs.forks - obs.nThreeLevel;
        // alive is reset every iteration, so it counts evaluations with reason 0 in the last solve
        // only, while perEval gathers the times of all iterations.
        alive = 0;
        for (const TransitionForkEval& ev : obs.evals) {
            perEval.push_back(ev.ms);
            alive += ev.reason == 0 ? 1 : 0;
        }
    }
    std::sort(perEval.begin(), perEval.end());
    state.counters["twoLevel"] = twoLevel;
    state.counters["threeLevel"] = threeLevel;
    state.counters["alive"] = alive;
    state.counters["coldSolveMs"] = coldMs;
    // The median takes index size / 2 of the sorted times; with 10 times that is index 5, the
    // upper of the two middle values.
    state.counters["medianMsPerEval"] = perEval.empty() ? 0.0 : perEval[perEval.size() / 2];
}
BENCHMARK(BM_TransitionForkSolveAtCaps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TransitionForkEnumerate40x3(benchmark::State& state) {
    makeBModelTestWorld();
    SectionLists lists(2);
    for (int16_t i = 0; i < 40; ++i) {
        const int32_t je = theEMaster.internPiece(static_cast<int16_t>(1000 + i), 900, 300, 10, 100);
        lists[0][static_cast<uint32_t>(je)] = 1;
    }
    for (int16_t i = 0; i < 3; ++i) {
        const int32_t je = theEMaster.internPiece(static_cast<int16_t>(100 + i), 100, 100, 10, 100);
        lists[1][static_cast<uint32_t>(je)] = 1;
    }
    // The unit master is cooked once after all 43 pieces are interned and before the timed loop,
    // so the loop measures only the enumeration.
    theUeMaster.cook();
    size_t emitted = 0;
    for (auto _ : state) {
        const TransitionForkList k = TransitionFork::enumerate(lists, 3, 96, 0);
        // emitted keeps the candidate count of the last enumeration, reported once the loop ends.
        emitted = k.cands.size();
        benchmark::DoNotOptimize(emitted);
    }
    state.counters["emitted"] = static_cast<double>(emitted);
}
BENCHMARK(BM_TransitionForkEnumerate40x3)->Unit(benchmark::kMicrosecond);

}  // namespace
