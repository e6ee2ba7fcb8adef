// The LkN self-tests of the floor algebra, the anchors and the row step run
// as the program runs them.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "masters/masters_fixture.h"
#include "support/self_test_run.h"

namespace {

TEST(LkNAlgebraSelfTests, BuiltAlgebraAnchorAndStepTestsPassInTheirOrder) {
    MastersScope masters;
    // Settings and the container spec master are copied before the run and written back after it,
    // so whatever the self-tests change in these globals does not reach later tests.
    const Settings settings = theSettings;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const CliRun run = runSelfTests(u"LkN");
    theSettings = settings;
    theCtrSpecMaster = specs;
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    // at advances to each match, so each name is looked for only after the previous one. That
    // checks the order as well as the pass.
    size_t at = 0;
    for (const char* name : {"LkNEmbeddingRoundTrip", "LkNComparatorsDispatchAtK2", "LkNNormalizeExhaustive",
                             "LkNFoldFiveBands", "LkNFoldIsNotMonotone", "LkNMirrorAndTies", "LkNAnchorsOrder",
                             "LkNStepClearance", "LkNStepTwoRowSequences", "LkNStepMonotone", "LkNStepFrame",
                             "LkNStepRejects", "LkNAnchorsInsets", "LkNStepDoorRules", "LkNStepAnnotations",
                             "LkNNoseDoorPacking"}) {
        const size_t found = err.find(std::string("[UnitTest] LkN/") + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name;
        // A missing name leaves at where it was, so the names after it are still checked.
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

}  // namespace
