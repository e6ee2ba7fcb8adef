#pragma once
// The search context the Bhr candidate benchmark times: the block-model
// world's UTBASE, UTTOP and UTTOPSPLIT as the request, and a row of one-unit
// UTBASE base stacks on UTBASE's footprint under the container's full height.
#include <cstdint>

#include "selftest/test_worlds.h"
#include "solver/blocks/br_search.h"

// Fills `out` with nBase base stacks (at least 1); throws std::runtime_error
// "Bhr candidate benchmark could not seed base stacks" when none could be
// seeded.
void seedBhrBenchContext(BrSearch& out, const BTopologyFixture& f, int32_t nBase);
