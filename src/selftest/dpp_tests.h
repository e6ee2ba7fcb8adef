#pragma once
// Bodies of the self-tests of category "Dpp" whose subject is built: the
// jjk7 bit layout, the DPP memo's reuse and subset cache, the Djk7 step's
// area cap, reset and tail-fault recovery, the floor-plan clock, the
// segmented frontier against the direct cook, and the IsPermutator's picks
// and jump samples. Each builds the floor-planner test world it needs and
// throws std::runtime_error with one English sentence at the first check
// that fails.

void testJjk7UpdatedBitAllocation();
void testDppFloorPlanClock();
void testDppMemoReusesCookedResult();
void testDppMemoPeakAcrossReset();
void testDjk7TailFailurePropagatesAndPoolRecovers();
void testDjk7AreaCapRejectsCookedFrontier();
void testDjk7RecooksAfterDppReset();
void testDppSubsetCacheMatchesDirectCook();
void testDppEnumeratesSevenTypeSubsetMasks();
void testDppSegmentedFrontierMatchesDirectGeometry();
void testIsPermutatorStatelessPicks();
void testIsPermutatorJumpSamples();

// Small vectors packed into the eight 8-bit fields of one 64-bit word, and
// the 2-D occupancy field: its edge grids, the corners open at a point and
// which rectangles it accepts. Local values only.
void testU64PacksEightBitVectorValues();
void testSpc2dOccAnchorField();
