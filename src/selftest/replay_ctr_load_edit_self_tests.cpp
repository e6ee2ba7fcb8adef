// The replayed block edits (CtrLoadEdit and its older record name CaEdit):
// every record names its blocks by ids that no block has, so the replay must
// find them through their signatures (and positions), and placement points
// through theirs.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/geometry.h"
#include "edit/edit_records.h"
#include "load/shipment_plan.h"
#include "replay/capture/capture.h"
#include "selftest/edit_test_support.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/replay_edit_frame.h"
#include "selftest/replay_edit_self_tests.h"
#include "selftest/replay_test_support.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"

namespace {

// Lets callers pass a message built by concatenating a prefix and a suffix to unitTestCheck, which
// takes a C string.
void check(bool holds, const std::string& message) { unitTestCheck(holds, message.c_str()); }

// The two checks every replay that must apply starts with: no failed record
// (the failure text appended when withError), and one applied record.
void expectOneApplied(const ReplayRunResult& result, const std::string& prefix, bool withError = false) {
    // The placement-point tests pass true, so a failed record also shows its failure text. The
    // other tests only compare the failed count.
    if (withError)
        expectReplayOk(result, prefix + " should run");
    else
        check(result.failed == 0, prefix + " should run");
    // Each test replays a single record line, so a count of 0 means the record was skipped even
    // though nothing failed.
    check(result.applied == 1, prefix + " should report one success");
}

// A request on the given blocks of the test's load, named as a stale
// recording names them: each id plus 100, and each block's signature in
// target order.
CtrLoadEdit staleTargets(const CtrLoad& load, const std::vector<uint32_t>& targets) {
    // Starts from a default edit. The caller then sets the one action (delete, move, copy, rotate
    // or place) on the returned value.
    CtrLoadEdit edit;
    // Signatures follow the order of targets, but iibsSelect is a set and so sorted: targets {7,
    // 3} give iibsSelect {103, 107} while the signatures stay in the order 7, 3.
    for (uint32_t iib : targets) {
        // The shift moves the recorded id off the target, so only the signature can lead the
        // replay back to it: block 5 is recorded as 105.
        edit.iibsSelect.insert(static_cast<int32_t>(iib + 100));
        // replayBlockOf throws std::out_of_range for an id the load lacks, so every target must
        // already be inserted.
        edit.blockSigsSelect.push_back(BlockSig(replayBlockOf(load, iib)));
    }
    return edit;
}

// Serializes the edit, wraps it in a one-record line and replays it from load. loadFailure is the
// message used when the log cannot be loaded. The legacy test passes "CaEdit" with the same JSON
// body.
ReplayRunResult replayCtrLoadEdit(const CtrLoadEdit& edit, const CtrLoad& load, const char16_t* file,
                                  const char* loadFailure, const char* type = "CtrLoadEdit") {
    return runReplayLinesForTest(file, replayRecordLine(type, ctrLoadEditCommandJson(edit)), load, loadFailure);
}

// Exact set equality: an extra selected block fails the check just as a missing one does.
bool selectionIs(const CtrLoad& load, const std::set<uint32_t>& iibs) { return load.uiState.selectedIibs == iibs; }

// Throws std::out_of_range through replayBlockOf when iib is gone, so call it on a deleted block
// only through a count check.
DvFootprint footprintOf(const CtrLoad& load, uint32_t iib) { return replayBlockOf(load, iib).footprint; }

// The block's footprint moved to the tagged rectangle (its D kept, its
// orientation following the rectangle).
DvFootprint footprintOn(const CtrLoad& load, uint32_t iib, const BlockPos& pos) {
    // The tests call this with the load from before the replay, so it gives the expected footprint
    // to compare with the block after the replay.
    return DvFootprint::fromTaggedRect(footprintOf(load, iib).jd, pos);
}

// A placement point of the test's load, chosen before the replay.
struct ChosenPoint {
    // The point's index in the load at choosing time. Tests record it plus 100, so the replay has
    // to match the point through sig() instead.
    uint32_t iipv = 0;
    // A copy of the point, taken so that the expected position can be computed before the replay
    // changes the load.
    PlacementPoint pv;

