// The DPP cook of a list over an empty 20' floor by number of ids and units
// per id, and the partitioned Djk7 cook sequentially and on cook pools of 2,
// 4 and 8 threads. Every iteration starts from empty K7 tables and memo.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "cook_world.h"
#include "masters/ctr_fixture.h"
#include "masters/dd_master.h"
#include "solver/k7dpp/cook_pool.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/stacks/d_master.h"

namespace {


void BM_DppCook(benchmark::State& state) {
    CookWorld world(static_cast<uint8_t>(state.range(2)));
    const JnList* list = CookWorld::cartons(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const int32_t area = theCtrSpecMaster.at(0).floorArea;
    size_t solutions = 0;
    for (auto _ : state) {
        CookWorld::clear();
        const DppRef ref = theDppMemo.slotFor(k7Root(0, false), list, area);
        solutions = theDppMemo.solutionCount(ref);
        benchmark::DoNotOptimize(solutions);
    }
    state.counters["solutions"] = static_cast<double>(solutions);
}
BENCHMARK(BM_DppCook)
    ->ArgNames({"ids", "counts", "mode"})
    ->ArgsProduct({{1, 2, 3, 4}, {1, 2, 3, 4}, {2}})
    ->ArgsProduct({{2, 4}, {2, 4}, {3}})
    ->Unit(benchmark::kMicrosecond);

// threads 0: the sequential chains; else the tail tasks on a pool of that
// many participants.
void BM_Djk7Partitioned(benchmark::State& state) {
    CookWorld world(static_cast<uint8_t>(state.range(1)));
    const uint32_t threads = static_cast<uint32_t>(state.range(0));
    theSettings.dpp.njdMax.value = 2;
    theSettings.dpp.djSegCap.value = 20;
    theSettings.dpp.qDjk7TailParallel.value = threads > 0;
    const JnList* list = CookWorld::cartons(8, 2);
    const int32_t area = theCtrSpecMaster.at(0).floorArea;
    CookPool pool(threads > 0 ? threads : 1, cookTailTask);
    theDjk7PoolOverride = &pool;
    for (auto _ : state) {
        CookWorld::clear();
        benchmark::DoNotOptimize(djk7(list, k7Root(0, false), area));
    }
    theDjk7PoolOverride = nullptr;
}
BENCHMARK(BM_Djk7Partitioned)
    ->ArgNames({"threads", "mode"})
    ->ArgsProduct({{0, 2, 4, 8}, {2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
