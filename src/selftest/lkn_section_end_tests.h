#pragma once
// Body of the self-test of category "LkN" that pins how a floor section's
// end moves when its rows are shifted: forward, deep (frame flip), sideways
// (straightened), backward (never lower), with a clearance strip; row
// clearance at exactly the gap and one millimetre short; and two physical
// end variants reconciled under a length cap. Throws std::runtime_error with
// one English sentence at the first check that fails; the world and settings
// are left as the test leaves them.

void testLkNSectionEnd();
