/*
 * Checks the load's one-unit top add and floor add against the block-model test world. The top add
 * goes through qCanAdd1ul, which answers without changing anything, and add1ulEb, which inserts
 * into a block whose section matches the requested one. For a split article both halves must fit
 * or the layout stays untouched. The floor add depends on the placement state rebuilt by
 * refreshAfterEdit, which must run after a snapshot restore and before addFloorUa. floorWorld and
 * floorArticle change the global container, specification and article masters for the test that
 * calls them.
 */
#include "selftest/planned_add_tests.h"

#include "core/std_errors.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "config/settings.h"
#include "core/geometry.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// A load of the world's container: specification 0, 26 t, no target.
CtrLoad worldLoad() {
    // Specification 0 with the default weight and target 0.
    CtrLoad load;
    load.ctr = Ctr(0, CtrLoad::kDefaultWeight, 0);
    return load;
}

// The number of units in block iib, which the tests use to see whether an add landed.
size_t unitCount(const CtrLoad& load, uint32_t iib) { return mapAt(load.baMap, iib).layout.uas.size(); }

// Built once: the slot on top of the base element, where the tests look for the added unit.
const SlotPath& onBase() {
    static const SlotPath p = SlotPath::of(kSegEpElement, 1);
    return p;
}

// Container row 0 of the world becomes width x length (door as wide) and
// the specifications are rebuilt from it; no x clearance.
void floorWorld(int16_t width, int16_t length) {
    // With zero x clearance the floor width is usable in full.
    theSettings.clearance.xClearance.value = 0;
    CtrRow& row = theCtrMaster.rows.at(0);
    row.lz = length;
    row.lx = width;
    row.lxb = width;
    // The volume is recomputed from the new sizes, and rebuild must follow every row edit so that
    // the specifications match the row.
    row.vol = xzyVolume(row.lx, row.lz, row.ly);
    theCtrSpecMaster.rebuild();
}

// One floor piece 400 x 100 x 100, 5 g, top load 40 g, as a new article.
int32_t floorArticle(const WStr& name) {
    // Runs in a fixed order: the piece is interned, the unit master is cooked, and only then is
    // the piece bound to a new article.
    const int32_t je = theEMaster.internPiece(400, 100, 100, 5, 40);
    theUeMaster.cook();
    return addTestArticle(je, name);
}

}  // namespace

void testCtrLoadQaddonRespectsSection() {
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t t = BTopologyFixture::jaByJe(f.jeTop);

    CtrLoad load = worldLoad();
    // Two base blocks in sections 77 and 78, placed 400 apart along z.
    const uint32_t b = addBaseBlock(f, load, 77, 0);
    const uint32_t c = addBaseBlock(f, load, 78, 400);
    unitTestCheck(load.qCanAdd1ul(f.jeTop, 77), "CtrLoad section add should accept first matching base section");
    unitTestCheck(load.qCanAdd1ul(f.jeTop, 78), "CtrLoad section add should accept later matching base section");
    unitTestCheck(!load.qCanAdd1ul(f.jeTop, 79), "CtrLoad section add should reject non-matching base section");
    // Section 78 only matches block c, so b must stay at one unit.
    load.add1ulEb(t, -1, 78);
    unitTestCheck(load.baMap.size() == 2, "CtrLoad section add should keep both Bas");
    unitTestCheck(unitCount(load, b) == 1, "CtrLoad section add should not insert into wrong earlier section");
    unitTestCheck(unitCount(load, c) == 2, "CtrLoad section add should insert one Ua");
    const Ua& added = mapAt(load.baMap, c).cUaAt(onBase());
    unitTestCheck(added.ja == t, "CtrLoad section add inserted wrong article");
    unitTestCheck(added.iSection == 78, "CtrLoad section add inserted wrong section");

    // A load whose only block is in section 77, so an add for section 78 must find nothing to
    // insert into.
    CtrLoad other = worldLoad();
    const uint32_t only = addBaseBlock(f, other, 77, 0);
    other.add1ulEb(t, -1, 78);
    unitTestCheck(unitCount(other, only) == 1, "CtrLoad section add should not insert into wrong section");
}