    // The arguments go in the order x, z, y, with the point's corner turned into its code. These
    // four values are all the record keeps of the point.
    PlacementPointSig sig() const { return PlacementPointSig{pv.x, pv.z, pv.y, Corner::code(pv.gCorner())}; }
};

// Rebuilds the load's placement points, selects the blocks (and layers) and
// takes the first point the selection may go to; `none` when there is none.
ChosenPoint firstPointForSelection(CtrLoad& load, const std::set<uint32_t>& iibs, const std::vector<SlotPath>& paths,
                                   const char* none) {
    // Points are rebuilt first so they reflect the blocks the test has just inserted.
    load.refreshPvs();
    // This changes the load's own selection, so the replay later starts from a load with these
    // blocks (and, through paths, these layers) selected. An empty paths list selects whole
    // blocks.
    load.uiState.select(iibs, paths);
    const std::vector<uint32_t> ids = load.pvsForSelection();
    // none is the caller's failure message for a selection that has no point it may go to.
    unitTestCheck(!ids.empty(), none);
    // Takes the first id pvsForSelection answers and copies that point from the UI state.
    return ChosenPoint{ids.front(), load.uiState.pv(ids.front()).pv};
}

// The block's footprint size in its own orientation, from its D.
Xz footprintSize(const DvFootprint& fp) {
    // The footprint holds only its D id and orientation, so the size is looked up in the D master
    // for that orientation.
    const D& d = theDMaster.get(fp.jd);
    return Xz(d.fpX(fp.orient), d.fpZ(fp.orient));
}

Rect4 boundingRect(const Rect4& a, const Rect4& b) {
    // The smallest rectangle holding both: (100, 200, 400, 300) and (500, 200, 600, 300) give
    // (100, 200, 600, 300).
    return Rect4(std::min(a.x0, b.x0), std::min(a.z0, b.z0), std::max(a.x1, b.x1), std::max(a.z1, b.z1));
}

// The create replay: one block of the unit on the expected footprint,
// selected alone. The load is the test's empty one, so each run starts
// without a block.
void expectCreateReplays(const CtrLoad& load, const char16_t* file, const nlohmann::json& cmd, const Ua& unit,
                         const DvFootprint& expected) {
    // Takes the command JSON rather than an edit, so the caller can strip fields from it to mimic
    // an older record.
    const ReplayRunResult result =
        runReplayLinesForTest(file, replayRecordLine("CtrLoadEdit", cmd), load,
                              "Replay CtrLoadEdit create test failed to load log");
    expectOneApplied(result, "Replay CtrLoadEdit create");
    const CtrLoad& now = currentCtrLoad();
    // The load started empty, so exactly one entry means the replay created one block, and begin()
    // below is that block.
    unitTestCheck(now.baMap.size() == 1, "Replay CtrLoadEdit create should add one Ba");
    const uint32_t made = now.baMap.begin()->first;
    expectSameDvFootprint(footprintOf(now, made), expected, "Replay CtrLoadEdit create placed wrong block");
    // The created block holds the single unit at the base path, so its article, count and section
    // are read from there.
    const Ua& ua = replayBlockOf(now, made).cUaAt(kReplayBasePath);
    unitTestCheck(ua.ja == unit.ja, "Replay CtrLoadEdit create article changed");
    unitTestCheck(ua.ncp() == unit.ncp(), "Replay CtrLoadEdit create ncp changed");
    // 270 is the section the caller gave the unit, so this shows the marker came through the
    // record unchanged.
    unitTestCheck(ua.iSection == 270, "Replay CtrLoadEdit create section changed");
    unitTestCheck(selectionIs(now, {made}), "Replay CtrLoadEdit create should select created Ba");
}

}  // namespace

