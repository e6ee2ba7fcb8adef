// The flatten search and the middle-to-door handoff of one small load (the
// handoff self-test's world: a 100 x 200 floor, four units): flattenOne from
// its candidates to the chosen blocks, and the handoff's plan lookup and
// block realisation. The memos behind them are warm after the first round,
// so the figures are those of a repeated question.
#include <benchmark/benchmark.h>

#include "config/settings.h"
#include "masters/ctr_fixture.h"
#include "config/account_profile.h"
#include "solver/skeleton/global_resets.h"
#include "selftest/lkn_handoff_tests.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/flatten_search.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/ldm.h"
#include "solver/rows/handoff.h"
#include "solver/rows/nose_library.h"

namespace {

class HandoffBenchWorld {
public:
    HandoffBenchWorld() : settings_(theSettings), latch_(theK7Latch), profile_(theAccountProfile) {
        world = makeN3HandoffTestWorld();
        ctr = ctrOfSpec(0, Ctr::kDefaultWeight);
    }
    ~HandoffBenchWorld() {
        NoseLibrary::clearAll();
        theLDM.reset();
        theLDM.clearIndexes();
        resetAllMasters();
        theAccountProfile = profile_;
        theSettings = settings_;
        theK7Latch = latch_;
    }
    N3HandoffWorld world;
    Ctr ctr;

private:
    CtrMastersScope ctrScope_;
    Settings settings_;
    K7ModePair latch_;
    AccountProfile profile_;
};

void BM_FlattenOne(benchmark::State& state) {
    HandoffBenchWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(flattenOne(w.ctr, w.world.whole));
}
BENCHMARK(BM_FlattenOne);

void BM_HandoffSke(benchmark::State& state) {
    HandoffBenchWorld w;
    for (auto _ : state) benchmark::DoNotOptimize(handoffSke(w.ctr, w.world.whole));
}
BENCHMARK(BM_HandoffSke);

}  // namespace
