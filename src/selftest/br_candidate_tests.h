#pragma once
// Bodies of the Bhr and Br candidate self-tests (category "BModel"): whole
// and split-pair placements on seeded base stacks, the slot-scan memo never
// changing the chosen slot, the height-cap check's first-failure report, and
// the bottom-up fill of a fixed floor. Each throws std::runtime_error with
// one English sentence at the first check that fails.

void testBhrCandidateWholeTopFillGolden();
void testBhrSlotScanMemoPreservesSelection();
void testBhrCandidateSplitPairTopEqGolden();
void testBrQokFailReportsFirstHeightFailure();
void testBhrFlattenBottomUpSeedsBasesBeforeStacking();
void testBhrFlattenBottomUpRejectsOverHeightNoseBase();
void testBhrFlattenBottomUpSplitUsesBaseBeforeTallStack();
