// The side-avoid producer in the 40-foot nose world (nose_world.h): n
// pallets, which stack two high (2400) and so fail the block check wherever
// a stack stands under a corner fitting (2290 of room). Per key, cold:
// before each iteration (outside the timing) the E-to-B and E-to-BB memos,
// the K7 tables and the DPP memo are emptied, so each run cooks its
// candidates, frontiers and repairs afresh; the block and stack memos stay
// warm. With qSideAvoid on the failures are repaired, with
// it off the producer falls back to one more position. Then ejk7Intern with
// the started producer: a key the table holds, and a new key on warm memos
// (the flatten table emptied outside the timing).
#include <benchmark/benchmark.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/jn_list.h"
#include "orders/side_avoid_stats.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_produce.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "nose_world.h"
#include "solver/skeleton/global_resets.h"

namespace {

class NoseProduceWorld {
public:
    NoseProduceWorld()
        : profile_(theAccountProfile), settings_(theSettings), specs_(theCtrSpecMaster), latch_(theK7Latch),
          override_(theK7Override), stats_(theSideAvoidStats) {
        theSettings = Settings();
        resetAllMasters();
        int32_t id = 0;
        if (accountIdFromCode(u"vamo0", id)) {
            theAccountProfile = AccountProfile();
            theAccountProfile.setUp(id, false);
        }
        setK7Override(0, 0);
        theK7Latch = K7ModePair{2, static_cast<uint8_t>(theSettings.dpp.beamWidth.value)};
        setNoseCtrSpec();
        pallet = static_cast<uint32_t>(nosePallet());
        emptyMemos();
    }
    ~NoseProduceWorld() {
        emptyMemos();
        resetAllMasters();
        theAccountProfile = profile_;
        theSettings = settings_;
        theCtrSpecMaster = specs_;
        theK7Latch = latch_;
        theK7Override = override_;
        theSideAvoidStats = stats_;
    }
    NoseProduceWorld(const NoseProduceWorld&) = delete;
    NoseProduceWorld& operator=(const NoseProduceWorld&) = delete;

    static void emptyMemos() {
        theEtoBMemo.reset();
        theEtoBBMemo.reset();
        theK7SeedTable.clear();
        clearK7DTable();
        clearK7ETable();
        theDppMemo.reset();
    }

    uint32_t pallet = 0;

private:
    AccountProfile profile_;
    Settings settings_;
    CtrSpecMaster specs_;
    K7ModePair latch_;
    K7ModePair override_;
    SideAvoidStats stats_;
};

// range(0): pallets; range(1): qSideAvoid.
void BM_SideAvoidProduceCold(benchmark::State& state) {
    NoseProduceWorld w;
    theSettings.qSideAvoid = state.range(1) != 0;
    const JnList* list = JnList::one(w.pallet, static_cast<int32_t>(state.range(0)));
    int64_t kept = 0;
    theSideAvoidStats.clear();
    for (auto _ : state) {
        state.PauseTiming();
        NoseProduceWorld::emptyMemos();
        const FlattenKey key(list, k7Root(0, false));
        state.ResumeTiming();
        const EJK7 e = sideAvoidProduce(key);
        kept += static_cast<int64_t>(e.solutions.profiles.size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["kept"] = static_cast<double>(kept) / n;
    state.counters["attempts"] = theSideAvoidStats.attempt / n;
    state.counters["plus1"] = theSideAvoidStats.plus1 / n;
}
BENCHMARK(BM_SideAvoidProduceCold)
    ->ArgsProduct({{2, 8, 16}, {1, 0}})
    ->ArgNames({"pallets", "sideAvoid"})
    ->Unit(benchmark::kMicrosecond);

void BM_Ejk7InternProduced(benchmark::State& state) {
    NoseProduceWorld w;
    const bool hit = state.range(0) != 0;
    const JnList* list = JnList::one(w.pallet, 8);
    const FlattenKey key(list, k7Root(0, false));
    ejk7Intern(key);  // cooks the memos behind the entry
    for (auto _ : state) {
        if (!hit) {
            state.PauseTiming();
            clearK7ETable();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ejk7Intern(key));
    }
}
BENCHMARK(BM_Ejk7InternProduced)->ArgName("hit")->Arg(1)->Arg(0);

}  // namespace
