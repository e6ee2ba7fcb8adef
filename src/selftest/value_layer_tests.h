#pragma once
// Bodies of the self-tests of small value types and of the planner's cache
// reset. Each throws std::runtime_error with one English sentence at the
// first check that fails.

// LowLevel (quant_cover_tests.cpp): the length quantiser's tables, its
// snapping to regular and irregular stops, the generation of stops from a
// seed length, and the cover comparison of two id-count maps.
void testQuantToLAndToJ();
void testQuantSnap();
void testQuantIrregularStops();
void testMjnCoverReadsMissingAsZero();

// BModel (nested_eq_tests.cpp): the value layer of a layer one of whose
// members is itself a layer, and of a stack carrying that layer on a base
// unit.
void testNestedEqEpValueLayer();

// OrderCut (planner_reset_tests.cpp): a container start leaves its floor
// plan in the K7 flatten table, and the reset that runs before every
// container of a plan drops it.
void testQuavPlannerResetDropsFloorPlansWithStackMemo();