void testCtrLoadQaddonRejectsPartialSectionSplitPair() {
    makeBModelTestWorld();
    const WeakBaseShapes s = addWeakBaseShapes();

    CtrLoad load = worldLoad();
    const uint32_t d = addWeakBaseBlock(load, 77, 0);
    const uint32_t e = addWeakBaseBlock(load, 78, 150);
    // With section -1 any two addable slots qualify, and the two weak bases provide them.
    unitTestCheck(load.qCanAdd1ul(s.jeHeavySplit, -1), "default split pair should still accept two addable slots");
    // The bases are in sections 77 and 78, so only one half could match 77 and the pair is
    // refused.
    unitTestCheck(!load.qCanAdd1ul(s.jeHeavySplit, 77), "section split pair should reject one-half section match");
    // Called despite the refusal, to show that neither half is inserted on its own.
    load.add1ulEb(s.jaHeavySplit, -1, 77);
    unitTestCheck(unitCount(load, d) == 1, "section split reject should not partially add first half");
    unitTestCheck(unitCount(load, e) == 1, "section split reject should not partially add second half");

    CtrLoad both = worldLoad();
    const uint32_t o = addWeakBaseBlock(both, 77, 0);
    // Both bases are in section 77, so both halves match.
    const uint32_t t = addWeakBaseBlock(both, 77, 150);
    unitTestCheck(both.qCanAdd1ul(s.jeHeavySplit, 77), "section split pair should accept two matching bases");
    both.add1ulEb(s.jaHeavySplit, -1, 77);
    unitTestCheck(unitCount(both, o) == 2, "section split accept should add first half");
    unitTestCheck(unitCount(both, t) == 2, "section split accept should add second half");
    unitTestCheck(mapAt(both.baMap, o).cUaAt(onBase()).iSection == 77, "section split first half section changed");
    unitTestCheck(mapAt(both.baMap, t).cUaAt(onBase()).iSection == 77, "section split second half section changed");
}

void testCtrLoadSingleSlotSplitPairUsesNewSideTarget() {
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t p = BTopologyFixture::jaByJe(f.jeTopSplit);

    const B base(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)),
                                   makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase))}));
    Ba block = makeTestBaFromB(base);
    // h is the base height plus one split half's height, so the cap leaves no room to stack a half
    // on top.
    const int16_t h = static_cast<int16_t>(
        theBMemo.at(block.jb).baseHeight + gJjeHeight(makeJje(kJjeUe, static_cast<uint32_t>(f.jueTopSplit1))));
    theCtrSpecMaster.heights[0] = h;
    theCtrSpecMaster.topHeight = h;

    BTopologyFixture::bindUaJa(block, 77);
    // bindUaJa sets both units to 77, and then the first unit is moved to 76, giving the block two
    // sections.
    block.layout.uas[0].iSection = 76;
    block.layout.uas[1].iSection = 77;

    CtrLoad load = worldLoad();
    const uint32_t v = baMapInsert(load.baMap, block);
    unitTestCheck(load.qCanAdd1ul(f.jeTopSplit, 77), "single-slot split pair should be addable side by side");
    unitTestCheck(load.add1ulEb(p, -1, 77), "single-slot split pair application should succeed atomically");
    const Ba& after = mapAt(load.baMap, v);
    // The four units are the two base units plus the two new halves.
    unitTestCheck(after.layout.uas.size() == 4, "single-slot split pair should add both split Uas");
    int32_t in77 = 0;
    int32_t variants = 0;
    for (const Ua& ua : after.layout.uas) {
        if (ua.iSection != 77) continue;
        ++in77;
        if (ua.ja == p) variants += ua.variant();
    }
    // Three is the base unit already in 77 plus the two halves.
    unitTestCheck(in77 == 3,
                  "mixed Ba split add should preserve the earlier stop and add only to the later stop");
    // The variants of the new halves must add up to one full pallet of the article.
    unitTestCheck(variants == gArtFullVariant(theArtMaster.at(p)),
                  "single-slot split pair should add exactly one whole pallet quantity");
    const B& grown = after.b();
    unitTestCheck(B::qTopEq(grown), "single-slot split pair should put both halves side by side in one top Eq");
    unitTestCheck(grown.baseHeight == h, "single-slot split pair should not stack the second half above the height cap");
    unitTestCheck(qLayoutValid(grown), "single-slot split pair should preserve valid B topology");
}

