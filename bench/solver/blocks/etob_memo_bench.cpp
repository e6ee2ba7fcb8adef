// E-to-B candidates on a world of ten pallet articles: the latency of a cold
// cook, of the E-to-BB combining step, and the memo's hit ratio over a
// stream of requests that repeat; and the stack generators on the same world.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/jn_list.h"
#include "../../masters/high_cube_spec.h"
#include "masters/e_master.h"
#include "solver/stacks/d_master.h"
#include "solver/blocks/etob_census.h"
#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/e8_gen.h"
#include "solver/stacks/ep_gen.h"
#include "solver/stacks/eq_gen.h"
#include "solver/stacks/stack_req.h"
#include "solver/stacks/ue_master.h"

namespace {

// A 40-foot high cube and ten pallet articles: four footprints, heights from 700
// to 1300 mm, two that carry nothing.
std::vector<uint32_t> makeTenArticleWorld() {
    // Profile and settings go back to defaults before the reset, and the spec is set after it, so
    // every benchmark sees the same world.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    resetAllMasters();
    highCube();
    struct Art {
        int16_t l, w, h;
        int32_t weight, capacity;
    };
    // Each entry is length, width, height, weight and capacity; two entries have capacity 0.
    const Art arts[] = {{1200, 1000, 1000, 300000, 2000000}, {1200, 1000, 800, 200000, 2000000},
                        {1200, 1000, 1300, 350000, 1500000}, {1200, 800, 1000, 250000, 2000000},
                        {1200, 800, 700, 150000, 1000000},   {1200, 800, 900, 200000, 0},
                        {1000, 800, 1100, 220000, 1500000},  {1000, 800, 600, 120000, 800000},
                        {800, 600, 800, 100000, 600000},     {800, 600, 500, 90000, 0}};
    std::vector<uint32_t> jes;
    // Every article gets one piece, the rule "1" and the same orientation set.
    for (const Art& a : arts)
        jes.push_back(static_cast<uint32_t>(theEMaster.intern(1, a.h, a.weight, a.capacity, 0, 0,
                                                                OrientedFootprint(a.l, a.w, OrientSet(3)), u"1", {})));
    // Cooked once, after all ten articles are interned.
    theUeMaster.cook();
    return jes;
}

// Requests of two to four articles of the world, a few units each.
std::vector<const JnList*> requests(const std::vector<uint32_t>& jes) {
    // One request per article, ten in all.
    std::vector<const JnList*> out;
    for (size_t i = 0; i < jes.size(); ++i) {
        JnMap m;
        // Article i gets 3 + i % 3 units and article (i + 3) % 10 gets 2 + i % 2. For even i,
        // article (i + 7) % 10 also gets 2, so even requests name three articles and odd ones two.
        // For example, i 4 gives 4 of jes[4], 2 of jes[7] and 2 of jes[1].
        m[jes[i]] = 3 + static_cast<int32_t>(i % 3);
        m[jes[(i + 3) % jes.size()]] = 2 + static_cast<int32_t>(i % 2);
        if (i % 2 == 0) m[jes[(i + 7) % jes.size()]] = 2;
        out.push_back(JnList::fromMap(m));
    }
    return out;
}

// The memo is emptied outside the timed span, so each timed lookup is a cold cook. The requests
// are taken in turn, cycling through all ten.
void BM_EtoBCook(benchmark::State& state) {
    const std::vector<uint32_t> jes = makeTenArticleWorld();
    const std::vector<const JnList*> reqs = requests(jes);
    size_t i = 0;
    int64_t cands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        theEtoBMemo.reset();
        state.ResumeTiming();
        cands += static_cast<int64_t>(theEtoBMemo.lookup(reqs[i++ % reqs.size()], 0).cands.size());
    }
    // kAvgIterations divides the summed candidate count by the iteration count.
    state.counters["candsPerCook"] = benchmark::Counter(static_cast<double>(cands), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EtoBCook)->Unit(benchmark::kMicrosecond);

// Set after makeTenArticleWorld, which resets the settings. Argument 0 turns both flags off and 1
// turns both on.
void BM_EtoBBStep(benchmark::State& state) {
    const std::vector<uint32_t> jes = makeTenArticleWorld();
    theSettings.q_ebgen_activated = state.range(0) != 0;
    theSettings.q_ebgen_by_height = state.range(0) != 0;
    const std::vector<const JnList*> reqs = requests(jes);
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Both memos are emptied so the combining step cannot reuse any earlier candidates.
        theEtoBMemo.reset();
        theEtoBBMemo.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(theEtoBBMemo.lookup(reqs[i++ % reqs.size()], 0).cands.size());
    }
}
BENCHMARK(BM_EtoBBStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A stream of E-to-BB steps over requests that repeat: lookups answered by
// the E-to-B memo against those that cooked, from the census.
void BM_EtoBHitRatio(benchmark::State& state) {
    const std::vector<uint32_t> jes = makeTenArticleWorld();
    theSettings.q_ebgen_activated = true;
    theSettings.q_ebgen_by_height = true;
    const std::vector<const JnList*> reqs = requests(jes);
    // The census is a shared global, so it is copied here and put back after the loop.
    EtoBCookCensus& census = etobCookCensus();
    const EtoBCookCensus saved = census;
    census.clearCounts();
    census.enabled = true;
    uint64_t lookups = 0, hits = 0;
    for (auto _ : state) {
        // These resets are timed. Each iteration starts both memos empty and clears the census, so
        // the details read below cover this iteration's 30 lookups alone.
        theEtoBMemo.reset();
        theEtoBBMemo.reset();
        census.clearCounts();
        // Three rounds over the ten requests. From the second round on, the E-to-B memo can answer
        // what the first round cooked.
        for (int round = 0; round < 3; ++round)
            for (const JnList* r : reqs) {
                theEtoBBMemo.lookup(r, 0);
                theEtoBBMemo.reset();  // every step combines again; the E-to-B memo stays
            }
        for (const EtoBStepDetail& d : census.steps.detail) {
            // Each step counts as one lookup, plus its hits and its missed entries. Hits count
            // both whole hits and partial hits. Both totals build up over every iteration.
            lookups += 1 + d.hit + d.missNs.size();
            hits += d.wholeHit + d.hit;
        }
    }
    census = saved;
    // No lookups gives a ratio of 0 rather than 0/0.
    state.counters["hitRatio"] = lookups ? static_cast<double>(hits) / static_cast<double>(lookups) : 0.0;
    state.counters["lookups"] = benchmark::Counter(static_cast<double>(lookups), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EtoBHitRatio)->Unit(benchmark::kMillisecond);

// Four items, the first four articles with 6 whole units each, fit into the given box with a
// minimum fill of 9000.
void BM_StackGenerators(benchmark::State& state) {
    const std::vector<uint32_t> jes = makeTenArticleWorld();
    StackReq req;
    for (size_t i = 0; i < 4; ++i) {
        S8 s;
        s.je = jes[i];
        s.whole = 6;
        req.items.push_back(s);
    }
    req.box = L3v{2352, 12032, 2698, 30000000};
    req.minFill = 9000;
    // Argument 0 empties both generators untimed before every call; argument 1 keeps whatever the
    // earlier calls left.
    const bool cached = state.range(0) != 0;
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            theEpGen.reset();
            theE8Gen.reset();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(theEpGen.candsByHeight(req).size());
    }
}
BENCHMARK(BM_StackGenerators)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// All ten articles at 6 whole units each, in the same box as the stack generator run.
void BM_WantBaseLayers(benchmark::State& state) {
    const std::vector<uint32_t> jes = makeTenArticleWorld();
    StackReq req;
    for (uint32_t je : jes) {
        S8 s;
        s.je = je;
        s.whole = 6;
        req.items.push_back(s);
    }
    req.box = L3v{2352, 12032, 2698, 30000000};
    for (auto _ : state) {
        state.PauseTiming();
        // Only theEqGen is emptied before each call; theEpGen keeps its state across iterations.
        theEqGen.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(theEpGen.wantBase(req, 5).size());
    }
}
BENCHMARK(BM_WantBaseLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
