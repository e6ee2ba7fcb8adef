// The side-avoid repair of one failed floor solution on a 40-foot floor whose
// nose row of double-stacked pallets reaches into the corner fittings: the
// shape plan (the failed block known) and the floor-shift search (only its
// footprint known), per number of pallet rows behind the nose row.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/jn_list.h"
#include "nose_world.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/side_avoid.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

struct NoseWorld {
    uint32_t jd = 0;
    uint32_t jb = 0;
};

// The 40-foot nose world (nose_world.h) with the pallet stacked two high.
NoseWorld makeNoseWorld() {
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    resetAllMasters();
    setNoseCtrSpec();
    theK7Latch.mode = 3;
    const int32_t je = nosePallet();
    NoseWorld w;
    const B stack = B::fromE(je, 2);
    w.jb = theBMemo.intern(stack);
    w.jd = stack.jdBase;
    return w;
}

DjLayout floorOf(uint32_t jd, int rows) {
    DjLayout layout;
    for (int r = 0; r <= rows; ++r) {
        const int16_t z = static_cast<int16_t>(r * 1000);
        layout.dvs.emplace_back(jd, 0, BlockPos{0, z, 1200, static_cast<int16_t>(z + 1000), 0});
        layout.dvs.emplace_back(jd, 0, BlockPos{1200, z, 2400, static_cast<int16_t>(z + 1000), 0});
        layout.rowSizes.push_back(2);
    }
    return layout;
}

void runFix(benchmark::State& state, bool found) {
    const NoseWorld w = makeNoseWorld();
    const int rows = static_cast<int>(state.range(0));
    const DjLayout layout = floorOf(w.jd, rows);
    const JnList* dList = JnList::one(w.jd, static_cast<int32_t>(layout.dvs.size()));
    QBrResult failure;
    failure.ok = false;
    failure.fail = QokFail{found, 0, w.jd, 0, w.jb, 2400, 2290, 110};
    failure.singleJd = static_cast<int32_t>(w.jd);
    if (found) {
        std::vector<uint32_t> bc(layout.dvs.size(), w.jb);
        Br br;
        br.bcs = {gbcOf(bc)};
        br.dnc = dList;
        failure.br = br;
    }
    const CtrSpec& spec = theCtrSpecMaster.at(0);
    const auto recheck = [](const std::vector<DvFootprint>&, NoseDoorCounts counts) { return counts != nullptr; };
    int64_t repaired = 0;
    for (auto _ : state) {
        const SideAvoidFix fix = SideAvoid::fix(spec, dList, layout, failure, recheck);
        repaired += fix.ok ? 1 : 0;
        benchmark::DoNotOptimize(fix.shifts.data());
    }
    state.counters["repaired"] = benchmark::Counter(static_cast<double>(repaired), benchmark::Counter::kAvgIterations);
}

void BM_SideAvoidFixShape(benchmark::State& state) { runFix(state, true); }
void BM_SideAvoidFixFloorShift(benchmark::State& state) { runFix(state, false); }

BENCHMARK(BM_SideAvoidFixShape)->Arg(0)->Arg(4)->Arg(10);
BENCHMARK(BM_SideAvoidFixFloorShift)->Arg(0)->Arg(4)->Arg(10);

}  // namespace
