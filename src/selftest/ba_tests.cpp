/*
 * Drives Ba placement and BaMap clash detection on blocks from the block-model test world. The two
 * insert tests take a slot view of the top-Eq pair block, pass it to Ba::placeUa, and then check
 * the block's B, its flat Ua list and the flat index each layer path maps to. One inserts a base
 * unit as a new root layer below the top Eq, the other a tiny unit on the first Eq member. The
 * clash test builds a one-unit block and copies it under a new iib. It then checks qBaMapOverlap
 * with the copy on the same spot and again 400 along x.
 */
#include "selftest/ba_tests.h"

#include <optional>
#include <vector>

#include "selftest/b_topology_checks.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/slot_views.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"

namespace {

uint32_t jepOf(const std::vector<Jje>& elements) { return theEpMemo.intern(elements); }

// Marks the units with consecutive sections from `first` on.
void bindUaJa(Ba& ba, int32_t first) {
    // Sections run first, first + 1, and on in flat Ua order. With first = 20 on the pair block,
    // the three units get 20, 21 and 22, so member 1's base unit, the last, holds 22.
    for (Ua& ua : ba.layout.uas) ua.iSection = first++;
}

// The path of layer c in member b of the Eq at root element a.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

}  // namespace

void testBaInsertAboveBaseBelowTopEq() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.topEqPairB());
    // Slot view 0 is asked with the base layer path {2, 0}, below the top Eq. The target must be
    // path-driven, with add path {2, 1}, where the Eq stands now.
    const SlotView t = B::slotView(ba.b(), 0, SlotPath::of(2, 0));
    unitTestCheck(t.valid != 0, "Ba add-above target under top Eq missing");
    unitTestCheck(t.qAdd != 0, "Ba add-above target under top Eq should be path-driven");
    unitTestCheck(t.add == SlotPath::of(2, 1), "Ba add-above target under top Eq path changed");
    // Placing at {2, 1} pushes the Eq up one root element: the root stack grows from 2 to 3
    // elements and the flat Ua list from 3 to 4.
    const std::optional<SlotPath> r = ba.placeUa(Ua(static_cast<uint32_t>(f.jueBase)), t);
    unitTestCheck(r.has_value(), "Ba add-above under top Eq should insert a Ua");
    unitTestCheck(*r == SlotPath::of(2, 1), "Ba add-above under top Eq inserted path changed");
    unitTestCheck(B::qJpathResolves(ba.b(), SlotPath::of(2, 1)),
                  "Ba add-above under top Eq should keep inserted layer path valid");
    unitTestCheck(B::baseEp(ba.b()).size() == 3, "Ba add-above under top Eq should grow root layer count");
    unitTestCheck(ba.layout.uas.size() == 4, "Ba add-above under top Eq should grow flat Ua count");
}

void testBaInsertIntoTopEqMemberRebuildsFlatRefs() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.topEqPairB());
    bindUaJa(ba, 20);
    // Target 2 asked with no path is the top slot of Eq member 0. Its add path is that member's
    // layer 1, directly above the member's base unit.
    const SlotView t = B::slotView(ba.b(), 2, std::nullopt);
    unitTestCheck(t.valid != 0, "Ba top-Eq member add target missing");
    unitTestCheck(t.qAdd != 0 && t.add == path3(1, 0, 1), "Ba top-Eq member add path changed");
    Ua u(static_cast<uint32_t>(f.jueTiny));
    u.iSection = 77;
    const std::optional<SlotPath> r = ba.placeUa(u, t);
    unitTestCheck(r.has_value() && *r == path3(1, 0, 1), "Ba top-Eq member inserted path changed");
    unitTestCheck(qLayoutValid(ba.b()), "Ba top-Eq member insertion should keep B layout valid");
    unitTestCheck(ba.layout.uas.size() == 4, "Ba top-Eq member insertion should grow flat Ua count");
    unitTestCheck(B::qJpathResolves(ba.b(), path3(1, 0, 1)), "Ba top-Eq member inserted path should exist");
    const Ua& placed = ba.uaAt(path3(1, 0, 1));
    unitTestCheck(placed.jue == static_cast<uint32_t>(f.jueTiny), "Ba top-Eq member inserted Ua changed");
    unitTestCheck(placed.iSection == 77, "Ba top-Eq member inserted payload changed");
    // Flat indices follow path order after the insert: base 0, member 0's base 1, the new unit 2,
    // and member 1's base moved from 2 to 3, with its section 22 still attached. Each lookup gives
    // the index in first and a found flag in second.
    const auto base = qJpathSingleLayer(ba.layout, SlotPath::of(2, 0));
    const auto memberBase = qJpathSingleLayer(ba.layout, path3(1, 0, 0));
    const auto memberTop = qJpathSingleLayer(ba.layout, path3(1, 0, 1));
    const auto sibling = qJpathSingleLayer(ba.layout, path3(1, 1, 0));
    unitTestCheck(base.second && base.first == 0, "Ba top-Eq member insertion base flat index changed");
    unitTestCheck(memberBase.second && memberBase.first == 1,
                  "Ba top-Eq member insertion member-base flat index changed");
    unitTestCheck(memberTop.second && memberTop.first == 2, "Ba top-Eq member insertion member-top flat index changed");
    unitTestCheck(sibling.second && sibling.first == 3, "Ba top-Eq member insertion sibling flat index changed");
    unitTestCheck(ba.uaAt(path3(1, 1, 0)).iSection == 22,
                  "Ba top-Eq member insertion sibling payload should be preserved");
}

void testBaMapClashDetectsOverlappingBlocks() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(B(jepOf({unitOf(f.jueBase)})));
    // With y = 25 the block's box must start at 25 and be as tall as the base height, which is 100
    // for the base unit.
    ba.pos().y = 25;
    const Cuboid box = ba.box();
    unitTestCheck(box.footprint() == ba.pos().rect() && box.y0 == 25 && box.dy() == ba.b().baseHeight &&
                      box.dy() == 100,
                  "Ba full space should combine its placed footprint, base height, and B height");
    // The copy keeps the same footprint but takes a fresh iib from nextIib, so the map holds two
    // blocks on the same spot.
    Ba ba2 = ba;
    ba2.iib = nextIib();
    BaMap clash;
    baMapInsert(clash, ba);
    baMapInsert(clash, ba2);
    unitTestCheck(qBaMapOverlap(clash), "BaMap clash check should reject duplicate block footprints");
    // A shift of 400 along x separates the two footprints, so the same pair must now pass.
    ba2.moveBy(Xz(400, 0));
    BaMap apart;
    baMapInsert(apart, ba);
    baMapInsert(apart, ba2);
    unitTestCheck(!qBaMapOverlap(apart), "BaMap clash check should accept separated blocks");
}
