// The LkN self-tests of the N0 route, the beam, the oracle, extraction,
// section ends, the clearance fix paths and the second-attempt setting run
// as the program runs them.
#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "masters/ctr_spec_master.h"
#include "masters/masters_fixture.h"
#include "support/self_test_run.h"

namespace {

TEST(LkNRouteSelfTests, BuiltTestsPassInTheirOrder) {
    MastersScope masters;
    const Settings settings = theSettings;
    const CtrSpecMaster specs = theCtrSpecMaster;
    const CliRun run = runSelfTests(u"LkN");
    theSettings = settings;
    theCtrSpecMaster = specs;
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    size_t at = 0;
    for (const char* name : {"LkNN0RoutePinned", "LkNN0RouteMatrix", "LkNBeamCheckin", "LkNExtraction", "LkNOracle",
                             "LkNOracleOffAtK2", "LkNSectionEnd", "LkNClearanceCandidate", "LkNShiftedStart",
                             "LkNSecondAttemptSetting", "LkNSecondAttemptRule"}) {
        const size_t found = err.find(std::string("[UnitTest] LkN/") + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name << "\n" << err;
        if (found != std::string::npos) at = found;
    }
}

}  // namespace
