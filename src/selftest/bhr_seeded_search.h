#pragma once
// The seeded search of the Bhr candidate self-tests and micro-benchmark:
// the block-model world's UTBASE, UTTOP and UTTOPSPLIT as the request, and a
// row of one-unit UTBASE base stacks in UTBASE's group, under the
// container's full height.
#include <cstdint>

#include "selftest/test_worlds.h"
#include "solver/blocks/br_search.h"

// Fills `search` with nBase base stacks (raised to at least 1); throws
// std::runtime_error "Bhr candidate benchmark could not seed base stacks"
// when none could be seeded.
void makeBhrSeededSearch(BrSearch& search, const BTopologyFixture& f, int32_t nBase);
