// The LkN self-tests run as the program runs them: every built one passes,
// in the runner's order, and none fails.
#include <gtest/gtest.h>

#include <string>

#include "support/self_test_run.h"

namespace {

// Runs the LkN self-tests and expects this whole list to pass in this order. It holds every name
// the algebra and route tests check, plus others such as LkNSeeds and LkNCookCounters.
TEST(LkNSelfTests, BuiltTestsPassInTheirOrder) {
    // Unlike the algebra and route tests, this one keeps no MastersScope and copies back no
    // settings or spec master around the run.
    expectSelfTestsPassInOrder(u"LkN", "LkN",
                               {"LkNEmbeddingRoundTrip", "LkNComparatorsDispatchAtK2", "LkNNormalizeExhaustive",
                                "LkNFoldFiveBands", "LkNFoldIsNotMonotone", "LkNMirrorAndTies", "LkNAnchorsOrder",
                                "LkNStepClearance", "LkNStepTwoRowSequences", "LkNStepMonotone", "LkNStepFrame",
                                "LkNStepRejects", "LkNN0RoutePinned", "LkNN0RouteMatrix", "LkNAnchorsInsets",
                                "LkNStepDoorRules", "LkNStepAnnotations", "LkNQualifyReachable",
                                "LkNQualifyDivergences", "LkNBeamCheckin", "LkNRestoredHandle", "LkNParentAnchor",
                                "LkNCookCounters",
                                "LkNNoseDoorPacking", "LkNExtraction", "LkNOracle", "LkNOracleOffAtK2",
                                "LkNSectionEnd", "LkNSeeds", "LkNN3Handoff", "LkNSeedStarts", "LkNClearanceCandidate",
                                "LkNShiftedStart", "LkNCutRemainingNul",
                                "LkNSecondAttemptSetting", "LkNSecondAttemptRule"});
}

}  // namespace
