/*
 * Exercises each kind of container-load block edit through CtrLoad::doCtrLoadEdit on a block-model
 * test world. Each test inserts marked blocks into the load's block map, may refresh placement
 * points and set the UI selection, then sends one CtrLoadEdit and checks the footprints, the
 * payloads and the selection that result. The anonymous-namespace helpers build the blocks, read
 * payloads back at a fixed slot path, and compute the expected rectangles. Placement-point tests
 * must call refreshPvs and select before asking pvsForSelection for a point, because that list
 * comes from the current points and the current selection.
 */
#include "selftest/ctr_load_edit_tests.h"

#include <stdexcept>
#include <vector>

#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "selftest/b_topology_checks.h"
#include "selftest/edit_test_support.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// Slot path at which every test reads a block's section payload back, so the value given to marked
// can be compared after the edit.
const SlotPath kBasePath({{2, 0}});
// Layer path used as the layer selection in the delete and split-place tests.
const SlotPath kTinyOnMember0({{2, 1}, {3, 0}, {2, 1}});

// The first orientation 0 to 5 the D allows; 0 when none.
uint8_t firstOrientOf(uint32_t jd) {
    const D& d = theDMaster.get(jd);
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) return o;
    return 0;
}

// The block of b with its footprint placed whole at (x, z, y).
Ba blockAt(const B& b, int16_t x, int16_t z, int16_t y) {
    Ba ba = makeTestBaFromB(b);
    const uint32_t jd = ba.b().jdBase;
    ba.footprint = DvFootprint(jd, firstOrientOf(jd), Xzy(x, z, y));
    return ba;
}

// A B of one base unit, and a B of two top units interned together as one stack.
B singleBaseB(const BTopologyFixture& f) { return B(theEpMemo.internOne(unitOf(f.jueBase))); }
B twoTopB(const BTopologyFixture& f) { return B(theEpMemo.intern({unitOf(f.jueTop), unitOf(f.jueTop)})); }

// Binds an article and the payload to the block's unit; the payload is read back as iSection at
// kBasePath, so each test can tell whether an edit carried the unit over unchanged.
Ba marked(Ba ba, int32_t payload) {
    BTopologyFixture::bindUaJa(ba, payload);
    return ba;
}

// Replaces the block's position with the rectangle at height y, without going through a D
// orientation as blockAt does.
Ba withPos(Ba ba, const Rect4& r, int16_t y) {
    ba.setPos(BlockPos::fromRect(r, y));
    return ba;
}

int32_t sectionAt(const CtrLoad& load, uint32_t iib, const SlotPath& path) {
    return load.baMap.at(iib).cUaAt(path).iSection;
}

bool selectedExactly(const CtrLoad& load, const std::set<uint32_t>& ids) { return load.uiState.selectedIibs == ids; }

DvFootprint footprintOf(const CtrLoad& load, uint32_t iib) { return load.baMap.at(iib).footprint; }

uint32_t baseJd(const CtrLoad& load, uint32_t iib) { return load.baMap.at(iib).b().jdBase; }

// The rectangle of a floor size anchored at the point: towards +x from x when
// its xSide is 1, else ending at x; the same on z with zSide 3.
Rect4 anchoredRect(const PlacementPoint& q, int32_t dx, int32_t dz) {
    const int32_t x0 = q.xSide == 1 ? q.x : q.x - dx;
    const int32_t z0 = q.zSide == 3 ? q.z : q.z - dz;
    return Rect4(x0, z0, x0 + dx, z0 + dz);
}

// The first point the selection may go to, else the test's message.
uint32_t firstPvForSelection(CtrLoad& load, const char* message) {
    // Empty when no point fits the current selection; the check turns that into the test's own
    // message.
    const std::vector<uint32_t> ids = load.pvsForSelection();
    unitTestCheck(!ids.empty(), message);
    return ids.front();
}

// The request carries its own selection, cast to int32, apart from uiState; the rotate test relies
// on this alone and never calls select.
CtrLoadEdit requestFor(const std::set<uint32_t>& ids) {
    CtrLoadEdit edit;
    for (uint32_t iib : ids) edit.iibsSelect.insert(static_cast<int32_t>(iib));
    return edit;
}

}  // namespace

