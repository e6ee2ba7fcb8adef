#pragma once
// Self-tests of the category "ReplayEdit" that replay one recorded block or
// layer edit: the record line carries only the edit's command object, its
// block id names no block, and the replay must find the block (and layer,
// and placement point) again through the anchors and change exactly what
// the edit changed. Each builds a small load of the block-model world,
// replays the line on a copy installed as the current plan page and checks
// the current load; the plan pages are put back afterwards. The record file
// is written into the current folder and removed again.
//
// Each body returns when its checks hold and throws std::runtime_error with
// one English sentence at the first that fails.

// Layer edits (BaEdit).
void testReplayBaEditResolvesEqMemberAnchors();
void testReplayBaEditAddIntoTopEqMemberPath();
void testReplayBaEditBaseDeleteSplitsEqOnlyMembers();

// Block edits (CtrLoadEdit, and its older record name CaEdit).
void testReplayCtrLoadEditResolvesBlockSigAnchors();
void testReplayCtrLoadEditAcceptsLegacyCaEditRecord();
void testReplayCtrLoadEditMoveToPositionCmd();
void testReplayCtrLoadEditCopyToSideCmd();
void testReplayCtrLoadEditMoveDistanceCmd();
void testReplayCtrLoadEditCreateBlockAtSavedPosition();
void testReplayCtrLoadEditRotateCmd();
void testReplayCtrLoadEditPlacementPointSigCmd();
void testReplayCtrLoadEditPlaceMultipleBlocksCmd();
void testReplayCtrLoadEditPlaceSelectedLayerCmd();
void testReplayCtrLoadEditUsesCurrentSelectionForDuplicateAnchor();
void testReplayCtrLoadEditRejectsAmbiguousBlockSigAnchor();
