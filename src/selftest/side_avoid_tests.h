#pragma once
// Bodies of the SideAvoid self-tests: the corner-fitting geometry of placed
// blocks, the floor shifts and section ends of a repaired floor, the B-shape
// plan and the repair of a failed block check, the side-avoid producer with
// the realisations of the fixes it stores, and the side-avoid counters.
// Each throws std::runtime_error with one English sentence at the first check
// that fails.

void testSideAvoidGeomDvsShifted();
void testSideAvoidSectionEnd();
void testSideAvoidBShapeTopCornerGeometry();
// Sixteen checks of a load judging a block near the top corner castings by
// its placed units: warnings (checkStacks) and single and group placement
// validation.
void testSideAvoidBaHeightWarningUsesPlacedShape();
void testSideAvoidTopEqPlacedTowardCorner();
void testSideAvoidTopUeE8PlacedTowardCorner();
void testSideAvoidBShapeShiftFeasible();
void testSideAvoidFailedBPosMapsQokFailToFloorDv();
void testSideAvoidBShapePlanFromFailedB();
void testSideAvoidBShapeFixFromFailedBr();
void testSkdShiftFeasibleFinalGeometry();
void testSideAvoidFixDirectQbrProbe();
void testSideAvoidProducerBeforePlus1();
void testSideAvoidProducerCombinedShapeShiftBeforePlus1();
void testSideAvoidProducerTopUeShapeBeforePlus1();
void testSideAvoidProducerZShiftChainBeforePlus1();
void testSideAvoidAdjustedBoundaryFeedsNextSection();
void testSideAvoidProducerTwoNoseZShiftBeforePlus1();
void testSideAvoidStoredFixAppliedInEjk7Realization();
void testSideAvoidCombinedShapeAndShiftRealization();
void testSideAvoidStatsCounters();
// quav and forp booted from their data folders: for one article each, 75
// units fit the first container spec without side-avoid, 76 need plus1, and
// 76 fit through side-avoid passes without plus1.
void testSideAvoidRealLoadMoreMasterdataCases();
