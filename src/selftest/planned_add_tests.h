#pragma once
// Bodies of the planned-add self-tests (category "Edit"): the one-unit top
// add of a load keeps to the requested section, adds a split article as a
// pair of halves or not at all, and puts both halves of a single-slot split
// side by side in one top Eq; the floor add uses the refreshed placement
// state and serves only the back-door section of a sectioned load. Each
// throws std::runtime_error with one English sentence at the first failed
// check.

void testCtrLoadQaddonRespectsSection();
void testCtrLoadQaddonRejectsPartialSectionSplitPair();
void testCtrLoadSingleSlotSplitPairUsesNewSideTarget();
void testCtrLoadSnapshotRestoreRebuildsFloorStateBeforeAdd();
void testMultiSectionFloorAddUsesBackDoorPoint();