void testCtrLoadSnapshotRestoreRebuildsFloorStateBeforeAdd() {
    const BTopologyFixture f = makeBModelTestWorld();
    floorWorld(700, 100);
    const int32_t fa = floorArticle(u"UTFLOORONLY");

    CtrLoad first = worldLoad();
    Ba base = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
    BTopologyFixture::bindUaJa(base, 0);
    baMapInsert(first.baMap, base);
    first.refreshAfterEdit();
    // Taken after refreshAfterEdit, so it holds a base block together with its refreshed state.
    CtrLoadSnapshot snapshot(first.ctr, first.baMap, first.flatLists, first.ctrLit);

    CtrLoad stale = worldLoad();
    stale.refreshAfterEdit();
    // The control case: restoring without refreshing leaves the floor state empty, so the add
    // reuses the occupied spot.
    snapshot.restoreTo(stale.ctr, stale.baMap, stale.flatLists, stale.ctrLit);
    unitTestCheck(stale.addFloorUa(fa, 0) != -1, "stale restore control should add using stale floor state");
    unitTestCheck(qBaMapOverlap(stale.baMap), "stale restore control should reproduce duplicate floor placement");

    CtrLoad synced = worldLoad();
    synced.refreshAfterEdit();
    snapshot.restoreTo(synced.ctr, synced.baMap, synced.flatLists, synced.ctrLit);
    // Refreshing after the restore rebuilds the floor state from the restored blocks.
    synced.refreshAfterEdit();
    unitTestCheck(synced.addFloorUa(fa, 0) != -1, "synced restore should add using rebuilt floor state");
    unitTestCheck(synced.baMap.size() == 2, "synced restore should keep base and added floor block");
    unitTestCheck(!qBaMapOverlap(synced.baMap), "snapshot restore must rebuild floor state before floor add");
}

void testMultiSectionFloorAddUsesBackDoorPoint() {
    const BTopologyFixture f = makeBModelTestWorld();
    // A 400-wide floor, exactly one base block across.
    floorWorld(400, 500);
    const int32_t fa = floorArticle(u"UTFLOORMULTISECTION");

    CtrLoad load = worldLoad();
    addBaseBlock(f, load, 0, 0, 0);
    // The second base is in section 1 and starts at z 200. Its end z1 is the lowest z where a
    // section-1 floor add may start.
    const uint32_t door = addBaseBlock(f, load, 1, 0, 200);
    const int16_t doorZ1 = mapAt(load.baMap, door).cPos().z1;
    load.refreshAfterEdit();
    const size_t count = load.baMap.size();

    // Section 0 is refused outright, and the next check confirms nothing was added.
    unitTestCheck(load.addFloorUa(fa, 0) == -1, "multi-section floor add must not assign a free point to the nose section");
    unitTestCheck(load.baMap.size() == count, "rejected nose-section floor add must not mutate the layout");
    const int32_t r = load.addFloorUa(fa, 1);
    unitTestCheck(r != -1, "multi-section floor add should use a fitting point in the back-door section");
    const Ba& added = mapAt(load.baMap, static_cast<uint32_t>(r));
    unitTestCheck(added.cPos().z0 >= doorZ1, "back-door floor add must skip the gap between sections");
    const std::optional<int32_t> section = added.commonSection();
    unitTestCheck(section.has_value() && *section == 1,
                  "back-door floor add should store the requested section on the new unit");
    unitTestCheck(!qBaMapOverlap(load.baMap), "back-door floor add should preserve a non-overlapping layout");
}
