#pragma once
// Self-test of the runtime keys each edition's article reader gives: H7 and
// G7 rows get keys of their own and no article number, J7 and unit-load rows
// key by their article number; every lookup of the article master then
// finds each read row again. Works in "art_runtime_key_test" below the
// working folder and removes it, also when a step throws.
void testArtRuntimeKeys();
