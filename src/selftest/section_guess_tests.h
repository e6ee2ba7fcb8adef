#pragma once
// Bodies of the self-tests that pin the section rules of the after-edit pass:
// the plain-mode guess places a unit by the z ranges of the stops and never
// lets a block of two stops widen a range; the order-cut guess leaves alone a
// unit that carries its own receiver stamp; and the whole pass in order-cut
// mode keeps the stored stop of a unit no order row takes, lighting it in an
// extra section. Each throws std::runtime_error with one English sentence at
// the first failed check; the block-model world stays set, and the receivers
// master is put back.

void testGuessISectionIgnoresMixedSectionBa();
void testGuessUaRolKeepsUaOwnSectionRqe();
void testOrderCutPostEditPreservesUnmatchedUaSection();
