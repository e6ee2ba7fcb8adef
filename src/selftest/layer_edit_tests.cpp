/*
 * Self-tests that take a block from the fixture world, wrap it in a Ba, and then run a BaEdit
 * through a CtrLoad or call the Ba and BLayout split, erase and lookup methods directly. Each test
 * checks the resulting layout, the flat Ua list, the payloads and the selection. Where payloads
 * matter, bindUaJa is given a base, and the checks expect iSection to equal that base plus the
 * Ua's flat index, so a moved or dropped Ua shows up as a wrong number. Edits are described by
 * BaEdit fields (iibSelect with either jpathsSelect, or uaToInsert with iAddU) and are read back
 * from load.baMap and load.uiState. Paths are written with path1 and path3, and flat indexes come
 * from qJpathSingleLayer or BLayout::places.
 */
#include "selftest/layer_edit_tests.h"

#include <optional>
#include <vector>

#include "edit/edit_records.h"
#include "edit/layer_edits.h"
#include "selftest/b_topology_checks.h"
#include "selftest/edit_test_support.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// path1(k) addresses the k-th element of a stack: in the middle-layer split, path1(1) picks the
// second of three units.
SlotPath path1(int32_t a) { return SlotPath::of(kSegEpElement, a); }
// A three-step path whose segment values are fixed. In the member-stack fixture, path3(1,0,0),
// path3(1,0,1) and path3(1,1,0) resolve to flat indexes 1, 2 and 3, as
// testBaFlatEqMemberStackPathMatch checks.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// The block moved to (x, z) at height y.
void placeAt(Ba& ba, int16_t x, int16_t z, int16_t y) {
    // Only x and z go through moveBy, as a delta from the current corner. A block at x0 10, z0 20
    // that is sent to (120, 340) moves by (110, 320). The height is then written directly.
    const BlockPos p = ba.cPos();
    ba.moveBy(Xz(static_cast<int16_t>(x - p.x0), static_cast<int16_t>(z - p.z0)));
    ba.pos().y = y;
}

// Reads the interned B of a layout through its jb key, so split results can be checked as B
// values.
const B& bOf(const BLayout& layout) { return theBMemo.at(layout.jb); }

// The path recorded for flat entry k, used to check that a split rebuilds paths from the new root.
SlotPath flatRef(const BLayout& layout, size_t k) { return layout.places.at(k).jpath; }

}  // namespace

// Selects only path1(0) of the placed top-Eq triple, so the edit deletes the base.
// expectEqOnlySplit then checks the outcome against the inserted id, 71 and the position set by
// placeAt.
void testBaEditDeleteBaseSplitsEqOnlyMembers() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ba t = makeTestBaFromB(f.topEqTripleB());
    // The block is positioned before it is inserted, so the pieces the edit leaves behind can be
    // compared with that position.
    placeAt(t, 120, 340, 560);
    BTopologyFixture::bindUaJa(t, 70);
    const uint32_t id = baMapInsert(load.baMap, t);

    BaEdit edit;
    edit.iibSelect = static_cast<int32_t>(id);
    edit.jpathsSelect = {path1(0)};
    load.doBaEdit(edit);

    expectEqOnlySplit(load, id, 71, 120, 340, 560);
}

void testBaEditAddIntoTopEqMemberPath() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // Both units are interned before the pair is built. withTopEqPair returns an optional, so the
    // setup check must pass before *pair is dereferenced.
    const uint32_t base = theEpMemo.internOne(unitOf(f.jueBase));
    const uint32_t top = theEpMemo.internOne(unitOf(f.jueTop));
    std::optional<B> pair = B::withTopEqPair(base, top, top, Corner{0, 2});
    unitTestCheck(pair.has_value(), "Phase1 test setup failed to build top-Eq pair");
    Ba e = makeTestBaFromB(*pair);
    BTopologyFixture::bindUaJa(e, 80);
    const uint32_t id = baMapInsert(load.baMap, e);
    // iSection 99 lies outside the 80-based payloads that bindUaJa gave the other Uas. Finding 99
    // at the new path therefore shows that the inserted Ua itself landed there.
    Ua u(static_cast<uint32_t>(f.jueTiny));
    u.ja = BTopologyFixture::jaByJe(f.jeTiny);
    u.iSection = 99;

    BaEdit edit;
    edit.iibSelect = static_cast<int32_t>(id);
    edit.uaToInsert = u;
    // No path is selected and iAddU is 2. The checks expect the new Ua at path3(1,0,1), above the
    // member at path3(1,0,0), and the flat count to grow from three to four.
    edit.iAddU = 2;
    load.doBaEdit(edit);

    const Ba& after = load.baMap.at(id);
    const SlotPath s = path3(1, 0, 1);
    unitTestCheck(qLayoutValid(after.b()), "BaEdit top-Eq member add should keep B layout valid");
    unitTestCheck(after.layout.uas.size() == 4, "BaEdit top-Eq member add should grow flat Ua count");
    unitTestCheck(B::qJpathResolves(after.b(), s), "BaEdit top-Eq member add path missing");
    const Ua& got = after.cUaAt(s);
    unitTestCheck(got.jue == static_cast<uint32_t>(f.jueTiny), "BaEdit top-Eq member add inserted wrong Ua");
    unitTestCheck(got.ja == u.ja, "BaEdit top-Eq member add inserted wrong article");
    unitTestCheck(got.iSection == 99, "BaEdit top-Eq member add payload changed");
    // After the add, the selection holds only the inserted path.
    unitTestCheck(load.uiState.selectedPaths.size() == 1, "BaEdit top-Eq member add should select inserted path");
    unitTestCheck(load.uiState.selectedPaths[0] == s, "BaEdit top-Eq member add selected wrong path");
}

