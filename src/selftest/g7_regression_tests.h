#pragma once
// Bodies of the G7 regression self-tests (category "G7") whose subject is
// built: the single-type counts never overflow and realise what they promise,
// the box-type master keeps weightless lookups apart from weighted types, the
// recipe cache refuses damaged files, the compute modes select their paths,
// and the space planners and floor-plan searches fail cleanly. Each throws
// std::runtime_error with one English sentence at the first check that fails.

void testG7WeightDoesNotClampLayersWithoutWvConstraint();
void testG7GeometryLookupKeepsDefaultWeight();
void testG7SmallCartonT8OCountNotTruncated();
void testG7KxStopsAfterProtrudingSideCompletesLoad();
void testG7ThinCartonSearchHonorsTimeLimit();
void testG7DorvekOverTallBaseDoesNotPierceRoof();
void testG7SpcTnsByLzsNoFitReturnsEmpty();
void testG7Rv3kNonUprightUsesFlatFallback();
void testG7RecipeCacheReadRejectsCorruptFiles();
void testG7GLMinDirect0wReturnsLoadableLength();
void testG7GnDepth1CrossDyRealized();
void testG7Depth2CutModelFallbackRealizesN3();
void testG4Depth2StackedBlocksFullySupported();
void testG4FixedCountTrimKeepsSupport();
void testG4FixedRightDepth3MinSpaceSkipsEmptyRealization();
void testG7L2BeamMemoDroppedOnDepthChange();
void testG7TgnDepth2AllowsRepeatedAxisSplit();
void testG7UprightDepth23RealizesRecursiveXZCuts();
void testG7UprightCacheModeUsesDr2dPack();
void testG7MetricYCenterNoOverflow();
void testG7TgnCountNoOverflow();
void testG7ComputeModeAutoPolicy();
