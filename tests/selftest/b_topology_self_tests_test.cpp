// The block-topology self-tests, run as the program runs them.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "selftest/b_topology_tests.h"
#include "selftest/unit_test_registry.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "support/scoped_state.h"
#include "support/self_test_run.h"
#include "support/world_state_scope.h"
#include "workbook/test_folder.h"

namespace {

// The self-tests run through runCli with the arguments "--test BTopology", the same path the
// program takes. Masters, world state and the working folder are held by scopes. theSettings is
// copied first and assigned back once the run returns.
TEST(BTopologySelfTests, BuiltBodiesPassUnderTheProgramsRunner) {
    MastersScope masters;
    WorldStateScope world;
    const Settings settings = theSettings;
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    std::vector<WStr> args = {u"VuziCli", u"--test", u"BTopology"};
    // Both streams are captured so the runner's output stays out of the test log. Stdout is read
    // and dropped; only stderr is searched, because the "[UnitTest]" lines go there.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = runCli(static_cast<int>(args.size()), args.data());
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    theSettings = settings;
    EXPECT_EQ(code, 0) << err;
    // Each name must appear as a whole PASS line. The "[UnitTest] BModel/" prefix and the "
    // PASS\n" ending keep one name from matching inside a longer name's line.
    for (const char* name : {"BTopologyCookTopStack", "BTopologyDepthViolationFailsClosed", "BTopologyCookTripleEq",
                             "BTopologyFlatSlotPathsEqOnlyTriple"})
        EXPECT_NE(err.find(std::string("[UnitTest] BModel/") + name + " PASS\n"), std::string::npos) << name;
    // Any "FAIL" anywhere in stderr fails the test, including from self-tests not named above.
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

TEST(BTopologySelfTests, SplitSeedTestsPassBeforeTheTopEqCookTestsOfTheirGroup) {
    // The five names are listed in the order the test name requires: the split-seed tests before
    // the top-eq cook tests of their group.
    expectSelfTestsPassInOrder(u"BTopology", "BModel",
                               {"BTopologyTopStackDoesNotExposeUnsupportedSplitPair",
                                "BTopologySplitTopSeedRejectsOverHeightTopSlot",
                                "BTopologyAsymSplitSeedRejectsLowDirectAdd", "BTopologyCookTopEqPair",
                                "BTopologyGrowTopEqPairToTriple"});
}

TEST(BTopologySelfTests, TheWorldHoldsTheSixShapesAndTheTriple) {
    MastersScope masters;
    WorldStateScope world;
    const Settings settings = theSettings;
    // Building the world may change theSettings, so the copy taken just before is put back right
    // after.
    const BTopologyFixture f = makeBModelTestWorld();
    theSettings = settings;
    EXPECT_EQ(theEMaster.count(), 6);
    EXPECT_NE(f.jueBase, f.jueTop);
    EXPECT_NE(f.jueTiny, f.jueTinyAlt);
    const B triple = f.topEqTripleB();
    // The triple is expected to have four base units and a base height of 200.
    EXPECT_EQ(B::baseUnitCount(triple), 4);
    EXPECT_EQ(triple.baseHeight, 200);
}

}  // namespace
