// The self-tests of the DPP floor layouts and settings, the frontier beam's
// pin, the container spec's side obstacles and limit, the border arithmetic,
// the forklift gate and the block corner anchoring, run as the program runs
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/self_test_run.h"

namespace {

TEST(FloorSpecSelfTests, DppTestsPassInTheirOrder) {
    expectSelfTestsPassInOrder(u"dpp", "Dpp",
                      {"CtrSpecMasterRejectsK7CapacityOverflow", "DppRejectsTightTwoRowCase",
                       "DppParallelSettingRoundTrip", "DppKStepsSettingRoundTrip", "BeamLzMinPinKeepsShortestFrontier",
                       "DppLzMinPinSettingRoundTrip", "U64PacksEightBitVectorValues",
                       "DppMultiTypeStableEquivalentLayout", "DppPackedCountBacktrace", "DppRejectsDoorWidthConstraint",
                       "DppNoseHeightCapacityRejectsTallPayload", "Spc2dOccAnchorField"});
}

TEST(FloorSpecSelfTests, GeometryTestsPassInTheirOrder) {
    expectSelfTestsPassInOrder(u"geometry", "Geometry",
                      {"DppSingleRowExactPlacement", "CtrSpecSideObstacleGeometry", "CtrSpecNoseDoorCountsFromDvs",
                       "CtrSpecNoseCountFlushRowMatchesPlacement", "CtrSpecDoorFrameBehindLengthMargin",
                       "L2kBorderOperations"});
}

TEST(FloorSpecSelfTests, TheForkliftGateTestPasses) {
    expectSelfTestsPassInOrder(u"ForkliftBaseThenUpper", "BModel", {"ForkliftBaseThenUpperRequiresEqualNz"});
}

TEST(FloorSpecSelfTests, TheCornerAnchoringTestPasses) {
    expectSelfTestsPassInOrder(u"E8BlockAnchorsToLay", "G7", {"E8BlockAnchorsToLayTowardCorner"});
}

}  // namespace
