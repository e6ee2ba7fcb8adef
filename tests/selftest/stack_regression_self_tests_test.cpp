// The placement-point and stacked-unit self-tests run as the program runs
// them.
#include <gtest/gtest.h>

#include <string>

#include "support/self_test_run.h"

namespace {

TEST(StackRegressionSelfTests, PlacementPointSplitPasses) {
    // Runs one self-test by name and searches the error stream for its exact PASS line; any
    // failure prints the whole stream.
    const CliRun run = runSelfTests(u"Spc2sOffersBothOrders");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("[UnitTest] Geometry/Spc2sOffersBothOrders PASS\n"), std::string::npos) << run.err;
}

TEST(StackRegressionSelfTests, StackedUnitAndWantBaseTestsPassInTheirOrder) {
    // The three stacked-unit and want-base tests must pass under the BModel group in the listed
    // order.
    expectSelfTestsPassInOrder(u"bmodel", "BModel",
                               {"StackedUeYwtAbsoluteY0", "WantBaseColumnsStayWithinBottomPalletLoad",
                                "WantBaseE8BlocksStayWithinBottomPalletLoad"});
}

}  // namespace