// The member-stack fixture has four flat Uas with payloads 110 to 113. Deleting path3(1,0,1),
// which is flat index 2, removes payload 112, and the survivors must keep 110, 111 and 113.
void testBaEditDeleteEqMemberStackLayer() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ba d = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(d, 110);
    const uint32_t id = baMapInsert(load.baMap, d);

    BaEdit edit;
    edit.iibSelect = static_cast<int32_t>(id);
    edit.jpathsSelect = {path3(1, 0, 1)};
    load.doBaEdit(edit);

    // The layer delete happens inside the one Ba, so baMap still holds a single entry under the
    // same id.
    unitTestCheck(load.baMap.size() == 1, "BaEdit Eq-member layer delete should keep one Ba");
    const Ba& after = load.baMap.at(id);
    unitTestCheck(qLayoutValid(after.b()), "BaEdit Eq-member layer delete should keep B layout valid");
    unitTestCheck(!B::qJpathResolves(after.b(), path3(1, 0, 1)), "BaEdit Eq-member layer delete left deleted path");
    unitTestCheck(after.layout.uas.size() == 3, "BaEdit Eq-member layer delete flat Ua count changed");
    unitTestCheck(after.cUaAt(path1(0)).iSection == 110, "BaEdit Eq-member layer delete changed base payload");
    unitTestCheck(after.cUaAt(path3(1, 0, 0)).iSection == 111,
                  "BaEdit Eq-member layer delete changed member base payload");
    unitTestCheck(after.cUaAt(path3(1, 1, 0)).iSection == 113, "BaEdit Eq-member layer delete changed sibling payload");
    // Removing a layer clears the layer selection instead of pointing at a neighbour.
    unitTestCheck(load.uiState.selectedPaths.empty(), "BaEdit Eq-member layer delete should clear layer selection");
}

// Uses the non-const uaAt on a Ba that has no bound payloads. The test only checks that the
// member's second layer resolves to the tiny unit.
void testBaEqMemberStackPathLookup() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    unitTestCheck(ba.uaAt(path3(1, 0, 1)).jue == static_cast<uint32_t>(f.jueTiny),
                  "Ba lookup should resolve the selected top-Eq member stack layer");
}

// Erases the member's top layer directly. eraseAtPath returns the number of Ba left, which must be
// 1 here.
void testBaEraseEqMemberStackLayerRebuildsFlatRefs() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 30);
    const SlotPath s = path3(1, 0, 1);
    unitTestCheck(ba.eraseAtPath(s) == 1, "Ba erase Eq-member stack layer should keep one Ba");
    unitTestCheck(qLayoutValid(ba.b()), "Ba erase Eq-member stack layer should keep B layout valid");
    unitTestCheck(B::qTopEq(ba.b()), "Ba erase Eq-member stack layer should keep the remaining top Eq");
    unitTestCheck(ba.layout.uas.size() == 3, "Ba erase Eq-member stack layer should shrink flat Ua count");
    unitTestCheck(!B::qJpathResolves(ba.b(), s), "Ba erase Eq-member stack layer should remove selected path");
    // The sibling moves from flat index 3 to 2 because index 2 was removed, while base and member
    // base keep 0 and 1. Payloads 30, 31 and 33 show that each Ua moved together with its flat
    // ref.
    const auto flat = [&](const SlotPath& p) { return qJpathSingleLayer(ba.layout, p); };
    const auto f0 = flat(path1(0));
    unitTestCheck(f0.second && f0.first == 0, "Ba erase Eq-member stack base flat index changed");
    const auto f1 = flat(path3(1, 0, 0));
    unitTestCheck(f1.second && f1.first == 1, "Ba erase Eq-member stack member-base flat index changed");
    const auto f2 = flat(path3(1, 1, 0));
    unitTestCheck(f2.second && f2.first == 2, "Ba erase Eq-member stack sibling flat index changed");
    unitTestCheck(ba.cUaAt(path1(0)).iSection == 30, "Ba erase Eq-member stack base payload changed");
    unitTestCheck(ba.cUaAt(path3(1, 0, 0)).iSection == 31, "Ba erase Eq-member stack member-base payload changed");
    unitTestCheck(ba.cUaAt(path3(1, 1, 0)).iSection == 33, "Ba erase Eq-member stack sibling payload changed");
}