void testCtrLoadEditDeleteSelectedBlock() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t a = baMapInsert(load.baMap, marked(blockAt(f.topEqMemberStackB(), 140, 280, 420), 120));
    const uint32_t b = baMapInsert(load.baMap, marked(blockAt(singleBaseB(f), 500, 280, 420), 130));
    // Selects a layer path as well, so the test can show that a delete also clears the layer
    // selection.
    load.uiState.select({a}, {kTinyOnMember0});

    CtrLoadEdit edit = requestFor({a});
    edit.deleteMark = 1;
    load.doCtrLoadEdit(edit);

    // The unselected block b must survive with its payload 130, which shows the delete removed
    // only the requested id.
    unitTestCheck(load.baMap.count(a) == 0, "CtrLoadEdit delete should remove selected Ba");
    unitTestCheck(load.baMap.count(b) == 1, "CtrLoadEdit delete should keep unselected Ba");
    unitTestCheck(load.baMap.size() == 1, "CtrLoadEdit delete should leave one Ba");
    unitTestCheck(sectionAt(load, b, kBasePath) == 130, "CtrLoadEdit delete changed unselected payload");
    unitTestCheck(load.uiState.selectedIibs.empty(), "CtrLoadEdit delete should clear Ba selection");
    unitTestCheck(load.uiState.selectedPaths.empty(), "CtrLoadEdit delete should clear layer selection");
}

void testCtrLoadEditCopySelectedBlockToSide() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t o = baMapInsert(load.baMap, marked(blockAt(singleBaseB(f), 200, 320, 420), 210));
    const DvFootprint fp = footprintOf(load, o);
    load.uiState.select({o}, {});

    CtrLoadEdit edit = requestFor({o});
    edit.copyToSide = 1;
    load.doCtrLoadEdit(edit);

    // The copy is the single key in the map other than o; the check fails if the copy made no
    // block or more than one.
    const uint32_t c = onlyOtherKey(load.baMap, o, "CtrLoadEdit copy should create exactly one copied Ba");
    unitTestCheck(load.baMap.size() == 2, "CtrLoadEdit copy should leave original plus copy");
    expectSameDvFootprint(footprintOf(load, o), fp, "CtrLoadEdit copy moved original Ba");
    const BlockPos& cp = load.baMap.at(c).cPos();
    // The copy starts at the original's x1 and keeps its width. An original spanning 200..200+w
    // gives a copy spanning 200+w..200+2w, with z and y unchanged.
    unitTestCheck(cp.x0 == fp.pos.x1, "CtrLoadEdit copy should place copy against X1 side");
    unitTestCheck(cp.x1 == fp.pos.x1 + fp.pos.rect().dx(), "CtrLoadEdit copy width changed");
    unitTestCheck(cp.z0 == fp.pos.z0, "CtrLoadEdit copy z0 changed");
    unitTestCheck(cp.z1 == fp.pos.z1, "CtrLoadEdit copy z1 changed");
    unitTestCheck(cp.y == fp.pos.y, "CtrLoadEdit copy y changed");
    unitTestCheck(sectionAt(load, c, kBasePath) == 210, "CtrLoadEdit copy payload changed");
    unitTestCheck(selectedExactly(load, {c}), "CtrLoadEdit copy should select copied Ba");
}

void testCtrLoadEditMoveDistanceSelectedBlock() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t m = baMapInsert(load.baMap, marked(blockAt(singleBaseB(f), 300, 360, 420), 240));
    load.uiState.select({m}, {});

    CtrLoadEdit edit = requestFor({m});
    // The expected position below keeps z 360..460 and height 420, and moves the low x edge from
    // 300 to 80 while keeping the width of 300.
    edit.moveDistance = MoveDistance{0, 80};
    load.doCtrLoadEdit(edit);

    expectSameDvFootprint(footprintOf(load, m),
                          DvFootprint::fromTaggedRect(baseJd(load, m), BlockPos{80, 360, 380, 460, 420}),
                          "CtrLoadEdit move-distance placed wrong block");
    unitTestCheck(sectionAt(load, m, kBasePath) == 240, "CtrLoadEdit move-distance payload changed");
    unitTestCheck(selectedExactly(load, {m}), "CtrLoadEdit move-distance should keep selection");
}

