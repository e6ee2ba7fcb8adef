// The gap fill of a 40' high-cube load of 40 blocks: two rows of 20 blocks
// along the length, each block 1000 wide and 560 long with one unit, set at
// uneven distances from the walls so that every block gets air bags, and a
// dunnage master of three bags and a honeycomb master of one panel.
// CtrLoad::gapFill places the air bags (each block against every footprint
// and earlier bag) and the honeycomb stacks of the units.
#include <benchmark/benchmark.h>

#include "../masters/high_cube_spec.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "edit/gap_fill.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

void BM_CtrLoadGapFill(benchmark::State& state) {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    const CtrMaster savedCtrs = theCtrMaster;
    const CtrSpecMaster savedSpecs = theCtrSpecMaster;
    const DunnageMaster savedDunnage = theDunnageMaster;
    const HoneycombPanelMaster savedHoneycomb = theHoneycombMaster;
    const BTopologyFixture f = makeBModelTestWorld();
    highCube();
    theDunnageMaster.clear();
    theDunnageMaster.entries = {{u"B8", 800, 250}, {u"B12", 1200, 250}, {u"B16", 1600, 250}};
    theDunnageMaster.iNarrowest = theDunnageMaster.iWidest = 0;
    theDunnageMaster.minWidth = theDunnageMaster.maxWidth = 250;
    theHoneycombMaster.clear();
    theHoneycombMaster.panels = {HoneycombPanel{u"H1", 600, 500, 20}};
    theHoneycombMaster.minThickness = 20;
    theHoneycombMaster.thinnestIndex = 0;
    theSettings.gapFill.enabled = true;
    theSettings.gapFill.qBackdoorRow.value = false;
    {
        CtrLoad load;
        const B block(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTop))));
        for (int row = 0; row < 20; ++row) {
            for (int side = 0; side < 2; ++side) {
                Ba ba = makeTestBaFromB(block);
                Ua ua(static_cast<uint32_t>(f.jueTop));
                ua.ja = 1;
                ba.layout.uas = {ua};
                const int x0 = side == 0 ? 40 + (row % 4) * 30 : 1250 - (row % 3) * 25;
                const int z0 = 100 + row * 580;
                ba.pos() = BlockPos::fromRect(Rect4(x0, z0, x0 + 1000, z0 + 560));
                load.baMap.emplace(ba.iib, ba);
            }
        }
        size_t bags = 0;
        size_t stacks = 0;
        for (auto _ : state) {
            const GapFillResult result = load.gapFill();
            bags = 0;
            for (const auto& [id, list] : result.airBags) bags += list.size();
            stacks = 0;
            for (const auto& [id, lists] : result.honeycombs)
                for (const auto& list : lists) stacks += list.size();
            benchmark::DoNotOptimize(bags);
        }
        state.counters["airBags"] = static_cast<double>(bags);
        state.counters["stacks"] = static_cast<double>(stacks);
    }
    resetAllMasters();
    theHoneycombMaster = savedHoneycomb;
    theDunnageMaster = savedDunnage;
    theCtrSpecMaster = savedSpecs;
    theCtrMaster = savedCtrs;
    theSettings = savedSettings;
    theAccountProfile = savedProfile;
}
BENCHMARK(BM_CtrLoadGapFill)->Unit(benchmark::kMillisecond);

}  // namespace
