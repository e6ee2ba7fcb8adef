#pragma once
// Bodies of the block-topology self-tests (category "BModel") whose subject
// is built: how a cooked block type shows its slots and add targets, that a
// base stack nested too deep for a slot path fails closed, and the flat
// layer paths of a layer standing alone. Each throws std::runtime_error with
// one English sentence at the first check that fails.
#include <cstdint>

#include "solver/blocks/block_type.h"

// The block-model test world: the account profile, the settings and every
// master and memo reset, and six article shapes interned with their units
// cooked.
struct BTopologyFixture {
    int32_t jeBase = -1, jeTop = -1, jeTopSplit = -1, jeTopSplitAsym = -1, jeTiny = -1, jeTinyAlt = -1;
    uint32_t jueBase = 0, jueTop = 0;
    uint32_t jueTopSplit1 = 0, jueTopSplit2 = 0;          // the half unit of "1+1", twice
    uint32_t jueTopSplitHigh = 0, jueTopSplitLow = 0;     // variants 5 and 2 of "5+2"
    uint32_t jueTiny = 0, jueTinyAlt = 0;

    // UTBASE carrying a top layer of three UTTOP members at x 0, 100 and 200.
    B topEqTripleB() const;
};

BTopologyFixture makeBModelTestWorld();

void testBTopologyCookTopStack();
void testBTopologyDepthViolationFailsClosed();
void testBTopologyCookTripleEq();
void testBTopologyFlatSlotPathsEqOnlyTriple();
