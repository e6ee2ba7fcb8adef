/*
 * Cooks block types from the block-model test world and checks what their slot records and add
 * targets show. The cases are a stack of two non-Eq top units, a base stack whose Eq nesting goes
 * one level too deep, the shared top-Eq triple, and that triple's Eq standing alone as the only
 * layer. Each test builds a fresh fixture, interns an Ep of Jje elements through theEpMemo and
 * constructs a B from the returned index. It then reads the B through B's static queries and the
 * helpers of b_topology_checks.h.
 */
#include "selftest/b_topology_tests.h"

#include <stdexcept>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/e_master.h"
#include "selftest/b_topology_checks.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/slot_views.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/ue_master.h"


void testBTopologyCookTopStack() {
    const BTopologyFixture f = makeBModelTestWorld();
    // Two copies of the same top unit form one stack, so there is a single top slot. Its upon path
    // {2, 1} names the second root element, and its add path {2, 2} is one past it.
    const B b(theEpMemo.intern({unitOf(f.jueTop), unitOf(f.jueTop)}));
    unitTestCheck(slotCountByte(b) == 1, "non-Eq top stack should expose one top slot");
    const SlotRecord r = B::slotAt(b, 0);
    unitTestCheck(nOcc(r) == 0, "non-Eq top stack slot should be top slot");
    unitTestCheck(r.upon == SlotPath({{2, 1}}), "non-Eq top stack upon path changed");
    unitTestCheck(r.qAdd != 0 && r.add == SlotPath({{2, 2}}), "non-Eq top stack add path changed");
    // Add target 2 is the one top target here and target 3 must not resolve; lower target indices
    // are not probed.
    expectTarget(b, 2, "non-Eq top stack should resolve top add target 0");
    expectNoTarget(b, 3, "non-Eq top stack should expose exactly one top add target");
}

void testBTopologyDepthViolationFailsClosed() {
    const BTopologyFixture f = makeBModelTestWorld();
    // The inner Eq is wrapped in an Ep that becomes member 0 of the outer Eq, so the root stack
    // holds Eq within Ep within Eq above its base unit.
    const uint32_t inner = theEqMemo.intern({memberAt(0, unitOf(f.jueTiny)), memberAt(50, unitOf(f.jueTinyAlt))});
    const uint32_t innerEp = theEpMemo.intern({makeJje(kJjeEq, inner)});
    const uint32_t mid = theEqMemo.intern({memberAt(0, makeJje(kJjeEp, innerEp)), memberAt(50, unitOf(f.jueTiny))});
    const B b(theEpMemo.intern({unitOf(f.jueBase), makeJje(kJjeEq, mid)}));
    unitTestCheck(slotCountByte(b) == 0, "depth-3 B must cook inert with zero slots");
    unitTestCheck(!qLayoutValid(b), "depth-3 B must fail qLayoutValid");
    // Four base units are counted: the base, the two tiny units of the inner Eq, and the tiny unit
    // beside them in the outer Eq, even though no slot was cooked.
    unitTestCheck(B::baseUnitCount(b) == 4, "depth-3 B value layer must stay usable");
}

void testBTopologyCookTripleEq() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b = f.topEqTripleB();
    unitTestCheck(slotCountByte(b) == 3, "top-Eq triple should expose three top slots");
    // Each member k of the Eq at root element 1 gets its own top slot. The upon path ends at the
    // member's layer 0 and the add path at its layer 1, and add target k + 2 must resolve to slot
    // k.
    for (uint8_t k = 0; k < 3; ++k) {
        expectTopSlot(b, k, SlotPath({{2, 1}, {3, k}, {2, 0}}), SlotPath({{2, 1}, {3, k}, {2, 1}}),
                      "top-Eq triple slot should remain top slot", "top-Eq triple upon path changed",
                      "top-Eq triple member add path changed");
        const SlotRecord r = B::slotAt(b, k);
        unitTestCheck(r.jdd == ownJddOf(f.jeTop), "top-Eq triple jdd changed");
        unitTestCheck(r.y == 200, "top-Eq triple y changed");
        unitTestCheck(r.wv == 40, "top-Eq triple wv changed");
        expectTargetOrder(b, static_cast<uint8_t>(k + 2), k, "top-Eq triple top-slot order changed");
    }
    expectNoTarget(b, 5, "top-Eq triple should expose exactly three top add targets");
}

void testBTopologyFlatSlotPathsEqOnlyTriple() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B triple = f.topEqTripleB();
    // The triple's last root element is its top Eq. Interned alone, that Eq becomes the only
    // layer, so each flat path starts at {2, 0} instead of {2, 1}.
    const Ep& base = B::baseEp(triple);
    unitTestCheck(!base.elements.empty(), "Phase2 test setup built empty triple ep");
    const Jje top = base.elements.back();
    unitTestCheck(jjeKind(top) == kJjeEq, "Phase2 test setup triple top is not Eq");
    const B b(theEpMemo.internOne(top));
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    unitTestCheck(paths.size() == 3, "Eq-only triple should expand to three flat slot paths");
    for (int32_t k = 0; k < 3; ++k)
        unitTestCheck(paths[static_cast<size_t>(k)] == SlotPath({{2, 0}, {3, k}, {2, 0}}),
                      "Eq-only triple flat slot path changed");
}
