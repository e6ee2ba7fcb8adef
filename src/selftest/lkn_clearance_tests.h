#pragma once
// Bodies of the self-tests of category "LkN" that check that the repair of a
// corner-height failure (the side-avoid fix, with and without the failed Br
// carried by the failure) keeps the lateral clearance: against another row
// of the same floor section and against prior cargo at the section's start.
// Each throws std::runtime_error with one English sentence at the first
// check that fails; the world, settings and container type 0 are left as
// the test leaves them.

void testLkNClearanceCandidate();
void testLkNShiftedStart();