void testCtrLoadEditCreateBlockAtSavedPosition() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ua u(static_cast<uint32_t>(f.jueTiny));
    u.ja = BTopologyFixture::jaByJe(f.jeTiny);
    u.iSection = 260;
    const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(u.jue).u.jd);
    // The saved position is built from the article's D in its first allowed orientation, so the
    // created block has to match it exactly.
    const DvFootprint fp(jd, firstOrientOf(jd), Xzy(700, 820, 120));

    CtrLoadEdit edit;
    // Point 0 together with uaToInsert and blockPosCreated asks for a block created at the saved
    // position, not for a move of a selected block.
    edit.placementPoint = 0;
    edit.uaToInsert = u;
    edit.blockPosCreated = fp.pos;
    load.doCtrLoadEdit(edit);

    unitTestCheck(load.baMap.size() == 1, "CtrLoadEdit create should add one Ba");
    // The map held nothing before, so its only key is the created block.
    const uint32_t n = load.baMap.begin()->first;
    expectSameDvFootprint(footprintOf(load, n), fp, "CtrLoadEdit create placed wrong block");
    const Ua& made = load.baMap.at(n).cUaAt(kBasePath);
    unitTestCheck(made.ja == u.ja, "CtrLoadEdit create article changed");
    unitTestCheck(made.ncp() == u.ncp(), "CtrLoadEdit create ncp changed");
    unitTestCheck(made.iSection == 260, "CtrLoadEdit create section changed");
    // The new block becomes the whole selection even though the request named no ids.
    unitTestCheck(selectedExactly(load, {n}), "CtrLoadEdit create should select created Ba");
}

void testCtrLoadEditRotateSelectedBlock() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t r =
        baMapInsert(load.baMap, marked(withPos(makeTestBaFromB(singleBaseB(f)), Rect4(100, 200, 400, 300), 0), 280));

    CtrLoadEdit edit = requestFor({r});
    // Turns about the corner coded from Corner{0, 2}; the expected footprint below fixes the
    // result.
    edit.rotateCorner = Corner::code(Corner{0, 2});
    load.doCtrLoadEdit(edit);

    // A quarter turn about the low-x, low-z corner: x extent 100, z extent 300.
    expectSameDvFootprint(footprintOf(load, r),
                          DvFootprint::fromTaggedRect(baseJd(load, r), BlockPos{100, 200, 200, 500, 0}),
                          "CtrLoadEdit rotate placed wrong block");
    unitTestCheck(sectionAt(load, r, kBasePath) == 280, "CtrLoadEdit rotate payload changed");
    // uiState was never set here, so this check shows the request's id becomes the selection.
    unitTestCheck(selectedExactly(load, {r}), "CtrLoadEdit rotate should keep selection");
}

void testCtrLoadEditPlaceSelectedBlockAtPlacementPoint() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t p =
        baMapInsert(load.baMap, marked(withPos(makeTestBaFromB(twoTopB(f)), Rect4(100, 200, 200, 300), 0), 300));
    // Placement points must be rebuilt after the insert, or pvsForSelection would not see this
    // block.
    load.refreshPvs();
    load.uiState.select({p}, {});
    const uint32_t iipv = firstPvForSelection(load, "CtrLoadEdit place test needs at least one placement point");

    const PlacementPoint q = load.uiState.pv(iipv).pv;
    const Ba& before = load.baMap.at(p);
    // The floor size is read for the block's current orientation, indexed by its low bit, so a
    // turned block anchors with its swapped x and z lengths.
    const Xz size = theDMaster.get(before.footprint.jd).fp[before.footprint.orient & 1];
    const Rect4 rect = anchoredRect(q, size.x, size.z);
    const DvFootprint expected = DvFootprint::fromTaggedRect(baseJd(load, p), BlockPos::fromRect(rect, q.y));

    CtrLoadEdit edit = requestFor({p});
    edit.placementPoint = static_cast<int32_t>(iipv);
    load.doCtrLoadEdit(edit);

    expectSameDvFootprint(footprintOf(load, p), expected, "CtrLoadEdit placement point moved block wrong");
    unitTestCheck(sectionAt(load, p, kBasePath) == 300, "CtrLoadEdit placement point payload changed");
    unitTestCheck(selectedExactly(load, {p}), "CtrLoadEdit placement point should keep selection");
}

