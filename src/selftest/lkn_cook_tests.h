#pragma once
// Bodies of the self-tests of category "LkN" that pin what the three-band
// DPP cook leaves besides its solutions: the per-thread cook counters (exact
// after a six-anchor cook, equal for sequential and worker-owned tails, zero
// in two-band cooks) and the parent and anchor nibbles of each solution; and
// that a saved container restored after the K7 tables were emptied gets the
// handle of its own empty floor again.
// Each throws std::runtime_error with one English sentence at the first
// check that fails; the world and settings are left as the test leaves them.

void testLkNParentAnchor();
void testLkNCookCounters();
void testLkNRestoredHandle();
