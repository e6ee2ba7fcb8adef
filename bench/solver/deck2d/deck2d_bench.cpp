// The 2-D deck algorithms on a typical pallet: Brute2d's search speed in
// nodes per second, and each algorithm's whole run on the benchmark's first
// box mix (five carton types asking for about 145 % of a 1200 x 1000 deck).
// Dnc plans start every iteration from an empty K7 table and DPP memo.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/settings.h"
#include "core/id_count.h"
#include "core/jn_list.h"
#include "../k7dpp/cook_world.h"
#include "masters/ctr_fixture.h"
#include "masters/dd_master.h"
#include "solver/deck2d/algo_bench.h"
#include "solver/deck2d/brute2d.h"
#include "solver/deck2d/two_d_algo.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/stacks/d_master.h"

namespace {

const Xz kPallet(1200, 1000);

// The cook world in K7 mode 2 with the benchmark's first box mix as request.
class DeckWorld {
public:
    DeckWorld() : cook_(2) {
        boxes_ = makeBenchBoxes(kPallet, 5, 1);
        JnMap counts;
        for (const BenchBox& b : boxes_) counts[b.jd] = b.count;
        request_ = JnList::fromMap(counts);
    }
    static void clear() { CookWorld::clear(); }
    const JnList* request() const { return request_; }

private:
    CookWorld cook_;
    std::vector<BenchBox> boxes_;
    const JnList* request_ = nullptr;
};

// Search nodes per second of Brute2d on the mix, with the node budget as the
// argument (the search never finishes inside it).
void BM_Brute2dNodes(benchmark::State& state) {
    DeckWorld world;
    std::vector<DeckType> types;
    std::vector<DeckTypeCodes> codes;
    prepareDeckTypes(kPallet, world.request(), types, codes);
    const Brute2dOptions o{0, static_cast<int32_t>(state.range(0)), 0};
    int64_t nodes = 0;
    for (auto _ : state) {
        const Brute2dResult r = Brute2d::solve(kPallet, types, o);
        nodes += r.nodes;
        benchmark::DoNotOptimize(r.area);
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Brute2dNodes)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// One whole run of an algorithm (the argument is its code) as the benchmark
// command runs it: partial answers kept, node budget 50000.
void BM_DeckAlgorithm(benchmark::State& state) {
    DeckWorld world;
    TwoDOptions o;
    o.algo = static_cast<uint8_t>(state.range(0));
    o.nodeCap = 50000;
    o.keepPartial = static_cast<uint8_t>(state.range(1));
    int64_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DeckWorld::clear();
        state.ResumeTiming();
        const TwoDResult r = run2dAlgo(kPallet, world.request(), o);
        placed = r.area;
        benchmark::DoNotOptimize(r.n);
    }
    state.counters["area"] = static_cast<double>(placed);
}
BENCHMARK(BM_DeckAlgorithm)
    ->ArgNames({"algo", "keepPartial"})
    ->Args({kTwoDDpp, 1})
    ->Args({kTwoDTwoDent, 1})
    ->Args({kTwoDBrute, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