void testReplayCtrLoadEditResolvesBlockSigAnchors() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The two blocks have different B's, so their signatures differ and only t matches the
    // recorded one. Their markers, 150 and 160, tell the survivor apart.
    const uint32_t t = insertMarkedBlock(load, replayBlockAt(f.topEqMemberStackB(), 180, 300, 420), 150);
    const uint32_t k = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 520, 300, 420), 160);

    // Only the signature can find t: the id is shifted and staleTargets records no position.
    CtrLoadEdit edit = staleTargets(load, {t});
    edit.deleteMark = 1;
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_anchor_test.log",
                                                     "Replay CtrLoadEdit anchor test failed to load log");

    expectOneApplied(result, "Replay CtrLoadEdit anchor delete");
    const CtrLoad& now = currentCtrLoad();
    unitTestCheck(now.baMap.count(t) == 0, "Replay CtrLoadEdit anchor delete left target Ba");
    unitTestCheck(now.baMap.count(k) == 1, "Replay CtrLoadEdit anchor delete removed wrong Ba");
    unitTestCheck(now.baMap.size() == 1, "Replay CtrLoadEdit anchor delete should leave one Ba");
    // The base marker 160 shows that the survivor is k and that its units were left alone.
    unitTestCheck(replayMarkerAt(now, k, kReplayBasePath) == 160, "Replay CtrLoadEdit anchor delete changed kept payload");
}

void testReplayCtrLoadEditAcceptsLegacyCaEditRecord() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The block kinds are swapped compared with the anchor test, so the match cannot depend on
    // which kind comes first.
    const uint32_t t = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 180, 300, 420), 151);
    const uint32_t k = insertMarkedBlock(load, replayBlockAt(f.topEqMemberStackB(), 520, 300, 420), 161);

    CtrLoadEdit edit = staleTargets(load, {t});
    edit.deleteMark = 1;
    // The body is the same CtrLoadEdit JSON; only the record type is the older name.
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_legacy_caedit_type_test.log",
                                                     "Replay legacy CaEdit record test failed to load log", "CaEdit");

    expectOneApplied(result, "Replay legacy CaEdit delete");
    const CtrLoad& now = currentCtrLoad();
    unitTestCheck(now.baMap.count(t) == 0, "Replay legacy CaEdit delete left target Ba");
    unitTestCheck(now.baMap.count(k) == 1, "Replay legacy CaEdit delete removed wrong Ba");
    unitTestCheck(replayMarkerAt(now, k, kReplayBasePath) == 161, "Replay legacy CaEdit changed kept payload");
}

void testReplayCtrLoadEditMoveToPositionCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t t = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 200, 320, 420), 170);
    // k lies 420 further along x, clear of the target, and its footprint is saved to show the move
    // touches only t.
    const uint32_t k = insertMarkedBlock(load, replayBlockAt(f.topEqMemberStackB(), 620, 320, 420), 180);
    const DvFootprint kept = footprintOf(load, k);
    // Read as x0, z0, x1, z1, y: a 300 by 100 rectangle at height 640. This matches the 300 by 100
    // rectangles the other tests use for this single-unit block.
    const BlockPos target{900, 700, 1200, 800, 640};

    CtrLoadEdit edit = staleTargets(load, {t});
    edit.moveToPosition = target;
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_move_to_test.log",
                                                     "Replay CtrLoadEdit move-to test failed to load log");

    expectOneApplied(result, "Replay CtrLoadEdit move-to");
    const CtrLoad& now = currentCtrLoad();
    expectSameDvFootprint(footprintOf(now, t), footprintOn(load, t, target),
                          "Replay CtrLoadEdit move-to placed wrong block");
    expectSameDvFootprint(footprintOf(now, k), kept, "Replay CtrLoadEdit move-to changed unselected block");
    // Checks only that t is among the selected blocks, not that it is the only one.
    unitTestCheck(now.uiState.selectedIibs.count(t) == 1, "Replay CtrLoadEdit move-to should select moved block");
}

void testReplayCtrLoadEditCopyToSideCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t t = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 240, 360, 420), 230);
    // The original footprint is saved to show that the copy leaves t where it was.
    const DvFootprint o = footprintOf(load, t);

    CtrLoadEdit edit = staleTargets(load, {t});
    // Copy-to-side keeps t in place and creates a new block beside it, as the checks below
    // require.
    edit.copyToSide = 1;
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_copy_to_side_test.log",
                                                     "Replay CtrLoadEdit copy-to-side test failed to load log");

    expectOneApplied(result, "Replay CtrLoadEdit copy-to-side");
    const CtrLoad& now = currentCtrLoad();
    // The copy has a fresh id, so it is found as the single key other than t.
    const uint32_t c =
        onlyOtherKey(now.baMap, t, "Replay CtrLoadEdit copy-to-side should create exactly one copied Ba");
    expectSameDvFootprint(footprintOf(now, t), o, "Replay CtrLoadEdit copy-to-side moved original Ba");
    const BlockPos& cp = replayBlockOf(now, c).cPos();
    // The copy starts where the original ends in x: an original from 240 to 240 + w gives a copy
    // from 240 + w to 240 + 2w, with the same z range and y.
    unitTestCheck(cp.x0 == o.pos.x1, "Replay CtrLoadEdit copy-to-side placed copy wrong");
    unitTestCheck(cp.x1 == o.pos.x1 + (o.pos.x1 - o.pos.x0), "Replay CtrLoadEdit copy-to-side width changed");
    unitTestCheck(cp.z0 == o.pos.z0, "Replay CtrLoadEdit copy-to-side z0 changed");
    unitTestCheck(cp.z1 == o.pos.z1, "Replay CtrLoadEdit copy-to-side z1 changed");
    unitTestCheck(cp.y == o.pos.y, "Replay CtrLoadEdit copy-to-side y changed");
    // The copy carries t's marker 230, so it was cloned from t rather than built fresh.
    unitTestCheck(replayMarkerAt(now, c, kReplayBasePath) == 230, "Replay CtrLoadEdit copy-to-side payload changed");
    // After the copy, only the copy is selected; t is no longer selected.
    unitTestCheck(selectionIs(now, {c}), "Replay CtrLoadEdit copy-to-side should select copied Ba");
}

void testReplayCtrLoadEditMoveDistanceCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // Placed with its corner at (340, 380), at height 420.
    const uint32_t t = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 340, 380, 420), 250);

    CtrLoadEdit edit = staleTargets(load, {t});
    // The expected rectangle below keeps z0 = 380, the 300 by 100 size and y = 420. Only x
    // changes, with x0 going from 340 to 90.
    edit.moveDistance = MoveDistance{0, 90};
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_move_distance_test.log",
                                                     "Replay CtrLoadEdit move-distance test failed to load log");

    expectOneApplied(result, "Replay CtrLoadEdit move-distance");
    const CtrLoad& now = currentCtrLoad();
    expectSameDvFootprint(footprintOf(now, t), footprintOn(load, t, BlockPos{90, 380, 390, 480, 420}),
                          "Replay CtrLoadEdit move-distance placed wrong block");
    unitTestCheck(replayMarkerAt(now, t, kReplayBasePath) == 250, "Replay CtrLoadEdit move-distance payload changed");
    unitTestCheck(selectionIs(now, {t}), "Replay CtrLoadEdit move-distance should keep selection");
}

void testReplayCtrLoadEditCreateBlockAtSavedPosition() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    // An empty load, so the created block is the only one, and both replays below start from it
    // unchanged.
    const CtrLoad load;
    Ua unit(static_cast<uint32_t>(f.jueTiny));
    unit.ja = BTopologyFixture::jaByJe(f.jeTiny);
    unit.iSection = 270;
    // The expected D comes from the unit's entry in the unit master, so the replay must derive the
    // block type from the unit.
    const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(unit.jue).u.jd);
    // Corner (760, 880) at height 140, in the first orientation the D allows. The recorded created
    // position is taken from this footprint.
    const DvFootprint expected(jd, firstAllowedOrientation(theDMaster.get(jd)), Xzy(760, 880, 140));

    CtrLoadEdit edit;
    edit.placementPoint = 0;
    edit.uaToInsert = unit;
    edit.blockPosCreated = expected.pos;
    nlohmann::json cmd = ctrLoadEditCommandJson(edit);
    // Checks contains before indexing, because operator[] on a non-const json inserts a null for a
    // missing key.
    const nlohmann::json* args = cmd.contains("args") ? &cmd["args"] : nullptr;
    // The first replay must use a record that names the exact jue, or it would not exercise that
    // path.
    const bool hasJue = args != nullptr && args->contains("ua") && (*args)["ua"].contains("jue");
    unitTestCheck(hasJue, "Replay CtrLoadEdit create should record exact jue");

    // expectCreateReplays also checks article, count and section, so both records must rebuild the
    // same unit.
    expectCreateReplays(load, u"replay_caedit_create_saved_pos_test.log", cmd, unit, expected);
    // A record of an older build carries the unit by article and count only.
    cmd["args"]["ua"].erase("jue");
    // With jue erased, the replay must still reach the same unit, footprint, section and
    // selection.
    expectCreateReplays(load, u"replay_caedit_create_legacy_ua_test.log", cmd, unit, expected);
}

void testReplayCtrLoadEditRotateCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // A 300 by 100 rectangle from (100, 200) to (400, 300) at height 0.
    const uint32_t t =
        insertMarkedBlock(load, replayBlockOn(replaySingleUnitB(f.jueBase), Rect4(100, 200, 400, 300), 0), 290);
    const uint32_t k =
        insertMarkedBlock(load, replayBlockOn(replayTwoUnitStackB(f.jueTop), Rect4(800, 900, 900, 1000), 0), 291);
    const DvFootprint kept = footprintOf(load, k);

    CtrLoadEdit edit = staleTargets(load, {t});
    // In the expected footprint below, the 300 by 100 rectangle turns into 100 by 300: x1 = 100 +
    // 100 = 200 and z1 = 200 + 300 = 500.
    edit.rotateCorner = Corner::code(Corner{0, 2});
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_rotate_test.log",
                                                     "Replay CtrLoadEdit rotate test failed to load log");

    expectOneApplied(result, "Replay CtrLoadEdit rotate");
    const CtrLoad& now = currentCtrLoad();
    // A quarter turn about the low-x, low-z corner: x0 and z0 stay, the
    // extents swap.
    expectSameDvFootprint(footprintOf(now, t), footprintOn(load, t, BlockPos{100, 200, 200, 500, 0}),
                          "Replay CtrLoadEdit rotate placed wrong block");
    expectSameDvFootprint(footprintOf(now, k), kept, "Replay CtrLoadEdit rotate changed unselected block");
    unitTestCheck(replayMarkerAt(now, t, kReplayBasePath) == 290, "Replay CtrLoadEdit rotate payload changed");
    unitTestCheck(selectionIs(now, {t}), "Replay CtrLoadEdit rotate should keep selection");
}

void testReplayCtrLoadEditPlacementPointSigCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // A 100 by 100 stack of two units, so the signature carries both.
    const uint32_t t =
        insertMarkedBlock(load, replayBlockOn(replayTwoUnitStackB(f.jueTop), Rect4(100, 200, 200, 300), 0), 310);
    const uint32_t k =
        insertMarkedBlock(load, replayBlockOn(replaySingleUnitB(f.jueBase), Rect4(600, 700, 900, 800), 0), 311);
    const DvFootprint kept = footprintOf(load, k);
    // Chooses the point while only t is selected. The load the replay starts from keeps that
    // selection.
    const ChosenPoint p = firstPointForSelection(
        load, {t}, {}, "Replay CtrLoadEdit placement test needs at least one placement point");
    // Its D, orientation and size fix the rectangle that the point yields.
    const DvFootprint tBefore = footprintOf(load, t);
    // rectOf lays a rectangle of t's size at the point, and the block takes the point's y as its
    // new height.
    const DvFootprint expected =
        footprintOn(load, t, BlockPos::fromRect(p.pv.rectOf(footprintSize(tBefore)), p.pv.y));

    // The point's index is stale; only its signature finds it again.
    CtrLoadEdit edit = staleTargets(load, {t});
    edit.placementPoint = static_cast<int32_t>(p.iipv + 100);
    edit.placementPointSig = p.sig();
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_placepv_test.log",
                                                     "Replay CtrLoadEdit placement-point test failed to load log");

    // Passes true, so a failed record shows its failure text.
    expectOneApplied(result, "Replay CtrLoadEdit placement point", true);
    const CtrLoad& now = currentCtrLoad();
    expectSameDvFootprint(footprintOf(now, t), expected, "Replay CtrLoadEdit placement point moved block wrong");
    expectSameDvFootprint(footprintOf(now, k), kept, "Replay CtrLoadEdit placement point changed unselected block");
    unitTestCheck(replayMarkerAt(now, t, kReplayBasePath) == 310, "Replay CtrLoadEdit placement point payload changed");
    // A move through a placement point leaves the moved block selected.
    unitTestCheck(selectionIs(now, {t}), "Replay CtrLoadEdit placement point should keep selection");
}

