#pragma once
// Bodies of the SideAvoid self-tests built so far: moving DV footprints by
// index and the side-avoid counters. Each throws std::runtime_error with one
// English sentence at the first check that fails.

void testSideAvoidGeomDvsShifted();
void testSideAvoidStatsCounters();
