/*
 * Replays single UaEdit records against small test loads and checks which units of the replayed
 * block changed. Each test builds a Ba from a fixture and gives its units sections counted up from
 * a base p with bindUaJa. It inserts the Ba into a CtrLoad's baMap and builds a request whose
 * signatures come from that Ba. runReplayLinesForTest installs the load and replays the line. The
 * checks then read the block again through currentCtrLoad().baMap under the id baMapInsert
 * returned. Every test first takes ShipmentPagesGuard, plus RcvMasterGuard or CtrMastersGuard
 * where it touches those masters.
 */
#include "selftest/replay_ua_edit_self_tests.h"

#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/file_functions.h"
#include "core/text.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "load/shipment_plan.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "replay/capture/capture.h"
#include "replay/engine/engine.h"
#include "selftest/b_topology_checks.h"
#include "selftest/edit_fixtures.h"
#include "selftest/master_guards.h"
#include "selftest/replay_test_support.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_edit_tests.h"
#include "selftest/unit_test_check.h"
#include "selftest/unit_test_filter.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"

namespace {

// A one-step path on segment kSegEpElement with index a.
SlotPath path1(int32_t a) { return SlotPath::of(kSegEpElement, a); }
// Three steps with segment numbers 2, 3, 2. The member-stack tests read base (1,0,0), sibling
// (1,1,0) and target (1,0,1) through it.
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// The unit on top of member 0 of the Eq: the one every test on the member
// stack edits.
const SlotPath kS = path3(1, 0, 1);

// A request on the unit at `path` of `ba` whose block id is wrong by 100, so
// that only the block signature finds the block again.
UaEdit staleIdRequest(const Ba& ba, uint32_t id, const SlotPath& path) {
    UaEdit e;
    // With a one-block load, id + 100 names no block, so the replay must find the block through
    // blockSig. A test passing shows that the signature lookup worked.
    e.iibSelect = static_cast<int32_t>(id) + 100;
    e.jpathSelect = path;
    e.blockSig = BlockSig(ba);
    // The layer signature is taken at the path the request selects, so it describes the target
    // unit as it stands before the edit.
    e.layerSigSelect = LayerSig(ba, path);
    return e;
}

// {"type":"UaEdit","stepId":1,"cmd":<command>} with an optional recorded
// result status before the closing brace.
WStr uaEditRecordLine(const UaEdit& e, const char* recordedStatus = nullptr) {
    // stepId is always 1, and runReplayLinesForTest writes only this line, so each log holds a
    // single UaEdit record.
    WStr line = u"{\"type\":\"UaEdit\",\"stepId\":1,\"cmd\":" + commandJsonText(uaEditCommandJson(e));
    // The tests pass "blocked" or "no_op". The engine then compares the status it gets on replay
    // with this recorded one.
    if (recordedStatus != nullptr) line += u",\"result\":{\"status\":\"" + utf8ToWStr(recordedStatus) + u"\"}";
    return line + u"}";
}

// Throws with the first failure text when any record failed. It then requires exactly one applied
// record, which can only be the UaEdit itself.
void expectRanOnce(const ReplayRunResult& r, const std::string& shouldRun, const char* oneSuccess) {
    expectReplayOk(r, shouldRun);
    unitTestCheck(r.applied == 1, oneSuccess);
}

// The same without the first failure text after the sentence.
void expectRanOnceQuiet(const ReplayRunResult& r, const char* shouldRun, const char* oneSuccess) {
    unitTestCheck(r.failed == 0, shouldRun);
    unitTestCheck(r.applied == 1, oneSuccess);
}

// The block as the replay left it in the current load, under the id taken before the run.
const Ba& replayedBa(uint32_t id) { return currentCtrLoad().baMap.at(id); }

// After bindUaJa these three units carry sections p, p + 1 and p + 3. With p 370 they must still
// read 370, 371 and 373 after an edit of kS.
void expectNeighbours(const Ba& ba, int32_t p, const char* base, const char* memberBase, const char* sibling) {
    unitTestCheck(ba.cUaAt(path1(0)).iSection == p, base);
    unitTestCheck(ba.cUaAt(path3(1, 0, 0)).iSection == p + 1, memberBase);
    unitTestCheck(ba.cUaAt(path3(1, 1, 0)).iSection == p + 3, sibling);
}

// The member stack marked from p in a fresh load; the Ba is kept for the
// request's signatures.
struct MemberStackWorld {
    CtrLoad load;
    Ba ba;
    // The id baMapInsert returned; staleIdRequest puts id + 100 into the request instead.
    uint32_t id = 0;
};

// bindUaJa runs before baMapInsert, so the block in the load already has the sections that the
// signatures later taken from w.ba describe.
void buildMemberStackWorld(MemberStackWorld& w, const BTopologyFixture& f, int32_t p) {
    w.ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(w.ba, p);
    w.id = baMapInsert(w.load.baMap, w.ba);
}

int32_t balanceOf(const OrderSheet& sheet, int32_t row) { return sheet.bal.at(static_cast<size_t>(row)); }

}  // namespace

