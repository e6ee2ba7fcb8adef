#pragma once
// Self-tests of the block edits of a container load (Edit group): delete,
// copy to a side, move to a wall distance, create at a saved position, turn
// by a corner, and placing one block, two blocks or one Eq-member layer at a
// placement point.
void testCtrLoadEditDeleteSelectedBlock();
void testCtrLoadEditCopySelectedBlockToSide();
void testCtrLoadEditMoveDistanceSelectedBlock();
void testCtrLoadEditCreateBlockAtSavedPosition();
void testCtrLoadEditRotateSelectedBlock();
void testCtrLoadEditPlaceSelectedBlockAtPlacementPoint();
void testCtrLoadEditPlaceMultipleBlocksAtPlacementPoint();
void testCtrLoadEditPlaceSelectedLayerAtPlacementPoint();
