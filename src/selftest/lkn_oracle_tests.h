#pragma once
// Bodies of the self-tests of category "LkN" that pin the LkN oracle: its
// switch (only from the environment, only at three bands, never saved), one
// sound floor section and nine damaged ones that each fail exactly their own
// check, and a two-band realisation that never calls it. Each throws
// std::runtime_error with one English sentence at the first check that
// fails; the world and settings are left as the test leaves them.

void testLkNOracle();
void testLkNOracleOffAtK2();
