// The G7 regression self-tests run as the program runs them.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "masters/masters_fixture.h"
#include "support/self_test_run.h"

namespace {

TEST(G7RegressionSelfTests, BuiltG7RegressionTestsPassInTheirOrder) {
    MastersScope masters;
    const Settings settings = theSettings;
    const CliRun run = runSelfTests(u"g7");
    theSettings = settings;
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    size_t at = 0;
    for (const char* name : {"G7GeometryLookupKeepsDefaultWeight",
                             "G7KxStopsAfterProtrudingSideCompletesLoad",
                             "G7ThinCartonSearchHonorsTimeLimit",
                             "G7DorvekOverTallBaseDoesNotPierceRoof",
                             "G7SpcTnsByLzsNoFitReturnsEmpty",
                             "G7RecipeCacheReadRejectsCorruptFiles",
                             "G7GnDepth1CrossDyRealized",
                             "G7Depth2CutModelFallbackRealizesN3",
                             "G4Depth2StackedBlocksFullySupported",
                             "G4FixedCountTrimKeepsSupport",
                             "G7TgnDepth2AllowsRepeatedAxisSplit",
                             "G7UprightDepth23RealizesRecursiveXZCuts",
                             "G7UprightCacheModeUsesDr2dPack",
                             "G7TgnCountNoOverflow",
                             "G7ComputeModeAutoPolicy"}) {
        const size_t found = err.find(std::string("[UnitTest] G7/") + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

}  // namespace
