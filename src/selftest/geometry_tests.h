#pragma once
// Bodies of the Geometry self-tests on container specs and floor borders:
// height classes at the caps, height-class capacity left after a payload, and
// the flat remainder of a fully used two-step border. Each throws
// std::runtime_error with one English sentence at the first check that fails.

void testCtrSpecHeightClassBoundaries();
void testN3RemainderPreservesCapacity();
void testL2kZeroLengthCanonicalization();
