// The grid memo's sync over a furniture article master, and the intern rates
// of the stack and layer memos (a hit: the list is stored; a miss: a new
// record is built).
#include <benchmark/benchmark.h>

#include <iostream>
#include <sstream>

#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// A master of n articles: pallets and cartons of a furniture shipper, whole
// or split in halves and thirds, of varied heights and weights.
void buildArticles(int n) {
    // A footprint and the value passed to OrientSet for it.
    struct Shape {
        int16_t l, w;
        uint8_t turns;
    };
    const Shape shapes[] = {{1200, 800, 3}, {1200, 1000, 3}, {1100, 1100, 1}, {800, 600, 3},
                            {600, 400, 3},  {1000, 500, 1},  {1600, 900, 2},  {2200, 1000, 1}};
    // Rules cycle by i % 4 as "1", "2", "3", "2", and ncp is 1 only for rule "1", else 6.
    const WStr rules[] = {u"1", u"2", u"3", u"2"};
    for (int i = 0; i < n; ++i) {
        const Shape& s = shapes[i % 8];
        // Heights run from 400 to 1499 mm; i = 3 gives 400 + 111 = 511.
        const auto h = static_cast<int16_t>(400 + (i * 37) % 1100);
        // For example, i = 3 gives a weight of 40000 + 23757 = 63757.
        const int32_t weight = 40000 + (i * 7919) % 300000;
        // Every fifth article gets the int32 maximum as capacity. The others get weight times 1 to
        // 4; i = 3 gives 63757 * 4 = 255028, and the largest, about 1.36 million, fits easily.
        const int32_t capacity = i % 5 == 0 ? 2147483647 : weight * (1 + i % 4);
        const WStr& rule = rules[i % 4];
        const int32_t ncp = rule == u"1" ? 1 : 6;
        // Even articles get 150 and 20000 in the two middle slots. Width grows by i / 8, so
        // articles that reuse a shape still differ: i = 8 is 1200 x 801.
        theEMaster.intern(ncp, h, weight, capacity, i % 2 == 0 ? 150 : 0, i % 2 == 0 ? 20000 : 0,
                          OrientedFootprint(s.l, static_cast<int16_t>(s.w + i / 8), OrientSet(s.turns)), rule, {});
    }
    // Units are cooked only after all elements are interned, so theUeMaster covers every article.
    theUeMaster.cook();
}

// maxLy is set for the run and put back afterwards. std::cout is pointed at a string stream, so
// anything printed during the sync is kept out of the report. The master rebuild is excluded from
// the timing by the pause.
void BM_E8MemoSync(benchmark::State& state) {
    const Len savedMaxLy = theCtrSpecMaster.maxLy;
    theCtrSpecMaster.maxLy = 2698;  // a high-cube container
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        state.PauseTiming();
        resetAllMasters();
        buildArticles(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        theE8Memo.sync();
        benchmark::DoNotOptimize(theE8Memo.size());
    }
    // The counter shows the memo size after the last timed sync.
    state.counters["je8"] = theE8Memo.size();
    std::cout.rdbuf(saved);
    theCtrSpecMaster.maxLy = savedMaxLy;
    resetAllMasters();
}
BENCHMARK(BM_E8MemoSync)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

// Builds 64 articles and wraps each cooked unit from index 1 upward; index 0 is left out.
std::vector<Jje> someUnits() {
    resetAllMasters();
    buildArticles(64);
    std::vector<Jje> units;
    for (uint32_t jue = 1; jue < theUeMaster.size(); ++jue) units.push_back(makeJje(kJjeUe, jue));
    return units;
}

void BM_EpInternHit(benchmark::State& state) {
    const std::vector<Jje> units = someUnits();
    // The stack is interned once before the loop, so every timed intern finds it.
    const std::vector<Jje> stack(units.begin(), units.begin() + state.range(0));
    theEpMemo.intern(stack);
    for (auto _ : state) benchmark::DoNotOptimize(theEpMemo.intern(stack));
    resetAllMasters();
}
BENCHMARK(BM_EpInternHit)->Arg(2)->Arg(4);

void BM_EpInternMiss(benchmark::State& state) {
    const std::vector<Jje> units = someUnits();
    size_t k = 0;
    for (auto _ : state) {
        // Three-high stacks over every triple of units: new lists until they run out.
        const size_t n = units.size();
        // k counts in base n over the three slots: k = 0 gives units 0,0,0, k = 1 gives 1,0,0 and
        // k = n gives 0,1,0. A fixed iteration count makes every run intern the same sequence.
        benchmark::DoNotOptimize(theEpMemo.intern({units[k % n], units[(k / n) % n], units[(k / n / n) % n]}));
        ++k;
    }
    resetAllMasters();
}
BENCHMARK(BM_EpInternMiss)->Iterations(200000);

// Two members: a at the origin and b offset 1300 + gap in makePos's first coordinate.
std::vector<EqMember> pairOf(Jje a, Jje b, int gap) {
    return {EqMember{EqMember::makePos(0, 0, 0), a}, EqMember{EqMember::makePos(1300 + gap, 0, 0), b}};
}

void BM_EqInternHit(benchmark::State& state) {
    const std::vector<Jje> units = someUnits();
    const std::vector<EqMember> layer = pairOf(units[0], units[1], 0);
    theEqMemo.intern(layer);
    for (auto _ : state) benchmark::DoNotOptimize(theEqMemo.intern(layer));
    resetAllMasters();
}
BENCHMARK(BM_EqInternHit);

void BM_EqInternMiss(benchmark::State& state) {
    const std::vector<Jje> units = someUnits();
    size_t k = 0;
    for (auto _ : state) {
        const size_t n = units.size();
        // The third digit of k, k / n / n % 100, becomes the gap. Each unit pair is therefore
        // repeated with up to 100 gaps, giving distinct layers, before the lists come back.
        benchmark::DoNotOptimize(theEqMemo.intern(pairOf(units[k % n], units[(k / n) % n], static_cast<int>(k / n / n) % 100)));
        ++k;
    }
    resetAllMasters();
}
BENCHMARK(BM_EqInternMiss)->Iterations(100000);

}  // namespace
