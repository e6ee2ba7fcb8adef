// The LkN self-tests run as the program runs them: every built one passes,
// in the runner's order, and none fails.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "masters/masters_fixture.h"
#include "support/self_test_run.h"

namespace {

TEST(LkNSelfTests, BuiltTestsPassInTheirOrder) {
    MastersScope masters;
    const Settings settings = theSettings;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const CliRun run = runSelfTests(u"LkN");
    theSettings = settings;
    theCtrSpecMaster = specs;
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    size_t at = 0;
    for (const char* name : {"LkNEmbeddingRoundTrip", "LkNComparatorsDispatchAtK2",
                             "LkNNormalizeExhaustive", "LkNFoldFiveBands", "LkNFoldIsNotMonotone",
                             "LkNMirrorAndTies", "LkNAnchorsOrder", "LkNStepClearance",
                             "LkNStepTwoRowSequences", "LkNStepMonotone", "LkNStepFrame",
                             "LkNStepRejects", "LkNN0RoutePinned", "LkNN0RouteMatrix",
                             "LkNAnchorsInsets", "LkNStepDoorRules", "LkNStepAnnotations",
                             "LkNQualifyReachable", "LkNQualifyDivergences", "LkNBeamCheckin",
                             "LkNParentAnchor", "LkNCookCounters", "LkNNoseDoorPacking",
                             "LkNExtraction", "LkNOracle", "LkNOracleOffAtK2", "LkNSectionEnd",
                             "LkNN3Handoff", "LkNClearanceCandidate", "LkNShiftedStart",
                             "LkNSecondAttemptSetting", "LkNSecondAttemptRule"}) {
        const size_t found = err.find(std::string("[UnitTest] LkN/") + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name << "\n" << err;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

}  // namespace
