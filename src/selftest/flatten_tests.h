#pragma once
// Self-tests of flattening a load: free load without a section keeps none,
// and the section kernel reserves floor for later sections, chains its
// frontiers and dent sides and starts at an occupied nose. Each body throws
// std::runtime_error with its sentence when a check fails.

void testFlattenReservesLaterSections();
void testFlattenPreservesUnassignedFreeLoad();
