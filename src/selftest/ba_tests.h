#pragma once
// Bodies of the placed-block self-tests (category "BModel"): a unit placed
// through a path-driven target under a top Eq, a unit placed on a member of a
// top Eq renumbering the later units while keeping their payloads, and the
// clash check of a Ba map. Each throws std::runtime_error with one English
// sentence at the first failed check.

void testBaInsertAboveBaseBelowTopEq();
void testBaInsertIntoTopEqMemberRebuildsFlatRefs();
void testBaMapClashDetectsOverlappingBlocks();