// Builds a B from the triple's top element alone, so the layout is Eq-only. Splitting at path1(0)
// then yields one flat per member, each a single unit whose path restarts at path1(0).
void testBaFlatSplitEqOnlyTripleMembers() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b3 = f.topEqTripleB();
    const Ep& ep = B::baseEp(b3);
    unitTestCheck(!ep.elements.empty(), "Phase2 test setup built empty triple ep");
    // back() is read only after the non-empty check. The kind check makes sure the element really
    // is an Eq before it is split.
    const Jje topElem = ep.elements.back();
    unitTestCheck(jjeKind(topElem) == kJjeEq, "Phase2 test setup triple top is not Eq");
    const BLayout layout(theBMemo.intern(B(theEpMemo.internOne(topElem))));

    const std::vector<BLayout> parts = layout.splitEqMembers(path1(0));

    unitTestCheck(parts.size() == 3, "Eq-only triple should split into three member flats");
    for (const BLayout& part : parts) {
        unitTestCheck(part.uas.size() == 1, "Eq-only triple member flat leaf count changed");
        unitTestCheck(B::baseUnitCount(bOf(part)) == 1, "Eq-only triple member B leaf count changed");
        unitTestCheck(!B::qTopEq(bOf(part)), "Eq-only triple member flat should collapse out of Eq");
        unitTestCheck(flatRef(part, 0) == path1(0), "Eq-only triple member flat path changed");
    }
}

// The stack holds the units base, top and tiny. Moving out path1(1) leaves base and tiny in the
// stay flat, where tiny drops from index 2 to 1, and puts top alone in the move flat at index 0.
void testBaFlatSplitMiddleLayerRebuildsValidFlats() {
    const BTopologyFixture f = makeBModelTestWorld();
    const B b(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueTop), unitOf(f.jueTiny)}));
    unitTestCheck(qLayoutValid(b), "three-layer split fixture should be valid");
    const BLayout layout(theBMemo.intern(b));

    const auto [stay, move] = layout.splitByPaths({path1(1)});

    unitTestCheck(stay.size() == 1, "middle-layer split should keep one stay flat");
    unitTestCheck(move.size() == 1, "middle-layer split should create one move flat");
    unitTestCheck(qLayoutValid(bOf(stay[0])), "middle-layer split stay structure should be valid");
    unitTestCheck(qLayoutValid(bOf(move[0])), "middle-layer split move structure should be valid");
    unitTestCheck(stay[0].uas.size() == 2, "middle-layer split stay Ua count changed");
    unitTestCheck(move[0].uas.size() == 1, "middle-layer split move Ua count changed");
    unitTestCheck(B::baseUnitCount(bOf(stay[0])) == 2, "middle-layer split stay B leaf count changed");
    unitTestCheck(B::baseUnitCount(bOf(move[0])) == 1, "middle-layer split move B leaf count changed");
    unitTestCheck(stay[0].uas[0].jue == static_cast<uint32_t>(f.jueBase), "middle-layer split stay base Ua changed");
    unitTestCheck(stay[0].uas[1].jue == static_cast<uint32_t>(f.jueTiny),
                  "middle-layer split stay top Ua should collapse down");
    unitTestCheck(move[0].uas[0].jue == static_cast<uint32_t>(f.jueTop), "middle-layer split move Ua changed");
    unitTestCheck(flatRef(stay[0], 0) == path1(0), "middle-layer split stay base path changed");
    unitTestCheck(flatRef(stay[0], 1) == path1(1), "middle-layer split stay top path should be rebuilt");
    unitTestCheck(flatRef(move[0], 0) == path1(0), "middle-layer split move path should be rebuilt");
}

