#pragma once
// Bodies of the self-tests of the 2-D deck planners (Brute2d and the Dnc
// floor plan's container-spec limit) and of the LkN floor-plan
// qualification. Each throws std::runtime_error with one English sentence at
// the first check that fails.

void testBrute2dPerfectGrid();
void testBrute2dPinwheelExact();
void testBrute2dTeqlScaleDeck();
void testBrute2dCornerFirstOrder();
void testBrute2dEnvelopeTieBreak();
void testDncFloorPlanUsesLastK7CtrSpecSlot();
void testLkNQualifyReachable();
void testLkNQualifyDivergences();