void testReplayUaEditChangeSectionEqMemberPath() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    MemberStackWorld w;
    buildMemberStackWorld(w, f, 370);
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    // 777 lies far from the 370 to 373 range the fixture assigns. A change that landed on any
    // neighbour would therefore show up in expectNeighbours.
    e.newSection = 777;
    const ReplayRunResult r = runReplayLinesForTest(u"replay_uaedit_eq_section_test.log", uaEditRecordLine(e),
                                                    w.load, "Replay UaEdit Eq section test failed to load log");
    expectRanOnce(r, "Replay UaEdit Eq section should run", "Replay UaEdit Eq section should report one success");
    const Ba& after = replayedBa(w.id);
    unitTestCheck(after.cUaAt(kS).iSection == 777, "Replay UaEdit Eq section changed wrong layer");
    expectNeighbours(after, 370, "Replay UaEdit Eq section changed base payload",
                     "Replay UaEdit Eq section changed member base payload",
                     "Replay UaEdit Eq section changed sibling payload");
}

void testReplayUaEditChangeArticleEqMemberPath() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    MemberStackWorld w;
    buildMemberStackWorld(w, f, 400);
    // The replacement article is the ja of the fixture's jeTinyAlt piece. The check also takes
    // jueTinyAlt and the base 400.
    const int32_t jaAlt = BTopologyFixture::jaByJe(f.jeTinyAlt);
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    e.newJa = jaAlt;
    const ReplayRunResult r = runReplayLinesForTest(u"replay_uaedit_eq_article_test.log", uaEditRecordLine(e),
                                                    w.load, "Replay UaEdit Eq article test failed to load log");
    expectRanOnce(r, "Replay UaEdit Eq article should run", "Replay UaEdit Eq article should report one success");
    expectUaEditEqMemberArticleChange(replayedBa(w.id), kS, jaAlt, static_cast<uint32_t>(f.jueTinyAlt), 400);
}

void testReplayUaEditChangeNcpEqMemberPath() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    MemberStackWorld w;
    // Unlike buildMemberStackWorld, this stack is built from jueTopSplit1, then marked from 390
    // and inserted by hand. The check expects the article of jeTopSplit with quantity 20.
    w.ba = makeTestBaFromB(f.topEqMemberStackB(f.jueTopSplit1, "UaEdit quantity test setup failed to build split member stack"));
    BTopologyFixture::bindUaJa(w.ba, 390);
    w.id = baMapInsert(w.load.baMap, w.ba);
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    e.newNcp = 20;
    const ReplayRunResult r = runReplayLinesForTest(u"replay_uaedit_eq_ncp_test.log", uaEditRecordLine(e), w.load,
                                                    "Replay UaEdit Eq quantity test failed to load log");
    expectRanOnce(r, "Replay UaEdit Eq quantity should run", "Replay UaEdit Eq quantity should report one success");
    expectUaEditEqMemberNcpChange(replayedBa(w.id), kS, BTopologyFixture::jaByJe(f.jeTopSplit), 20, 390);
}