void testCtrLoadEditPlaceMultipleBlocksAtPlacementPoint() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t w =
        baMapInsert(load.baMap, marked(withPos(makeTestBaFromB(singleBaseB(f)), Rect4(100, 200, 400, 300), 0), 320));
    const uint32_t t =
        baMapInsert(load.baMap, marked(withPos(makeTestBaFromB(twoTopB(f)), Rect4(500, 200, 600, 300), 0), 321));
    load.refreshPvs();
    load.uiState.select({w, t}, {});
    const uint32_t iipv = firstPvForSelection(load, "CtrLoadEdit multi-place test needs at least one placement point");

    const PlacementPoint q = load.uiState.pv(iipv).pv;
    // Bounds of both blocks: x 100..600 and z 200..300, including the empty gap 400..500 between
    // them.
    const Rect4 bounds = load.selectionBounds({w, t});
    unitTestCheck(bounds == Rect4(100, 200, 600, 300), "CtrLoadEdit multi-place selection bounds wrong");
    const Rect4 target = anchoredRect(q, bounds.dx(), bounds.dz());
    // Every block moves by the same offset, so their layout is kept. With q.x 1000 and xSide 1,
    // the target starts at x 1000 and the offset is 900: w goes to 1000..1300 and t to 1400..1500.
    const Xz offset = Xz::minus(target.lo(), bounds.lo());
    const auto shifted = [&](uint32_t iib) {
        Rect4 r = load.baMap.at(iib).cPos().rect();
        r.shiftBy(offset);
        // The expected footprints keep height 0, so the move to the point is checked only in x and
        // z.
        return DvFootprint::fromTaggedRect(baseJd(load, iib), BlockPos::fromRect(r, 0));
    };
    const DvFootprint expectedW = shifted(w);
    const DvFootprint expectedT = shifted(t);

    CtrLoadEdit edit = requestFor({w, t});
    edit.placementPoint = static_cast<int32_t>(iipv);
    load.doCtrLoadEdit(edit);

    expectSameDvFootprint(footprintOf(load, w), expectedW, "CtrLoadEdit multi-place moved wide block wrong");
    expectSameDvFootprint(footprintOf(load, t), expectedT, "CtrLoadEdit multi-place moved top block wrong");
    unitTestCheck(sectionAt(load, w, kBasePath) == 320, "CtrLoadEdit multi-place wide payload changed");
    unitTestCheck(sectionAt(load, t, kBasePath) == 321, "CtrLoadEdit multi-place top payload changed");
    unitTestCheck(selectedExactly(load, {w, t}), "CtrLoadEdit multi-place should keep multi-selection");
}

void testCtrLoadEditPlaceSelectedLayerAtPlacementPoint() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t s = baMapInsert(load.baMap, marked(blockAt(f.topEqMemberStackB(), 100, 200, 0), 340));
    load.refreshPvs();
    // Selects one layer of the stack, so the placement moves that layer and not the whole stack.
    load.uiState.select({s}, {kTinyOnMember0});
    const uint32_t iipv = firstPvForSelection(load, "CtrLoadEdit split-place test needs at least one placement point");

    CtrLoadEdit edit = requestFor({s});
    // The request repeats the layer path, so the edit sees the same layer that was used to list
    // the placement points.
    edit.jpathsSelect = {kTinyOnMember0};
    edit.placementPoint = static_cast<int32_t>(iipv);
    load.doCtrLoadEdit(edit);

    // The checks on the split stack and the placed layer, with payload 340, sit in
    // expectSplitPlaceResult.
    expectSplitPlaceResult(load, s, 340);
}
