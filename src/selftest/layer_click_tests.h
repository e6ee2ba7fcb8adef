#pragma once
// Self-tests of the layer clicks on a selected block (Edit group).
void testCtrLoadLayerClickFiltersEqMemberSlotPaths();
