/*
 * Declarations of edit-engine forwarders, one per test name. Every body is a single call that
 * passes its own name, first letter upper-cased, to the registered hook. Keep each declared name
 * in step with the string in its body, since that string is the only link to the hook's test.
 */
#pragma once
// Self-tests of the exact-layout edit engine, run through the command line's
// hook (SelfTestServices::g4EditTest); a run without the hook fails.

void s8EditCapabilitiesOrientations();
void s8EditCapabilitiesFaceRows();
void s8EditCapabilitiesRangeAndMerge();
void s8EditCapabilitiesRefusedTargets();
void s8EditCapabilitiesStepLimitAndRepair();
void s8EditPvsFloorCornersAndDoorEnd();
void s8EditPvsBesideBlockAndOnTop();
void s8EditPvsStackedSideIsNotAPv();
void s8EditPvsEdgePointAndSliver();
void s8EditPvRowCountsOpeningsAndUpright();
void s8EditPvRowCountsBlockedAndBeforeMerge();
void s8EditPvRowCountsSupportedAndWarning();
void s8EditAddTriesOrientations();
void s8EditAddAlignedByOpening();
void s8EditDropFloorBlockAndTwoBlocks();
void s8EditMoveRefusals();
void s8EditMoveOverflowRefused();
void s8EditRotate90AndAllowed();
void s8EditTipKeepsCounts();
void s8EditRotatePartialRangeKeepsCounts();
void s8EditSplitMiddleCell();
void s8EditSplitAllOrientations();
void s8EditDeleteAndSupportWarning();
void s8EditGrowAddRemoveAndRefusals();
void s8EditMergeAfterAddGrowMove();
void s8EditMergeAfterRotateTip();
void s8EditUnitMatchesSolverL36();
void s8EditFingerprintStable();