void testReplayCtrLoadEditPlaceMultipleBlocksCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // w spans (100, 200)-(400, 300) and t2 spans (500, 200)-(600, 300), with a gap of 100 between
    // them along x.
    const uint32_t w =
        insertMarkedBlock(load, replayBlockOn(replaySingleUnitB(f.jueBase), Rect4(100, 200, 400, 300), 0), 330);
    const uint32_t t2 =
        insertMarkedBlock(load, replayBlockOn(replayTwoUnitStackB(f.jueTop), Rect4(500, 200, 600, 300), 0), 331);
    // Both blocks are selected, so the point must fit their combined footprint.
    const ChosenPoint p = firstPointForSelection(
        load, {w, t2}, {}, "Replay CtrLoadEdit multi-place test needs at least one placement point");

    // Both blocks move by the one offset that brings the low corner of their
    // bounding rectangle to the low corner of that rectangle put at the point.
    const Rect4 bounds = boundingRect(footprintOf(load, w).rect(), footprintOf(load, t2).rect());
    // The bounds here are (100, 200)-(600, 300), so a 500 by 100 rectangle is laid at the point.
    const Rect4 atPoint = p.pv.rectOf(Xz(bounds.dx(), bounds.dz()));
    // If that rectangle's low corner lands at (px, pz), both blocks shift by (px - 100, pz - 200).
    // Their 100 gap and their relative places are kept.
    const Xz offset = Xz::minus(atPoint.lo(), bounds.lo());
    // Each block keeps its size, orientation and height y; only its rectangle shifts.
    const auto moved = [&](uint32_t iib) {
        const BlockPos& before = footprintOf(load, iib).pos;
        return footprintOn(load, iib, BlockPos::fromRect(before.rect().shifted(offset), before.y));
    };
    const DvFootprint expectedW = moved(w);
    const DvFootprint expectedT2 = moved(t2);

    CtrLoadEdit edit = staleTargets(load, {w, t2});
    edit.placementPoint = static_cast<int32_t>(p.iipv + 100);
    edit.placementPointSig = p.sig();
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_place_multi_test.log",
                                                     "Replay CtrLoadEdit multi-place test failed to load log");

    // Passes true, so a failed record shows its failure text.
    expectOneApplied(result, "Replay CtrLoadEdit multi-place", true);
    const CtrLoad& now = currentCtrLoad();
    expectSameDvFootprint(footprintOf(now, w), expectedW, "Replay CtrLoadEdit multi-place moved wide block wrong");
    expectSameDvFootprint(footprintOf(now, t2), expectedT2, "Replay CtrLoadEdit multi-place moved top block wrong");
    unitTestCheck(replayMarkerAt(now, w, kReplayBasePath) == 330, "Replay CtrLoadEdit multi-place wide payload changed");
    unitTestCheck(replayMarkerAt(now, t2, kReplayBasePath) == 331, "Replay CtrLoadEdit multi-place top payload changed");
    // Both blocks stay selected after the move.
    unitTestCheck(selectionIs(now, {w, t2}), "Replay CtrLoadEdit multi-place should keep multi-selection");
}

void testReplayCtrLoadEditPlaceSelectedLayerCmd() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The member-stack block at corner (100, 200), at height 0.
    const uint32_t t = insertMarkedBlock(load, replayBlockAt(f.topEqMemberStackB(), 100, 200, 0), 350);
    // Selects only the top unit of member 0. The point is chosen for that layer, not for the whole
    // block.
    const ChosenPoint p = firstPointForSelection(
        load, {t}, {kReplayMember0TopPath}, "Replay CtrLoadEdit split-place test needs at least one placement point");

    CtrLoadEdit edit = staleTargets(load, {t});
    // The record also names the layer by path, alongside the shifted block id and the block's
    // signature.
    edit.jpathsSelect = {kReplayMember0TopPath};
    edit.placementPoint = static_cast<int32_t>(p.iipv + 100);
    edit.placementPointSig = p.sig();
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_place_layer_test.log",
                                                     "Replay CtrLoadEdit split-place test failed to load log");

    expectOneApplied(result, "Replay CtrLoadEdit split-place", true);
    // 350 is the block's first marker; the shared split-place check takes it from here.
    expectSplitPlaceResult(currentCtrLoad(), t, 350);
}

