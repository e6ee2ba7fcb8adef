#pragma once
// Bodies of the self-tests of category "LkN" that pin how a floor that does
// not start empty enters the row planner: the profile key of a container's
// hand-laid nose border at two and three bands, straight seeds, narrow
// bands beside deeper ones, the nose library seed and its conversion when
// the band count switches, and the four flatten entries starting from the
// hand-laid border and handing it to the oracle. Each throws
// std::runtime_error with one English sentence at the first check that
// fails; the worlds, settings and reshaped container type stay in place.

void testLkNSeeds();
void testLkNSeedStarts();
