#pragma once
// Body of the self-test of category "LkN" that pins how a cooked three-band
// solution turns back into a floor section: three 20 x 60 units cooked onto
// a seed from either end, the two-row path walked back and extracted in
// both growth directions (fixed rectangles, one frame reversal, row counts,
// no gaps or clashes, the cooked nose/door payload), appended to an empty
// section and passed through the LkN oracle. Throws std::runtime_error with
// one English sentence at the first check that fails; the world, settings
// and memos are left as the test leaves them.

void testLkNExtraction();
