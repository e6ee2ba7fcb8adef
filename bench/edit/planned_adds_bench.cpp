// CtrLoad::planAdd1ul for one article on a 40' high-cube load of 40 blocks
// (two rows of twenty stacks of two or three units, ten articles of one
// footprint and different heights) in two sections; the asked section is
// the door-side one.
#include <benchmark/benchmark.h>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/ue_master.h"

namespace {

// Copies the profile, settings, container and spec masters through its member initialisers; the
// destructor calls resetAllMasters first and then puts those four back, so whatever the benchmark
// changes is undone when it leaves scope.
struct SavedWorld {
    AccountProfile profile = theAccountProfile;
    Settings settings = theSettings;
    CtrMaster ctrs = theCtrMaster;
    CtrSpecMaster specs = theCtrSpecMaster;
    ~SavedWorld() {
        resetAllMasters();
        theCtrSpecMaster = specs;
        theCtrMaster = ctrs;
        theSettings = settings;
        theAccountProfile = profile;
    }
};

void BM_PlanAdd1ulHighCube40Blocks(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the load and every other local.
    const SavedWorld saved;
    makeBModelTestWorld();
    setTestCtrDims(2352, 12032, 2698);
    std::vector<int32_t> jes;
    for (int i = 0; i < 10; ++i) {
        // Ten pieces of the same 1150 x 590 footprint, with heights from 400 to 760 in 40 mm steps
        // (i = 9 gives 760).
        const int32_t je = theEMaster.internPiece(1150, 590, static_cast<int16_t>(400 + 40 * i), 200000 + 1000 * i,
                                                  900000);
        jes.push_back(je);
    }
    theUeMaster.cook();
    for (int i = 0; i < 10; ++i) addTestArticle(jes[static_cast<size_t>(i)], u"BENCH" + intText(i, false, 1));

    CtrLoad load;
    load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
    for (int k = 0; k < 40; ++k) {
        const int32_t je = jes[static_cast<size_t>(k % 10)];
        // The block holds two units when k is even and three when k is odd.
        Ba ba = makeTestBaFromB(B::fromE(je, 2 + k % 2));
        // k % 2 picks the side (x 0 or 1150) and k / 2 the row, 595 mm apart, so k = 39 sits at x
        // 1150, z 11305.
        ba.moveBy(Xz(static_cast<int16_t>(1150 * (k % 2)), static_cast<int16_t>(595 * (k / 2))));
        BTopologyFixture::bindUaJa(ba, 0);
        // Blocks 0 to 19 (rows 0 to 9) go to section 0 and the rest to section 1.
        for (Ua& ua : ba.layout.uas) ua.iSection = k < 20 ? 0 : 1;
        baMapInsert(load.baMap, ba);
    }
    const int32_t je = jes[0];
    size_t planned = 0;
    for (auto _ : state) {
        const PlannedAddList plan = load.planAdd1ul(load.baMap, load.ctr.jCtrSpec, je, 1);
        planned = plan.size();
        benchmark::DoNotOptimize(plan.data());
    }
    // Holds the plan size from the last iteration only.
    state.counters["planned"] = static_cast<double>(planned);
}
BENCHMARK(BM_PlanAdd1ulHighCube40Blocks)->Unit(benchmark::kMicrosecond);

}  // namespace