void testReplayUaEditBindOrderEqMemberPath() {
    ShipmentPagesGuard pages;
    RcvMasterGuard receivers;
    const BTopologyFixture f = makeBModelTestWorld();
    UaEditOrderWorld w;
    buildUaEditOrderWorld(w, f, 410);
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    // Rebinds the target to order w.b. Afterwards the previous row must have its balance back at
    // ncpBefore, and targetRow must be at 0.
    e.rqe = w.b;
    const ReplayRunResult r = runReplayLinesForTest(u"replay_uaedit_eq_order_test.log", uaEditRecordLine(e), w.load,
                                                    "Replay UaEdit Eq order test failed to load log");
    expectRanOnce(r, "Replay UaEdit Eq order should run", "Replay UaEdit Eq order should report one success");
    expectUaEditEqMemberOrderBind(replayedBa(w.id), kS, w.b, w.targetRow, 410, 412);
    unitTestCheck(balanceOf(w.sheet, w.selectedRow) == w.ncpBefore,
                  "Replay UaEdit Eq order should release the previous order");
    unitTestCheck(balanceOf(w.sheet, w.targetRow) == 0, "Replay UaEdit Eq order should reserve the target order");
}

void testReplayUaEditChangeSectionWithOrderContextEqMemberPath() {
    ShipmentPagesGuard pages;
    RcvMasterGuard receivers;
    const BTopologyFixture f = makeBModelTestWorld();
    UaEditOrderWorld w;
    buildUaEditOrderWorld(w, f, 420);
    // Entry 1 of rpLists holds w.b. A plain section change to 1 is therefore expected to rebind
    // the unit to w.b, with the same balance checks as the explicit bind.
    w.load.rpLists = {{w.a}, {w.b}};
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    e.newSection = 1;
    const ReplayRunResult r =
        runReplayLinesForTest(u"replay_uaedit_eq_section_order_test.log", uaEditRecordLine(e), w.load,
                              "Replay UaEdit Eq section order-context test failed to load log");
    expectRanOnce(r, "Replay UaEdit Eq section order-context should run",
                  "Replay UaEdit Eq section order-context should report one success");
    expectUaEditEqMemberOrderBind(replayedBa(w.id), kS, w.b, w.targetRow, 420, 1);
    unitTestCheck(balanceOf(w.sheet, w.selectedRow) == w.ncpBefore,
                  "Replay UaEdit Eq section should release the previous order");
    unitTestCheck(balanceOf(w.sheet, w.targetRow) == 0,
                  "Replay UaEdit Eq section should reserve the target section order");
}

void testReplayUaEditChecksBlockedE8Status() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // je8 is the E8 memo entry for jueTop with Nlwh(2, 1, 1). It is wrapped as a single Ep element
    // of kind kJjeE8 into the block's B.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
    BTopologyFixture::bindUaJa(ba, 140);
    const uint32_t id = baMapInsert(load.baMap, ba);
    UaEdit e;
    // Here the id is the block's real one, the path is path1(0) and a flat layer index 0 is set,
    // unlike the stale-id requests.
    e.iibSelect = static_cast<int32_t>(id);
    e.jpathSelect = path1(0);
    e.blockSig = BlockSig(ba);
    e.layerSigSelect = LayerSig(ba, path1(0));
    e.iLayerFlatSelect = 0;
    e.newSection = 222;
    // The record says "blocked", so the run passes only if the replay also reports blocked. Units
    // 0 and 1 must keep 140 and 141, so 222 was never written.
    const ReplayRunResult r = runReplayLinesForTest(u"replay_uaedit_blocked_e8_test.log",
                                                    uaEditRecordLine(e, "blocked"), load,
                                                    "Replay UaEdit blocked E8 test failed to load log");
    // A blocked edit whose status matches still counts as one applied record and no failure.
    expectRanOnceQuiet(r, "Replay UaEdit blocked E8 should run", "Replay UaEdit blocked E8 should report one success");
    const Ba& after = replayedBa(id);
    unitTestCheck(after.layout.uas.at(0).iSection == 140, "Replay blocked E8 changed first Ua");
    unitTestCheck(after.layout.uas.at(1).iSection == 141, "Replay blocked E8 changed second Ua");
}

void testReplayUaEditChecksNoOpStatus() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    MemberStackWorld w;
    buildMemberStackWorld(w, f, 430);
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    // From base 430 the target kS already carries 432 (p + 2), as the checks below confirm. The
    // edit therefore changes nothing and matches the recorded "no_op".
    e.newSection = 432;
    const ReplayRunResult r =
        runReplayLinesForTest(u"replay_uaedit_noop_section_test.log", uaEditRecordLine(e, "no_op"), w.load,
                              "Replay UaEdit no-op section test failed to load log");
    expectRanOnceQuiet(r, "Replay UaEdit no-op section should run",
                       "Replay UaEdit no-op section should report one success");
    const Ba& after = replayedBa(w.id);
    unitTestCheck(after.cUaAt(kS).iSection == 432, "Replay UaEdit no-op section changed target payload");
    expectNeighbours(after, 430, "Replay UaEdit no-op section changed base payload",
                     "Replay UaEdit no-op section changed member base payload",
                     "Replay UaEdit no-op section changed sibling payload");
}

