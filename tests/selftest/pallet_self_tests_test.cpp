// The pallet-plan self-tests of the J7 edition run as the program runs them.
#include <gtest/gtest.h>

#include "support/self_test_run.h"

namespace {

// Runs the self-tests of the J7 group under the j7 edition, as the program does, and expects every
// listed test to pass.
TEST(PalletSelfTests, PalletPlanTestsPassInTheirOrder) {
    // The names are expected in this order, so adding, renaming or moving a pallet self-test means
    // changing this list.
    expectSelfTestsPassInOrder(
        u"j7", "J7",
        {"PltLayerSeqSameSkuPartialTop", "PltLayerSeqSameSkuStopsAtHeightLimit",
         "PltLoadPlanLayerSeqSameSkuSplitsPalletLoads", "PltLoadPlanLayerSeqsSplitsByWeightCap",
         "PltLoadPlanLayerSeqsConsolidatesSameT", "PltLoadPlanLayerSeqsConsolidatesSameGeometryDifferentWeight",
         "PltLoadPlanLayerSeqsMixesSameHeightFootprintsWithDpp", "PltLoadPlanLayerSeqsTeqlFourSkuHangRegression",
         "PltLoadPlanLayerSeqsTeqlReducedOilKeepsMixedLayer", "PltLoadPlanLayerSeqsCombinesDifferentHeightFlatLayers",
         "PltLoadPlanLayerSeqsBuildsMixedHeightTopLayer", "PltLoadPlanLayerSeqsStacksThreeBoxFlatLayers",
         "PltLoadPlanLayerSeqsRejectsSparseMultiBoxFlatLayer", "PltLoadPlanLayerSeqsFillsTopLayerLoadsWithFlatBases",
         "PackageLoadContracts", "PltLoadPlanMixedSpecCells"});
}

}  // namespace
