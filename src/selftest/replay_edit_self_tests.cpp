// The replayed layer edits (BaEdit): a layer found through its signature when
// the recorded path names another, a unit added on top of an Eq member, and
// the base of an Eq-only top deleted so that the members become blocks.
#include "selftest/replay_edit_self_tests.h"

#include <cstdint>

#include "edit/edit_records.h"
#include "load/shipment_plan.h"
#include "replay/capture/capture.h"
#include "selftest/edit_test_support.h"
#include "selftest/replay_edit_frame.h"
#include "selftest/replay_test_support.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"

namespace {

// Works like the CtrLoadEdit helper, but the record type is fixed to BaEdit and the body comes
// from baEditCommandJson.
ReplayRunResult replayBaEdit(const BaEdit& edit, const CtrLoad& load, const char16_t* file,
                             const char* loadFailure) {
    return runReplayLinesForTest(file, replayRecordLine("BaEdit", baEditCommandJson(edit)), load, loadFailure);
}

}  // namespace

void testReplayBaEditResolvesEqMemberAnchors() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The checks below expect 130 at the base, 131 on member 0's base and 133 on member 1. The
    // remaining unit, member 0's top, carries 132 and is the one deleted.
    const uint32_t iib = insertMarkedBlock(load, replayBlockAt(f.topEqMemberStackB(), 140, 280, 420), 130);
    // A reference into load's map, read only to build the record before the replay.
    const Ba& block = replayBlockOf(load, iib);

    // The id names no block, and the path names the base, not the layer
    // whose signature the record carries.
    BaEdit edit;
    edit.iibSelect = static_cast<int32_t>(iib + 100);
    edit.blockPos = block.cPos();
    edit.blockSig = BlockSig(block);
    edit.jpathsSelect = {kReplayBasePath};
    // The layer signature is taken at member 0's top. A replay that trusted the path would delete
    // the base instead, and the base marker check would catch it.
    edit.layerSigSelect = LayerSig(block, kReplayMember0TopPath);

    const ReplayRunResult result = replayBaEdit(edit, load, u"replay_baedit_anchor_test.log",
                                                "Replay BaEdit anchor test failed to load log");

    unitTestCheck(result.failed == 0, "Replay BaEdit anchor delete should run");
    unitTestCheck(result.applied == 1, "Replay BaEdit anchor delete should report one success");
    const CtrLoad& now = currentCtrLoad();
    // After the delete, member 0 has no second unit, so the top path no longer resolves.
    unitTestCheck(!B::qJpathResolves(replayBlockOf(now, iib).b(), kReplayMember0TopPath),
                  "Replay BaEdit anchor delete left target path");
    unitTestCheck(replayMarkerAt(now, iib, kReplayBasePath) == 130, "Replay BaEdit anchor delete changed base payload");
    unitTestCheck(replayMarkerAt(now, iib, kReplayMember0BasePath) == 131,
                  "Replay BaEdit anchor delete changed member base payload");
    unitTestCheck(replayMarkerAt(now, iib, kReplayMember1BasePath) == 133,
                  "Replay BaEdit anchor delete changed sibling payload");
}

void testReplayBaEditAddIntoTopEqMemberPath() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // Placement does not matter here, so the block keeps the position makeTestBaFromB gives it.
    const uint32_t iib = insertMarkedBlock(load, makeTestBaFromB(f.topEqPairB()), 360);
    Ua tiny(static_cast<uint32_t>(f.jueTiny));
    tiny.ja = BTopologyFixture::jaByJe(f.jeTiny);
    tiny.iSection = 399;

    BaEdit edit;
    // Only the shifted id and the block signature are recorded, with no position or layer
    // signature.
    edit.iibSelect = static_cast<int32_t>(iib + 100);
    edit.blockSig = BlockSig(replayBlockOf(load, iib));
    // The unit carries its own article and marker 399, so the check below can tell the inserted
    // unit apart from the block's own units.
    edit.uaToInsert = tiny;
    edit.iAddU = 2;  // top slot 0: on Eq member 0

    const ReplayRunResult result = replayBaEdit(edit, load, u"replay_baedit_add_top_eq_test.log",
                                                "Replay BaEdit add test failed to load log");

    expectReplayOk(result, "Replay BaEdit add should run");
    unitTestCheck(result.applied == 1, "Replay BaEdit add should report one success");
    const Ba& after = replayBlockOf(currentCtrLoad(), iib);
    unitTestCheck(qLayoutValid(after.b()), "Replay BaEdit add should keep B layout valid");
    // layout.uas is flat over all units, so the single insert must leave 4 entries.
    unitTestCheck(after.layout.uas.size() == 4, "Replay BaEdit add should grow flat Ua count");
    unitTestCheck(B::qJpathResolves(after.b(), kReplayMember0TopPath), "Replay BaEdit add path missing");
    const Ua& added = after.cUaAt(kReplayMember0TopPath);
    // The unit at member 0's top must be the inserted one: same jue, article and marker.
    unitTestCheck(added.jue == tiny.jue, "Replay BaEdit add inserted wrong Ua");
    unitTestCheck(added.ja == tiny.ja, "Replay BaEdit add inserted wrong article");
    unitTestCheck(added.iSection == 399, "Replay BaEdit add payload changed");
}

void testReplayBaEditBaseDeleteSplitsEqOnlyMembers() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The triple block at corner (160, 300), at height 520.
    const uint32_t iib = insertMarkedBlock(load, replayBlockAt(f.topEqTripleB(), 160, 300, 520), 380);
    const Ba& block = replayBlockOf(load, iib);

    BaEdit edit;
    edit.iibSelect = static_cast<int32_t>(iib + 100);
    edit.blockPos = block.cPos();
    edit.blockSig = BlockSig(block);
    edit.jpathsSelect = {kReplayBasePath};
    // Both the path and the layer signature name the base, so the replay deletes the base layer.
    edit.layerSigSelect = LayerSig(block, kReplayBasePath);

    const ReplayRunResult result = replayBaEdit(edit, load, u"replay_baedit_base_split_test.log",
                                                "Replay BaEdit base split test failed to load log");

    expectReplayOk(result, "Replay BaEdit base split should run");
    unitTestCheck(result.applied == 1, "Replay BaEdit base split should report one success");
    // 381 follows the base's 380 in marker order. The corner and height are passed so the split
    // blocks can be checked where the original stood.
    expectEqOnlySplit(currentCtrLoad(), iib, 381, 160, 300, 520);
}
