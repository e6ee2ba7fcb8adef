#pragma once
// Bodies of the self-tests of the DPP floor planner's layouts, the DPP
// settings section, the two-band frontier beam's shortest-frontier pin, the
// container specification's side obstacles and spec limit, the two-step
// border arithmetic, the forklift gate and the corner a block anchors to.
// Each throws std::runtime_error with one English sentence at the first
// failed check.

// The floor layouts the DPP floor planner gives on a 100 x 100 floor (one
// row, two equivalent rows, the unpacked counts of a backtrace) and what it
// refuses (two rows that fit neither way, rows that would enter a narrow
// door zone, a second tall payload under a nose corner fitting); the
// shortest-frontier pin of the two-band frontier beam.
void testDppSingleRowExactPlacement();
void testDppRejectsTightTwoRowCase();
void testDppMultiTypeStableEquivalentLayout();
void testDppPackedCountBacktrace();
void testDppRejectsDoorWidthConstraint();
void testDppNoseHeightCapacityRejectsTallPayload();
void testBeamLzMinPinKeepsShortestFrontier();

// The section "Dpp" of the settings through JSON: the sequential-tail
// switch, the frontier step count and the shortest-frontier pin, with their
// environment overrides and the full settings snapshot. They work on local
// settings records; theSettings keeps its values.
void testDppParallelSettingRoundTrip();
void testDppKStepsSettingRoundTrip();
void testDppLzMinPinSettingRoundTrip();

// The container specification's nose corner fittings, door frame and door
// zone, the nose and door counts of placed footprints, its limit of 32 container types;
// the two-step border arithmetic of the row planner.
void testCtrSpecSideObstacleGeometry();
void testCtrSpecNoseDoorCountsFromDvs();
void testCtrSpecNoseCountFlushRowMatchesPlacement();
void testCtrSpecDoorFrameBehindLengthMargin();
void testCtrSpecMasterRejectsK7CapacityOverflow();
void testL2kBorderOperations();

// Blocks of equal units: the forklift gate between a base block and an
// upper block, and the corner a block laid into a slot anchors to.
void testForkliftBaseThenUpperRequiresEqualNz();
void testE8BlockAnchorsToLayTowardCorner();
