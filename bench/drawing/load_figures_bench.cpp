// The summary figures of a load of 2,000 units in 200 blocks, whole UTTOP
// units and halves of UTTOPSPLIT mixed: loadedVolume (which walks
// the pieces per article) and extrasByJa (pieces and units).
#include <benchmark/benchmark.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "drawing/load_figures.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/skeleton/global_resets.h"

namespace {

// Builds one load of 200 blocks with 10 units each, times the given figure on it, and puts the
// saved globals back afterwards.
template <typename Figure>
void runOnLoad(benchmark::State& state, Figure figure) {
    // The profile, settings and both masters are copied before makeBModelTestWorld replaces them,
    // so that later benchmarks start from the same state.
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const CtrMaster savedCtrs = theCtrMaster;
    const CtrSpecMaster savedSpecs = theCtrSpecMaster;
    const BTopologyFixture f = makeBModelTestWorld();
    {
        // The inner scope ends the load's life before the masters are reset.
        CtrLoad load;
        for (int b = 0; b < 200; ++b) {
            Ba ba;
            for (int i = 0; i < 10; ++i) {
                // A unit is a half when (b + i) is a multiple of 3, so block 0 has halves at i =
                // 0, 3, 6 and 9.
                const bool half = (b + i) % 3 == 0;
                Ua ua(static_cast<uint32_t>(half ? f.jueTopSplit1 : f.jueTop));
                ua.ja = half ? 2 : 1;
                ba.layout.uas.push_back(ua);
            }
            load.baMap.emplace(ba.iib, ba);
        }
        for (auto _ : state) benchmark::DoNotOptimize(figure(load));
        // Each iteration counts 200 blocks x 10 units = 2000 items.
        state.SetItemsProcessed(state.iterations() * 2000);
    }
    // Clears every master first, then puts back the four saved copies.
    resetAllMasters();
    theCtrSpecMaster = savedSpecs;
    theCtrMaster = savedCtrs;
    theSettings = savedSettings;
    theAccountProfile = savedProfile;
}

void BM_LoadedVolume(benchmark::State& state) {
    runOnLoad(state, [](const CtrLoad& load) { return loadedVolume(load, 0); });
}
BENCHMARK(BM_LoadedVolume);

void BM_ExtrasByJa(benchmark::State& state) {
    runOnLoad(state, [](const CtrLoad& load) { return extrasByJa(load).size(); });
}
BENCHMARK(BM_ExtrasByJa);

}  // namespace
