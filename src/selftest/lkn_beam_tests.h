#pragma once
// Body of the self-test of category "LkN" that pins the admission rules of
// the three-band frontier beam: arrival slots, the area cap from the worst
// ordinary member, the pin and its rescue, duplicates, the length cap and
// the read-out order. It builds every value itself and touches no state.
// Throws std::runtime_error with one English sentence at the first check
// that fails.

void testLkNBeamCheckin();
