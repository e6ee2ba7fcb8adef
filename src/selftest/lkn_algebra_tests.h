#pragma once
// Bodies of the self-tests of category "LkN" that pin the row planner's
// floor algebra: profiles embedded from and projected to two-step borders,
// the comparators at two and three steps, the normalisation and fold of band
// lists, the packed memo key, the anchors of a row on a profile and the step
// that places a row (its rest, splice, orientation, bookkeeping, door rules
// and unit annotation). Each throws std::runtime_error with one English
// sentence at the first check that fails. The anchor-inset, door-rule and
// annotation tests rebuild the solver masters of a small container and leave
// that world in place; the others touch no global state.

void testLkNEmbeddingRoundTrip();
void testLkNComparatorsDispatchAtK2();
void testLkNNormalizeExhaustive();
void testLkNFoldFiveBands();
void testLkNFoldIsNotMonotone();
void testLkNMirrorAndTies();
void testLkNNoseDoorPacking();
void testLkNAnchorsOrder();
void testLkNAnchorsInsets();
void testLkNStepClearance();
void testLkNStepTwoRowSequences();
void testLkNStepMonotone();
void testLkNStepFrame();
void testLkNStepRejects();
void testLkNStepDoorRules();
void testLkNStepAnnotations();
