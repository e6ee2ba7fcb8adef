/*
 * Thin forwarders for the exact-layout edit engine's self-tests. The engine is reached only
 * through a function pointer in theSelfTestServices, and each test body hands that pointer one
 * fixed name string. The string is the C++ function's own name with its first letter upper-cased,
 * so renaming one side without the other sends a name the hook may not know. Any exception the
 * hook throws passes through unchanged.
 */
#include "selftest/g4_edit_hooked_tests.h"

#include <stdexcept>

#include "selftest/selftest_services.h"

namespace {

// The registration is checked on every call rather than once, so a run without the hook fails each
// of these tests with the same sentence instead of calling through a null pointer.
void runHooked(const char* name) {
    if (theSelfTestServices.g4EditTest == nullptr)
        throw std::runtime_error("the exact-layout edit engine is not registered for the self-tests");
    theSelfTestServices.g4EditTest(name);
}

}  // namespace

// None of these bodies checks anything itself. Whether a test passes depends only on what the hook
// does with the string, so adding a test means adding a wrapper here with the exact name the hook
// handles.
void s8EditCapabilitiesOrientations() { runHooked("S8EditCapabilitiesOrientations"); }
void s8EditCapabilitiesFaceRows() { runHooked("S8EditCapabilitiesFaceRows"); }
void s8EditCapabilitiesRangeAndMerge() { runHooked("S8EditCapabilitiesRangeAndMerge"); }
void s8EditCapabilitiesRefusedTargets() { runHooked("S8EditCapabilitiesRefusedTargets"); }
void s8EditCapabilitiesStepLimitAndRepair() { runHooked("S8EditCapabilitiesStepLimitAndRepair"); }
void s8EditPvsFloorCornersAndDoorEnd() { runHooked("S8EditPvsFloorCornersAndDoorEnd"); }
void s8EditPvsBesideBlockAndOnTop() { runHooked("S8EditPvsBesideBlockAndOnTop"); }
void s8EditPvsStackedSideIsNotAPv() { runHooked("S8EditPvsStackedSideIsNotAPv"); }
void s8EditPvsEdgePointAndSliver() { runHooked("S8EditPvsEdgePointAndSliver"); }
void s8EditPvRowCountsOpeningsAndUpright() { runHooked("S8EditPvRowCountsOpeningsAndUpright"); }
void s8EditPvRowCountsBlockedAndBeforeMerge() { runHooked("S8EditPvRowCountsBlockedAndBeforeMerge"); }
void s8EditPvRowCountsSupportedAndWarning() { runHooked("S8EditPvRowCountsSupportedAndWarning"); }
void s8EditAddTriesOrientations() { runHooked("S8EditAddTriesOrientations"); }
void s8EditAddAlignedByOpening() { runHooked("S8EditAddAlignedByOpening"); }
void s8EditDropFloorBlockAndTwoBlocks() { runHooked("S8EditDropFloorBlockAndTwoBlocks"); }
void s8EditMoveRefusals() { runHooked("S8EditMoveRefusals"); }
void s8EditMoveOverflowRefused() { runHooked("S8EditMoveOverflowRefused"); }
void s8EditRotate90AndAllowed() { runHooked("S8EditRotate90AndAllowed"); }
void s8EditTipKeepsCounts() { runHooked("S8EditTipKeepsCounts"); }
void s8EditRotatePartialRangeKeepsCounts() { runHooked("S8EditRotatePartialRangeKeepsCounts"); }
void s8EditSplitMiddleCell() { runHooked("S8EditSplitMiddleCell"); }
void s8EditSplitAllOrientations() { runHooked("S8EditSplitAllOrientations"); }
void s8EditDeleteAndSupportWarning() { runHooked("S8EditDeleteAndSupportWarning"); }
void s8EditGrowAddRemoveAndRefusals() { runHooked("S8EditGrowAddRemoveAndRefusals"); }
void s8EditMergeAfterAddGrowMove() { runHooked("S8EditMergeAfterAddGrowMove"); }
void s8EditMergeAfterRotateTip() { runHooked("S8EditMergeAfterRotateTip"); }
void s8EditUnitMatchesSolverL36() { runHooked("S8EditUnitMatchesSolverL36"); }
void s8EditFingerprintStable() { runHooked("S8EditFingerprintStable"); }
void s8EditFillFixedPrefixAndComplete() { runHooked("S8EditFillFixedPrefixAndComplete"); }
void s8EditFillTopAcrossSupportSeams() { runHooked("S8EditFillTopAcrossSupportSeams"); }
void s8EditFillDoesNotBridgeSupportHole() { runHooked("S8EditFillDoesNotBridgeSupportHole"); }
void s8EditFillWarningRepairAndUnsafeChain() { runHooked("S8EditFillWarningRepairAndUnsafeChain"); }
void s8EditFillAdditionLimitAndUpright() { runHooked("S8EditFillAdditionLimitAndUpright"); }
void s8EditFillMixedOrientationLimits() { runHooked("S8EditFillMixedOrientationLimits"); }
void s8EditFillInvalidOriginalRefused() { runHooked("S8EditFillInvalidOriginalRefused"); }
void s8EditFillFragmentedFloor() { runHooked("S8EditFillFragmentedFloor"); }
// The Json and Serve names are forwarded the same way as the rest. Since runHooked catches
// nothing, a throw from the hook reaches this function's caller as the test's failure.
void s8EditJsonRoundTripAndErrors() { runHooked("S8EditJsonRoundTripAndErrors"); }
void s8EditCapabilitiesJsonAndServe() { runHooked("S8EditCapabilitiesJsonAndServe"); }
void s8EditFillJsonContract() { runHooked("S8EditFillJsonContract"); }
void s8EditFillServeParity() { runHooked("S8EditFillServeParity"); }
void s8EditFillSelectedTypeAndSolverState() { runHooked("S8EditFillSelectedTypeAndSolverState"); }
