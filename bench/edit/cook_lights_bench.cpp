// The light cook on a 40' high cube (2352 x 12032 x 2698): 40 furniture
// pallets of 10 articles in two sections, each pallet too tall to carry
// another, so every pallet is a block of its own. The relight pass judges
// 20 lights (every article in both sections); the cook times a whole
// re-cook of a layout that already holds the requests (the current-layout
// road of order-cut mode) and the full realisation.
#include <benchmark/benchmark.h>

#include <vector>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "edit/cook_lights.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/tt_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

// The world, a cooked load and its light options, for the benchmark's life;
// every master put back afterwards.
class CabinetWorld {
public:
    CabinetWorld() {
        makeBModelTestWorld();
        setTestCtrDims(2352, 12032, 2698);
        theSettings.qTransitionSectionCheck = false;
        std::vector<uint32_t> jas;
        for (int32_t n = 0; n < 10; ++n)
            jas.push_back(addTestPallet(u"CABINET-" + WStr(1, static_cast<char16_t>(u'A' + n)), 800, 600,
                                        static_cast<int16_t>(1400 + 20 * n), 150000 + 5000 * n, 0, 1));
        theArtMaster.refresh();
        theTTMaster.syncArts();
        theUeMaster.cook();
        std::vector<JnMap> requests(2);
        for (size_t i = 0; i < jas.size(); ++i) requests[i < 5 ? 0 : 1][jas[i]] = 4;
        lit.setRequests(requests);
        lit.syncArticles(jas);
        for (CtrLitSection& s : lit.sections) s.relight({1, 1});
        load.ctr = Ctr(0, 26000000, 0);
        ok = load.CookCtrLit(lit);
        units = load.ctrLit.requestsBySection();
    }
    CabinetWorld(const CabinetWorld&) = delete;
    CabinetWorld& operator=(const CabinetWorld&) = delete;

    CtrLit lit;
    CtrLoad load;
    std::vector<JnMap> units;
    bool ok = false;

private:
    BenchWorldRestore restore_;
};

bool lightsReady(benchmark::State& state, const CabinetWorld& w) {
    if (!w.ok || w.load.baMap.size() != 40) {
        state.SkipWithError("the 40 pallets were not realised as 40 blocks");
        return false;
    }
    return true;
}

void BM_RelightCtrLit40Blocks20Lights(benchmark::State& state) {
    CabinetWorld w;
    if (!lightsReady(state, w)) return;
    for (auto _ : state) {
        w.load.ctrLit.relightAll();
        w.load.relightCtrLit(w.units);
        benchmark::DoNotOptimize(w.load.ctrLit.sections.data());
    }
    state.counters["blocks"] = static_cast<double>(w.load.baMap.size());
    state.counters["quick"] = static_cast<double>(w.load.nLightQuick) / static_cast<double>(w.load.nRelight);
    state.counters["slow"] = static_cast<double>(w.load.nLightSlow) / static_cast<double>(w.load.nRelight);
}
BENCHMARK(BM_RelightCtrLit40Blocks20Lights)->Unit(benchmark::kMillisecond);

// The relight pass when the layout no longer equals the requests: every
// light takes the slow test (the start check with one more unit).
void BM_RelightCtrLitAllSlow(benchmark::State& state) {
    CabinetWorld w;
    if (!lightsReady(state, w)) return;
    std::vector<JnMap> other = w.units;
    other[0].begin()->second += 1;
    for (auto _ : state) {
        w.load.ctrLit.relightAll();
        w.load.relightCtrLit(other);
        benchmark::DoNotOptimize(w.load.ctrLit.sections.data());
    }
}
BENCHMARK(BM_RelightCtrLitAllSlow)->Unit(benchmark::kMillisecond);

// A whole cook of the same options: realised anew, then relit.
void BM_CookCtrLitRealise40Blocks(benchmark::State& state) {
    CabinetWorld w;
    if (!lightsReady(state, w)) return;
    for (auto _ : state) benchmark::DoNotOptimize(w.load.CookCtrLit(w.lit));
}
BENCHMARK(BM_CookCtrLitRealise40Blocks)->Unit(benchmark::kMillisecond);

// A whole cook in order-cut mode whose options ask for a third section
// beyond the two RP lists: the current layout already holds sections 0 and
// 1 and stays.
void BM_CookCtrLitKeepsCurrentLayout(benchmark::State& state) {
    CabinetWorld w;
    if (!lightsReady(state, w)) return;
    std::vector<RcvUnitKey> keys = {RcvUnitKeys::make(u"BENCH-R0", false), RcvUnitKeys::make(u"BENCH-R1", false)};
    OrderSheet sheet;
    OrderCut cut;
    cut.sheet = &sheet;
    cut.routePoints.rps = keys;
    w.load.orderCut = &cut;
    w.load.rpLists = {{keys[0]}, {keys[1]}};
    CtrLit lit = w.lit;
    lit.sections.emplace_back();
    lit.sections.back().setRequests(w.lit.sections[0].requests);
    for (auto _ : state) benchmark::DoNotOptimize(w.load.CookCtrLit(lit));
    w.load.orderCut = nullptr;
}
BENCHMARK(BM_CookCtrLitKeepsCurrentLayout)->Unit(benchmark::kMillisecond);

}  // namespace
