#pragma once
// The self-test "LkNModeLatch" of category "LkN": the K7 mode latch clears
// the whole K7 cache family exactly once when the band count (2 or 3) or
// the beam width in force changes, and never when it does not. It fills
// every member of the family with one recognisable entry (a planned
// shipment's container handle among them), switches from two to three
// bands through a seed entry and checks member by member that the one reset
// emptied it, that the geometry totals were zeroed and that the plan's
// container handle was interned again; then that an unchanged mode keeps
// everything, that the solve entry resets when switching back, the
// two-band equivalence of an empty floor and a full-width step of depth 0,
// and the once-only rule for the beam width. Throws std::runtime_error with
// one English sentence at the first check that fails; the plan pages are
// put back either way, the settings and the world only on success.
void testLkNModeLatch();
