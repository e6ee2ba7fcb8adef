#pragma once
// Bodies of the block-topology self-tests (category "BModel") whose subject
// is built: how a cooked block type shows its slots and add targets, that a
// base stack nested too deep for a slot path fails closed, and the flat
// layer paths of a layer standing alone. Each throws std::runtime_error with
// one English sentence at the first check that fails.
#include <cstdint>

#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"

void testBTopologyCookTopStack();
void testBTopologyDepthViolationFailsClosed();
void testBTopologyCookTripleEq();
void testBTopologyFlatSlotPathsEqOnlyTriple();
