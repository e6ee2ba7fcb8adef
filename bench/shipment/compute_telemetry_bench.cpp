// The front-block text the shipment compute logs of a load: 500 blocks of
// the block-model world in a shuffled order, of which the eight nearest the
// nose are listed (one partial sort of the block list).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "load/ctr_load.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "shipment/compute_telemetry.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"

namespace {

// makeBModelTestWorld and resetAllMasters overwrite these four globals, so they are copied first
// and restored after the reset at the end.
void BM_FrontBlocksText(benchmark::State& state) {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const CtrMaster savedCtrs = theCtrMaster;
    const CtrSpecMaster savedSpecs = theCtrSpecMaster;
    const BTopologyFixture f = makeBModelTestWorld();
    {
        // One block shape, a single stack on the fixture's jueTop, is shared by every placement.
        const uint32_t jb = theBMemo.intern(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTop)))));
        const auto blocks = static_cast<int>(state.range(0));
        std::vector<BlockPos> places;
        // Blocks go on a grid of 4 columns of 500 by 25 rows of 400, with a new 300-high layer
        // every 100 blocks. For example, i 137 gives x 500, z (34 % 25) * 400 = 3600 and y 300.
        for (int i = 0; i < blocks; ++i) {
            const auto x = static_cast<int16_t>((i % 4) * 500);
            const auto z = static_cast<int16_t>((i / 4 % 25) * 400);
            const auto y = static_cast<int16_t>((i / 100) * 300);
            places.push_back(BlockPos{x, z, static_cast<int16_t>(x + 500), static_cast<int16_t>(z + 400), y});
        }
        // The fixed seed gives the same shuffled order on every run, so the partial sort always
        // starts from the same unsorted input.
        std::shuffle(places.begin(), places.end(), std::mt19937(41));
        CtrLoad load;
        for (const BlockPos& p : places) {
            Ba ba;
            ba.jb = jb;
            ba.pos() = p;
            load.baMap.emplace(ba.iib, ba);
        }
        for (auto _ : state) benchmark::DoNotOptimize(frontBlocksText(load));
        // Throughput counts every block in the load once per iteration.
        state.SetItemsProcessed(state.iterations() * blocks);
    }
    resetAllMasters();
    theCtrSpecMaster = savedSpecs;
    theCtrMaster = savedCtrs;
    theSettings = savedSettings;
    theAccountProfile = savedProfile;
}
BENCHMARK(BM_FrontBlocksText)->Arg(500);

}  // namespace
