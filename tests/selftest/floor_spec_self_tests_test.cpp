// The self-tests of the DPP floor layouts and settings, the frontier beam's
// pin, the container spec's side obstacles and limit, the border arithmetic,
// the forklift gate and the block corner anchoring, run as the program runs
// them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/settings.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/masters_fixture.h"
#include "support/self_test_run.h"

namespace {

// Runs the filter with the masters, settings and containers put back after,
// and expects every named test of the category to pass, in this order.
void expectPassInOrder(const WStr& filter, const std::string& category, const std::vector<const char*>& names) {
    MastersScope masters;
    const Settings settings = theSettings;
    const CtrMaster ctrs = theCtrMaster;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const CliRun run = runSelfTests(filter);
    theSettings = settings;
    theCtrMaster = ctrs;
    theCtrSpecMaster = specs;
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    size_t at = 0;
    for (const char* name : names) {
        const size_t found = err.find("[UnitTest] " + category + "/" + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

TEST(FloorSpecSelfTests, DppTestsPassInTheirOrder) {
    expectPassInOrder(u"dpp", "Dpp",
                      {"CtrSpecMasterRejectsK7CapacityOverflow", "DppRejectsTightTwoRowCase",
                       "DppParallelSettingRoundTrip", "DppKStepsSettingRoundTrip", "BeamLzMinPinKeepsShortestFrontier",
                       "DppLzMinPinSettingRoundTrip", "DppMultiTypeStableEquivalentLayout", "DppPackedCountBacktrace",
                       "DppRejectsDoorWidthConstraint"});
}

TEST(FloorSpecSelfTests, GeometryTestsPassInTheirOrder) {
    expectPassInOrder(u"geometry", "Geometry",
                      {"DppSingleRowExactPlacement", "CtrSpecSideObstacleGeometry", "CtrSpecNoseDoorCountsFromDvs",
                       "CtrSpecNoseCountFlushRowMatchesPlacement", "CtrSpecDoorFrameBehindLengthMargin",
                       "L2kBorderOperations"});
}

TEST(FloorSpecSelfTests, TheForkliftGateTestPasses) {
    expectPassInOrder(u"ForkliftBaseThenUpper", "BModel", {"ForkliftBaseThenUpperRequiresEqualNz"});
}

TEST(FloorSpecSelfTests, TheCornerAnchoringTestPasses) {
    expectPassInOrder(u"E8BlockAnchorsToLay", "G7", {"E8BlockAnchorsToLayTowardCorner"});
}

}  // namespace