void testReplayCtrLoadEditUsesCurrentSelectionForDuplicateAnchor() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // Both blocks lie on this one rectangle with the same B, so neither signature nor position can
    // tell them apart.
    const Rect4 place(200, 320, 500, 420);
    const uint32_t a1 = insertMarkedBlock(load, replayBlockOn(replaySingleUnitB(f.jueBase), place, 0), 360);
    const uint32_t a2 = insertMarkedBlock(load, replayBlockOn(replaySingleUnitB(f.jueBase), place, 0), 361);
    // a2 is selected before the replay, and this selection is what decides between the two blocks.
    load.uiState.select({a2}, {});

    // Both blocks match the anchor exactly; the selection decides.
    CtrLoadEdit edit = staleTargets(load, {a1});
    // The recorded position equals both blocks' position, place at height 0.
    edit.blockPositionsSelect = {BlockPos::fromRect(place, 0)};
    edit.deleteMark = 1;
    const ReplayRunResult result =
        replayCtrLoadEdit(edit, load, u"replay_caedit_duplicate_anchor_selection_test.log",
                          "Replay CtrLoadEdit duplicate-anchor selection test failed to load log");

    expectReplayOk(result, "Replay CtrLoadEdit duplicate anchor should use current selection");
    unitTestCheck(result.applied == 1, "Replay CtrLoadEdit duplicate anchor should report one success");
    const CtrLoad& now = currentCtrLoad();
    // a1 survives even though the record's stale id and signature were made from a1.
    unitTestCheck(now.baMap.count(a1) == 1, "Replay CtrLoadEdit duplicate anchor deleted unselected Ba");
    unitTestCheck(now.baMap.count(a2) == 0, "Replay CtrLoadEdit duplicate anchor left selected Ba");
    // Marker 360 shows that the kept block is a1, unchanged.
    unitTestCheck(replayMarkerAt(now, a1, kReplayBasePath) == 360,
                  "Replay CtrLoadEdit duplicate anchor changed kept payload");
}

void testReplayCtrLoadEditRejectsAmbiguousBlockSigAnchor() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The blocks differ only in corner (200 vs 620). staleTargets records no position, so that
    // difference is not in the record.
    const uint32_t a1 = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 200, 320, 420), 190);
    const uint32_t a2 = insertMarkedBlock(load, replayBlockAt(replaySingleUnitB(f.jueBase), 620, 320, 420), 200);

    // Equal signatures, no position and nothing selected: no way to choose.
    CtrLoadEdit edit = staleTargets(load, {a1});
    edit.deleteMark = 1;
    const ReplayRunResult result = replayCtrLoadEdit(edit, load, u"replay_caedit_ambiguous_anchor_test.log",
                                                     "Replay CtrLoadEdit ambiguous-anchor test failed to load log");

    // The record is counted as failed, not skipped, and nothing is applied.
    unitTestCheck(result.failed == 1, "Replay CtrLoadEdit ambiguous anchor should fail");
    unitTestCheck(result.applied == 0, "Replay CtrLoadEdit ambiguous anchor should not succeed");
    unitTestCheck(!result.failures.empty(), "Replay CtrLoadEdit ambiguous anchor should report an error");
    // The first failure text must contain "matched multiple iibs".
    unitTestCheck(result.failures.front().find(u"matched multiple iibs") != WStr::npos,
                  "Replay CtrLoadEdit ambiguous anchor lost diagnostic");
    const CtrLoad& now = currentCtrLoad();
    // Both blocks remain, so a failed record leaves the load unchanged.
    unitTestCheck(now.baMap.count(a1) == 1 && now.baMap.count(a2) == 1,
                  "Replay CtrLoadEdit ambiguous anchor should not mutate blocks");
}
