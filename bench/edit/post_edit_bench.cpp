// The after-edit pass on a 40' high cube (2352 x 12032 x 2698) holding 40
// blocks of 10 furniture articles in two sections (each pallet taller than
// half the container, so every pallet stands as a block of its own), with
// one block selected; the selected block's extent matches its base, as after
// most edits, and, in the second benchmark, is one that the pass refits.
#include <benchmark/benchmark.h>

#include <vector>

#include "realised_cabinet_load.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "edit/post_edit.h"
#include "load/rcv_master.h"
#include "load/realise.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

void BM_PostEditOneSelectedBlock40(benchmark::State& state) {
    RealisedCabinetLoad w;
    if (!w.realised) state.SkipWithError("the load was not realised");
    state.counters["blocks"] = static_cast<double>(w.load.baMap.size());
    const uint32_t middle = std::next(w.load.baMap.begin(), static_cast<long>(w.load.baMap.size() / 2))->first;
    w.load.uiState.select({middle}, {});
    for (auto _ : state) w.load.postEdit(false);
}
BENCHMARK(BM_PostEditOneSelectedBlock40)->Unit(benchmark::kMillisecond);

void BM_PostEditOneRefittedBlock40(benchmark::State& state) {
    RealisedCabinetLoad w;
    if (!w.realised) state.SkipWithError("the load was not realised");
    const uint32_t last = w.load.baMap.rbegin()->first;
    w.load.uiState.select({last}, {});
    const BlockPos pos = w.load.baMap.at(last).cPos();
    for (auto _ : state) {
        state.PauseTiming();
        BlockPos wide = pos;
        wide.x1 = static_cast<int16_t>(wide.x1 + 1);  // an extent no orientation gives
        w.load.baMap.at(last).pos() = wide;
        state.ResumeTiming();
        w.load.postEdit(false);
    }
}
BENCHMARK(BM_PostEditOneRefittedBlock40)->Unit(benchmark::kMillisecond);

}  // namespace
