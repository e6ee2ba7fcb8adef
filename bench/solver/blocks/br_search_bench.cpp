// The Br candidate search per kind on a 40-foot floor, and the Bhr
// placements with the slot-scan memo's hit ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/geometry.h"
#include "masters/ctr_spec_master.h"
#include "core/orientation.h"
#include "masters/e_master.h"
#include "solver/stacks/d_master.h"
#include "selftest/bhr_seeded_search.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/br_search.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

// Holds the ids that makePalletWorld interns for its three articles, plus the jd read from the
// record of a.
struct PalletWorld {
    uint32_t a = 0, b = 0, split = 0;
    uint32_t jd = 0;
};

// Interns a pallet article with a 1200 x 1000 footprint under OrientSet(3) and returns its index.
// The pieces, height, weight and rule text come from the caller.
uint32_t pallet(int16_t h, int32_t weight, const WStr& rule, int32_t pieces) {
    return static_cast<uint32_t>(
        theEMaster.intern(pieces, h, weight, 2000000, 0, 0, OrientedFootprint(1200, 1000, OrientSet(3)), rule, {}));
}

// A 40-foot high-cube spec (2690 high, 2400 under the nose fittings) and
// three pallet articles of one footprint.
PalletWorld makePalletWorld() {
    // The profile and settings are replaced before the masters are reset, so every run starts from
    // defaults regardless of earlier benchmarks.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    resetAllMasters();
    setTestCtrSpec(2350, 12000, 2690, 2400, 2580);
    PalletWorld w;
    w.a = pallet(1000, 300000, u"1", 1);
    w.b = pallet(800, 200000, u"1", 1);
    w.split = pallet(1200, 240000, u"1+1", 2);
    // Cooked only after all three articles are interned; jd is read after the cook.
    theUeMaster.cook();
    w.jd = static_cast<uint32_t>(theEMaster.at(static_cast<int32_t>(w.a)).jd);
    return w;
}

void BM_BrSearch(benchmark::State& state) {
    const auto kind = static_cast<int32_t>(state.range(0));
    const PalletWorld w = makePalletWorld();
    // Asks for 8 of a, 6 of b and 5 of the two-piece split article.
    const JnList* request = JnList::fromMap(JnMap{{w.a, 8}, {w.b, 6}, {w.split, 5}});
    const FloorRequest floor{0, JnList::one(w.jd, 10), {static_cast<uint8_t>(2 << 6)}};
    int64_t found = 0;
    // Stats are sampled around the loop, so the ratio counts only the probes of the timed
    // searches.
    const SlotScanStats before = slotScanStats();
    for (auto _ : state) {
        // A fresh search each iteration, so no groups carry over.
        BrSearch s;
        found += s.search(floor, request, kind) ? 1 : 0;
        benchmark::DoNotOptimize(s.groups.data());
    }
    // Every iteration has to find a result; a single failure skips the run.
    if (found != static_cast<int64_t>(state.iterations())) state.SkipWithError("the search failed");
    const SlotScanStats after = slotScanStats();
    const double hits = static_cast<double>(after.hits - before.hits);
    const double probes = hits + static_cast<double>(after.misses - before.misses);
    // Probes are hits plus misses, and no probes gives 0 rather than 0/0.
    state.counters["memoHitRatio"] = probes > 0 ? hits / probes : 0.0;
    // The max with 1 guards the division when there are no iterations.
    state.counters["scansPerSearch"] = probes / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
// The argument is the kind passed to search, 0 to 2.
BENCHMARK(BM_BrSearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Whole and pair placements on 120 base stacks of the block-model world, the
// slot-scan memo shared by every iteration (as the candidate code shares it).
void BM_BhrPlacements(benchmark::State& state) {
    const BTopologyFixture f = makeBModelTestWorld();
    BrSearch seeded;
    makeBhrSeededSearch(seeded, f, 120);
    // Emptying the memo before the loop means the first placements miss and later ones can hit.
    resetSlotScanMemo();
    const SlotScanStats before = slotScanStats();
    for (auto _ : state) {
        // Copying the seeded search each iteration keeps placements from piling up across
        // iterations.
        BrSearch s = seeded;
        benchmark::DoNotOptimize(s.placeWhole(static_cast<uint32_t>(f.jeTop), 2, nullptr));
        benchmark::DoNotOptimize(s.placePair(static_cast<uint32_t>(f.jeTopSplit), 2, nullptr));
    }
    const SlotScanStats after = slotScanStats();
    const double hits = static_cast<double>(after.hits - before.hits);
    const double probes = hits + static_cast<double>(after.misses - before.misses);
    state.counters["memoHitRatio"] = probes > 0 ? hits / probes : 0.0;
}
BENCHMARK(BM_BhrPlacements)->Unit(benchmark::kMicrosecond);

}  // namespace
