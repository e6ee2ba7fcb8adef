// Adding one unit to a block type: answered by the transition memo (a hit)
// or planned, edited and re-interned (a miss, the memo emptied before each
// addition). Two additions: a unit continuing the stack on its top slot, and
// a unit set beside a narrower one on the base, which makes a top-Eq pair.
#include <benchmark/benchmark.h>

#include "masters/e_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

struct Addition {
    B start;
    uint8_t iv = 0;
    uint32_t jue = 0;
};

// A 1200 x 1000 pallet base and a 600 x 1000 carton unit; kind 0 adds the
// carton on the bare base (top slot), kind 1 beside a carton already there.
Addition makeAddition(int64_t kind) {
    resetAllMasters();
    const int32_t jeBase =
        theEMaster.intern(1, 1000, 300000, 900000, 150, 20000, OrientedFootprint(1200, 1000, OrientSet(3)), u"1", {});
    const int32_t jeCarton =
        theEMaster.intern(1, 600, 40000, 120000, 0, 0, OrientedFootprint(600, 1000, OrientSet(3)), u"1", {});
    theUeMaster.cook();
    const Jje base = makeJje(kJjeUe, static_cast<uint32_t>(gDefaultJue(jeBase)));
    const auto carton = static_cast<uint32_t>(gDefaultJue(jeCarton));
    if (kind == 0) return {B(theEpMemo.intern({base})), 0, carton};
    return {B(theEpMemo.intern({base, makeJje(kJjeUe, carton)})), 1, carton};
}

void BM_AddUnitMemoHit(benchmark::State& state) {
    const Addition a = makeAddition(state.range(0));
    B warm = a.start;
    if (!B::addUnit(warm, a.iv, a.jue, 0)) state.SkipWithError("the addition does not change the block");
    for (auto _ : state) {
        B b = a.start;
        benchmark::DoNotOptimize(B::addUnit(b, a.iv, a.jue, 0));
        benchmark::DoNotOptimize(b.jep);
    }
    resetAllMasters();
}
BENCHMARK(BM_AddUnitMemoHit)->Arg(0)->Arg(1);

void BM_AddUnitMemoMiss(benchmark::State& state) {
    const Addition a = makeAddition(state.range(0));
    for (auto _ : state) {
        theBMemo.clearTransitions();
        B b = a.start;
        benchmark::DoNotOptimize(B::addUnit(b, a.iv, a.jue, 0));
        benchmark::DoNotOptimize(b.jep);
    }
    resetAllMasters();
}
BENCHMARK(BM_AddUnitMemoMiss)->Arg(0)->Arg(1);

}  // namespace
