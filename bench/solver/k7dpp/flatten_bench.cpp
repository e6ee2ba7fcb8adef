// Flatten entries on an empty 20' floor: ejk7Intern of a key the table holds
// (a lookup) and of a new key (produced, then entered), and the container fit
// test of a load whose entry exists. The side-avoid producer is stood in for
// by the Djk7 step of the list's D types, cooked once before timing, so a
// new key costs its interning and a Djk7 lookup.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/settings.h"
#include "core/jn_list.h"
#include "masters/ctr_fixture.h"
#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "solver/k7dpp/djk7.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/rows/handoff.h"
#include "solver/stacks/d_master.h"

namespace {

void djk7Producer(const FlattenKey& key, EJK7& entry) {
    JnMap m;
    const std::vector<uint32_t>& ids = *JnList::ids(key.list);
    for (size_t k = 0; k < ids.size(); ++k)
        m[static_cast<uint32_t>(theEMaster.get(static_cast<int32_t>(ids[k])).jd)] += (*JnList::counts(key.list))[k];
    const int32_t area = theCtrSpecMaster.at(static_cast<int32_t>(key.base >> 27)).floorArea;
    const Jjk7 d = djk7(JnList::fromMap(m), key.base, area);
    if (d == kNoJjk7) return;
    const std::vector<Profile>& sols = k7Solutions(d);
    for (size_t s = 0; s < sols.size(); ++s) entry.addSolution(sols[s], d + static_cast<uint32_t>(s));
}

class FlattenBenchWorld {
public:
    FlattenBenchWorld()
        : settings_(theSettings), latch_(theK7Latch), e_(theEMaster), producer_(sideAvoidProducer()) {
        theSettings = Settings();
        theK7Latch = K7ModePair{2, 10};
        theDMaster.reset();
        theDDMaster.clear();
        theEMaster.clear();
        setCtrRows({ctrRow(u"20GP", 5900, 2350, 2390)});
        theK7SeedTable.clear();
        theDppMemo.reset();
        registerSideAvoidProducer(djk7Producer);
        const int16_t sizes[][2] = {{1200, 800}, {1000, 600}, {800, 600}, {1100, 700}};
        for (const auto& s : sizes)
            jes.push_back(static_cast<uint32_t>(theEMaster.internPiece(s[0], s[1], 1000, 20000, 0)));
        ctr = ctrOfSpec(0, Ctr::kDefaultWeight);
        for (int n = 1; n <= 8; ++n)
            for (uint32_t je : jes) lists.push_back(JnList::one(je, n));
        for (const JnList* l : lists) ejk7(l, ctr.k7Seed);  // cooks every Djk7 step once
    }
    ~FlattenBenchWorld() {
        registerSideAvoidProducer(producer_);
        theK7SeedTable.clear();
        theDppMemo.reset();
        theEMaster = e_;
        theDMaster.reset();
        theDDMaster.clear();
        theSettings = settings_;
        theK7Latch = latch_;
    }
    std::vector<uint32_t> jes;
    std::vector<const JnList*> lists;
    Ctr ctr;

private:
    CtrMastersScope scope_;
    Settings settings_;
    K7ModePair latch_;
    EMaster e_;
    SideAvoidProducer producer_;
};

void BM_Ejk7InternHit(benchmark::State& state) {
    FlattenBenchWorld w;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ejk7Intern(FlattenKey(w.lists[i], w.ctr.k7Seed)));
        i = (i + 1) % w.lists.size();
    }
}
BENCHMARK(BM_Ejk7InternHit);

void BM_Ejk7InternNew(benchmark::State& state) {
    FlattenBenchWorld w;
    size_t i = 0;
    for (auto _ : state) {
        if (i == 0) {
            state.PauseTiming();
            theK7ETable.clear();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(ejk7Intern(FlattenKey(w.lists[i], w.ctr.k7Seed)));
        i = (i + 1) % w.lists.size();
    }
}
BENCHMARK(BM_Ejk7InternNew);

void BM_QFitsList(benchmark::State& state) {
    FlattenBenchWorld w;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qFitsList(w.ctr, w.lists[i]));
        i = (i + 1) % w.lists.size();
    }
}
BENCHMARK(BM_QFitsList);

// The container-start test: N3 route off (the plain fit test), and on with
// loads heavier than the container's limit (refused before any plan lookup,
// then the fit test).
void BM_QCanStart(benchmark::State& state) {
    FlattenBenchWorld w;
    theSettings.qN3 = state.range(0) != 0;
    Ctr c = w.ctr;
    if (theSettings.qN3) c.weightLimit = 1;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qCanHoldList(c, w.lists[i]));
        i = (i + 1) % w.lists.size();
    }
}
BENCHMARK(BM_QCanStart)->Arg(0)->Arg(1);

}  // namespace
