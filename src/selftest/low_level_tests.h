#pragma once
// Bodies of the LowLevel self-tests: the volume-and-weight total, the length
// range, the length quantiser, the whole-pallet step at fixed points and the
// map housekeeping that frees the entries a kept map lacks.
// Each throws std::runtime_error with one English sentence at the first check
// that fails.

void testQuantBasicInit();
void testVolWtEquality();
void testVolWtParetoMoreOrEqual();
void testVolWtParetoLessOrEqual();
void testVolWtParetoMore();
void testVolWtArithmetic();
void testVolWtValid();
void testLRangeCoverPoint();
void testLRangeCoverRange();
void testLRangeClash();
void testLRangeGetMid();
void testLRangeDistance();
void testLRangeOverlap();
void testLRangeComparison();
void testNcpStepToWholePallets();
void testFreeNotInMapErasesAbsentKeys();
