// The self-tests of the nested stack values and of the planner's cache
// reset, run as the program runs them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "masters/masters_fixture.h"
#include "support/self_test_run.h"
#include "support/world_state_scope.h"

namespace {

// A filter passed on the command line, and the category/name display line that must be followed by
// PASS.
struct GroupCase {
    const char16_t* filter;
    const char* line;
};

// Lets googletest name each parameter by its display line in failure output.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.line; }

class ValueLayerSelfTests : public testing::TestWithParam<GroupCase> {};

// Runs the program's self-tests with the case's filter inside masters and world-state scopes. It
// then requires exit code 0, a PASS line for the named test, and no FAIL anywhere on standard
// error.
TEST_P(ValueLayerSelfTests, TheBuiltBodyPassesUnderTheProgramsRunner) {
    MastersScope masters;
    WorldStateScope world;
    const CliRun run = runSelfTests(GetParam().filter);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find(std::string("[UnitTest] ") + GetParam().line + " PASS\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("FAIL"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Groups, ValueLayerSelfTests,
                         testing::Values(GroupCase{u"NestedEqEpValueLayer", "BModel/NestedEqEpValueLayer"},
                                         GroupCase{u"OrderCut",
                                                   "OrderCut/QuavPlannerResetDropsFloorPlansWithStackMemo"}));

}  // namespace