void testReplayUaEditReportsStatusMismatch() {
    ShipmentPagesGuard pages;
    const BTopologyFixture f = makeBModelTestWorld();
    MemberStackWorld w;
    buildMemberStackWorld(w, f, 440);
    UaEdit e = staleIdRequest(w.ba, w.id, kS);
    // 999 differs from kS's 442 (p + 2). The replay makes a real change whose status differs from
    // the recorded "no_op", so the record fails and is not counted as applied.
    e.newSection = 999;
    const ReplayRunResult r =
        runReplayLinesForTest(u"replay_uaedit_status_mismatch_test.log", uaEditRecordLine(e, "no_op"), w.load,
                              "Replay UaEdit status mismatch test failed to load log");
    unitTestCheck(r.failed == 1, "Replay UaEdit status mismatch should fail");
    unitTestCheck(r.applied == 0, "Replay UaEdit status mismatch should not report success");
    unitTestCheck(!r.failures.empty(), "Replay UaEdit status mismatch should report an error");
    unitTestCheck(toAsciiNarrow(r.failures.front()).find("result status mismatch") != std::string::npos,
                  "Replay UaEdit status mismatch lost diagnostic");
}

namespace {

// A 2300 wide, 2500 high container row of the given code, name and length
// with a 26 t weight limit and a door opening of the whole cross-section.
CtrRow legacyArgTestRow(const WStr& code, const WStr& name, int16_t length) {
    CtrRow row;
    row.id = code;
    row.shortName = name;
    row.lz = length;
    row.lx = 2300;
    row.ly = 2500;
    // Volume is computed in int64_t. For 11000 it is 11000 x 2300 x 2500 = 63,250,000,000, beyond
    // the int32_t range.
    row.vol = int64_t{length} * 2300 * 2500;
    row.lxb = 2300;
    row.lyb = 2500;
    row.wv = 26000000;
    return row;
}

}  // namespace

void testReplaySelectContainerTypeAcceptsLegacyJCtrSpcArg() {
    CtrMastersGuard masters;
    ShipmentPagesGuard pages;
    // Two rows with codes "0" and "1". rebuild derives their specs, and d is the spec id of the
    // second row, which the log passes under the older argument name jCtrSpc.
    theCtrMaster.rows = {legacyArgTestRow(u"0", u"UT40", 11000), legacyArgTestRow(u"1", u"UT45", 12000)};
    theCtrMaster.count = 2;
    theCtrSpecMaster.rebuild();
    const int32_t d = theCtrMaster.row(1).jCtrSpec;

    const WStr file = u"replay_legacy_jctrspc_arg_test.log";
    removeFile(file);
    // Three records: SessionStart, NewShipment, and SelectContainerType with d. All three must
    // apply.
    writeReplayTempFile(std::filesystem::path(wstrToUtf8(file)),
                        {u"{\"type\":\"SessionStart\",\"stepId\":1}",
                         u"{\"type\":\"UiOp\",\"op\":\"NewShipment\",\"stepId\":2}",
                         u"{\"type\":\"UiOp\",\"op\":\"SelectContainerType\",\"stepId\":3,\"args\":{\"jCtrSpc\":" +
                             utf8ToWStr(std::to_string(d)) + u"}}"});
    UiOpReplay replay;
    unitTestCheck(replay.load(file), "Replay legacy jCtrSpc arg test failed to load log");
    const ReplayRunResult r = replay.run(false, false);
    removeFile(file);
    unitTestCheck(r.failed == 0, "Replay legacy jCtrSpc arg should run");
    unitTestCheck(r.applied == 3, "Replay legacy jCtrSpc arg should report three successes");
    // The current load's container must carry spec d, which shows that jCtrSpc was read as the
    // spec argument.
    unitTestCheck(currentCtrLoad().ctr.jCtrSpec == d, "Replay legacy jCtrSpc arg selected wrong CtrSpec");
}