// bindUaJa gives payloads 40 to 43 across flat indexes 0 to 3. Splitting off path3(1,0,1), flat
// index 2, moves 42 and leaves 40, 41 and 43 in the stay flat, which still has its Eq.
void testBaFlatSplitEqMemberStackLayer() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 40);

    const auto [stay, move] = ba.layout.splitByPaths({path3(1, 0, 1)});

    unitTestCheck(stay.size() == 1, "Eq-member stack split should keep one stay flat");
    unitTestCheck(move.size() == 1, "Eq-member stack split should create one move flat");
    unitTestCheck(qLayoutValid(bOf(stay[0])), "Eq-member stack split stay structure should be valid");
    unitTestCheck(qLayoutValid(bOf(move[0])), "Eq-member stack split move structure should be valid");
    unitTestCheck(stay[0].uas.size() == 3, "Eq-member stack split stay Ua count changed");
    unitTestCheck(move[0].uas.size() == 1, "Eq-member stack split move Ua count changed");
    unitTestCheck(B::qTopEq(bOf(stay[0])), "Eq-member stack split stay should keep the remaining Eq");
    unitTestCheck(!B::qTopEq(bOf(move[0])), "Eq-member stack split move should collapse to one layer");
    unitTestCheck(stay[0].uas[0].iSection == 40, "Eq-member stack split stay base payload changed");
    unitTestCheck(stay[0].uas[1].iSection == 41, "Eq-member stack split stay member-base payload changed");
    unitTestCheck(stay[0].uas[2].iSection == 43, "Eq-member stack split stay sibling payload changed");
    unitTestCheck(move[0].uas[0].iSection == 42, "Eq-member stack split move payload changed");
    unitTestCheck(flatRef(stay[0], 0) == path1(0), "Eq-member stack split stay base path changed");
    unitTestCheck(flatRef(stay[0], 1) == path3(1, 0, 0), "Eq-member stack split stay member-base path changed");
    unitTestCheck(flatRef(stay[0], 2) == path3(1, 1, 0), "Eq-member stack split stay sibling path changed");
    unitTestCheck(flatRef(move[0], 0) == path1(0), "Eq-member stack split move path should be rebuilt");
    unitTestCheck(!B::qJpathResolves(bOf(stay[0]), path3(1, 0, 1)),
                  "Eq-member stack split stay should remove selected member-top path");
}

// path1(1) addresses the Eq above the base at path1(0). The split returns one flat per member: a
// two-layer stack carrying 61 and 62, then the sibling carrying 63. The base payload 60 goes into
// neither part.
void testBaFlatSubByTopEqMemberStackPreservesPayload() {
    const BTopologyFixture f = makeBModelTestWorld();
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 60);

    const std::vector<BLayout> parts = ba.layout.splitEqMembers(path1(1));

    unitTestCheck(parts.size() == 2, "top-Eq member stack should split into two member flats");
    const BLayout& m0 = parts[0];
    unitTestCheck(m0.uas.size() == 2, "top-Eq stacked member flat Ua count changed");
    unitTestCheck(B::layerFlatCount(bOf(m0)) == 2, "top-Eq stacked member B layer count changed");
    unitTestCheck(!B::qTopEq(bOf(m0)), "top-Eq stacked member flat should collapse out of Eq");
    unitTestCheck(m0.uas[0].iSection == 61, "top-Eq stacked member base payload changed");
    unitTestCheck(m0.uas[1].iSection == 62, "top-Eq stacked member top payload changed");
    unitTestCheck(flatRef(m0, 0) == path1(0), "top-Eq stacked member base path should be rebuilt");
    unitTestCheck(flatRef(m0, 1) == path1(1), "top-Eq stacked member top path should be rebuilt");
    const BLayout& m1 = parts[1];
    unitTestCheck(m1.uas.size() == 1, "top-Eq sibling member flat Ua count changed");
    unitTestCheck(B::layerFlatCount(bOf(m1)) == 1, "top-Eq sibling member B layer count changed");
    unitTestCheck(!B::qTopEq(bOf(m1)), "top-Eq sibling member flat should collapse out of Eq");
    unitTestCheck(m1.uas[0].iSection == 63, "top-Eq sibling member payload changed");
    unitTestCheck(flatRef(m1, 0) == path1(0), "top-Eq sibling member path should be rebuilt");
}

// Only the three member paths are checked. The base at path1(0) occupies flat index 0, so the
// members take 1, 2 and 3 in path order.
void testBaFlatEqMemberStackPathMatch() {
    const BTopologyFixture f = makeBModelTestWorld();
    const BLayout layout(theBMemo.intern(f.topEqMemberStackB()));
    const auto a = qJpathSingleLayer(layout, path3(1, 0, 0));
    unitTestCheck(a.second, "top-Eq member base should resolve one ua");
    unitTestCheck(a.first == 1, "top-Eq member base flat index changed");
    const auto b = qJpathSingleLayer(layout, path3(1, 0, 1));
    unitTestCheck(b.second, "top-Eq member continuation should resolve one ua");
    unitTestCheck(b.first == 2, "top-Eq member continuation flat index changed");
    const auto c = qJpathSingleLayer(layout, path3(1, 1, 0));
    unitTestCheck(c.second, "top-Eq sibling member should resolve one ua");
    unitTestCheck(c.first == 3, "top-Eq sibling flat index changed");
}
