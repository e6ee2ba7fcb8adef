// The G7 regression self-tests run as the program runs them.
#include <gtest/gtest.h>

#include <string>

#include "support/self_test_run.h"

namespace {

// Runs the g7 self-tests and expects each listed name to pass in this order. The list also holds
// G4-named tests, which are checked under the same "G7" group argument as the rest.
TEST(G7RegressionSelfTests, BuiltG7RegressionTestsPassInTheirOrder) {
    // Adding, removing or reordering a self-test in the runner means changing this list to match,
    // since the names are expected in the given order. The two overflow cases and the compute-mode
    // policy come last.
    expectSelfTestsPassInOrder(
        u"g7", "G7",
        {"G7WeightDoesNotClampLayersWithoutWvConstraint", "G7GeometryLookupKeepsDefaultWeight",
         "G7SmallCartonT8OCountNotTruncated", "G7KxStopsAfterProtrudingSideCompletesLoad",
         "G7ThinCartonSearchHonorsTimeLimit", "G7CookCtrLitToleratesZeroLightEntries",
         "G7EditedSingleCartonQuantitySequence", "G7EditedSecondCartonUsesRemainingSpaceFirst",
         "G7DorvekOverTallBaseDoesNotPierceRoof", "G7SpcTnsByLzsNoFitReturnsEmpty",
         "G7Rv3kNonUprightUsesFlatFallback", "G7RecipeCacheReadRejectsCorruptFiles",
         "G7GLMinDirect0wReturnsLoadableLength", "G7L2BeamMemoDroppedOnDepthChange", "G7GnDepth1CrossDyRealized",
         "G7Depth2CutModelFallbackRealizesN3", "G4Depth2StackedBlocksFullySupported", "G4FixedCountTrimKeepsSupport",
         "G4FixedRightDepth3MinSpaceSkipsEmptyRealization", "G4QuantityObjectiveKeepsFixedMaximumExtent",
         "G7TgnDepth2AllowsRepeatedAxisSplit",
         "G7UprightDepth23RealizesRecursiveXZCuts", "G7UprightCacheModeUsesDr2dPack", "G7MetricYCenterNoOverflow",
         "G7TgnCountNoOverflow", "G7ComputeModeAutoPolicy"});
}

}  // namespace
