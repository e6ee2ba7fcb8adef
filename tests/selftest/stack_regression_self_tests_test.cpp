// The placement-point and stacked-unit self-tests run as the program runs
// them.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "masters/masters_fixture.h"
#include "support/self_test_run.h"

namespace {

TEST(StackRegressionSelfTests, PlacementPointSplitPasses) {
    const CliRun run = runSelfTests(u"Spc2sOffersBothOrders");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("[UnitTest] Geometry/Spc2sOffersBothOrders PASS\n"), std::string::npos) << run.err;
}

TEST(StackRegressionSelfTests, StackedUnitAndWantBaseTestsPassInTheirOrder) {
    MastersScope masters;
    const Settings settings = theSettings;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const CliRun run = runSelfTests(u"bmodel");
    theSettings = settings;
    theCtrSpecMaster = specs;
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    size_t at = 0;
    for (const char* name : {"StackedUeYwtAbsoluteY0", "WantBaseColumnsStayWithinBottomPalletLoad",
                             "WantBaseE8BlocksStayWithinBottomPalletLoad"}) {
        const size_t found = err.find(std::string("[UnitTest] BModel/") + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}

}  // namespace
