// The DPP cook of a list over an empty 20' floor by number of ids and units
// per id, and the partitioned Djk7 cook sequentially and on cook pools of 2,
// 4 and 8 threads. Every iteration starts from empty K7 tables and memo.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_fixture.h"
#include "masters/dd_master.h"
#include "solver/k7dpp/cook_pool.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/stacks/d_master.h"

namespace {

// Settings, masters and the latch of one benchmark run, put back after it.
class CookWorld {
public:
    explicit CookWorld(uint8_t mode) : settings_(theSettings), latch_(theK7Latch) {
        theSettings = Settings();
        theSettings.dpp.kSteps.value = mode;
        theK7Latch = K7ModePair{mode, 10};
        theDMaster.reset();
        theDDMaster.clear();
        setCtrRows({ctrRow(u"20GP", 5900, 2350, 2390)});
        clear();
    }
    ~CookWorld() {
        clear();
        theDMaster.reset();
        theDDMaster.clear();
        theSettings = settings_;
        theK7Latch = latch_;
    }
    static void clear() {
        theK7SeedTable.clear();
        theDppMemo.reset();
    }
    // n carton types of furniture sizes, count units each.
    static const JnList* cartons(int n, int count) {
        static const int16_t sizes[][2] = {{1200, 800}, {1000, 600}, {800, 600}, {1100, 700},
                                           {900, 500},  {700, 400},  {1300, 900}, {600, 400}};
        std::vector<uint32_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(theDMaster.findOrAdd(OrientedFootprint(sizes[i][0], sizes[i][1], OrientSet(3))));
        return JnList::fromVectors(ids, std::vector<int32_t>(static_cast<size_t>(n), count));
    }

private:
    CtrMastersScope scope_;
    Settings settings_;
    K7ModePair latch_;
};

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
