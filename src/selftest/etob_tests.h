#pragma once
// Self-tests of the E-to-B cook and the E-to-BB memo's candidates.

void testEtoB1dTopSplitEqSeed();
void testEtoBBrKeepsJdBucketsAligned();
void testEtoB1dTopEqTripleReplayDims();
void testEtoBBQbrRefusesBrNotCoveringRequestedSlots();
void testEtoBBQbrDiagPoolProbe();
void testEtoBBQbrDiagBhrFill();
void testEtoBBQbrDiagE8PostUse();
void testEtoBBPreferSameJeStacksAtEqualFootprint();
