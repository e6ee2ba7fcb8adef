/*
 * Follows one realised transition fork through planning, order binding, save, reopen and two
 * quantity edits that change nothing, and checks after each step that the load still holds the
 * same mixed block. runR4aRoundTripEdits builds the articles, order workbook, order cut, receiver
 * lists and switches for one of three scenarios. It plans with zBaMap, binds pallets to sheet
 * rows, saves and reopens. checkRealizedMixedPlan is the shared check. It throws
 * std::runtime_error prefixed with the label and the phase, and answers the mixed block's id,
 * which the edit loop reads again after each edit.
 */
#include "selftest/transition_round_trip_tests.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "masters/tt_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/transitions/transition_fork.h"
#include "platform/path_text.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/transition_fork_fixtures.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/ba_map.h"
#include "workbook/exl_ref.h"

namespace {

// What the realised-plan check expects of the load.
struct MixedPlanExpectation {
    // Article numbers (nArtNo) expected on the bottom leaf at stop 0 and the top leaf at stop 1;
    // these are compared, not the article indices.
    int32_t bottomArtNo = 0, topArtNo = 0;
    // Pieces expected per stop from requestsFromLayout: the requested units times gArtNcp of the
    // article.
    int32_t bottomPieces = 0, topPieces = 0;
    // Receivers of the bottom and top order rows; they are compared with rqe() only when the check
    // expects bound units.
    RcvUnitKey rcvA = kNoRcvUnitKey, rcvB = kNoRcvUnitKey;
    // Expected mSectionRqe of each leaf; stamp0 is kNoRcvUnitKey in the scenario where stop 0 has
    // two receivers.
    RcvUnitKey stamp0 = kNoRcvUnitKey, stamp1 = kNoRcvUnitKey;
    // When false the stamps are not looked at; the same-article scenario leaves it false.
    bool qCheckStamps = false;
    std::string label;
};

// The path of element i of the block's top-level sequence; the checks treat element 0 as the
// bottom pallet and element 1 as the top.
SlotPath epElement(int32_t i) { return SlotPath::of(kSegEpElement, i); }

// Answers 0 for an absent article, so a missing article fails the piece comparison instead of
// throwing from the map.
int32_t countOf(const std::map<int32_t, int32_t>& m, int32_t ja) {
    const auto it = m.find(ja);
    return it == m.end() ? 0 : it->second;
}

// The load keeps its one mixed block of the bottom unit at stop 0 under the
// top unit at stop 1, with the stamps, bindings, per-stop pieces and
// placement the plan was realised with; when qExpectBound the order context
// must be live and its MatchOrder pass binds both units. Answers the mixed
// block's id.
uint32_t checkRealizedMixedPlan(CtrLoad& load, const MixedPlanExpectation& x, bool qExpectBound, const char* phase) {
    const std::string prefix = x.label + " " + phase + ": ";
    auto check = [&](bool holds, const char* sentence) {
        if (!holds) throw std::runtime_error(prefix + sentence);
    };
    // Binding runs before any check reads bindings; bindUasToRows gets the row quantities of the
    // live order context.
    if (qExpectBound) {
        check(load.qOrderCut(), "saved order context must be live");
        load.bindUasToRows(load.orderCut->orderRowQtys());
    }
    std::optional<uint32_t> mixed;
    // The mixed block is any block whose layout holds exactly two units, the first in section 0
    // and the second in section 1; a second match fails at once.
    for (const auto& [iib, ba] : load.baMap) {
        const std::vector<Ua>& uas = ba.layout.uas;
        if (uas.size() != 2 || uas[0].iSection != 0 || uas[1].iSection != 1) continue;
        check(!mixed, "the realized plan must contain only one mixed block");
        mixed = iib;
    }
    check(mixed.has_value(), "the realized mixed block is missing");
    const Ba& ba = load.baMap.at(*mixed);
    check(ba.layout.uas.size() == 2, "the mixed block must retain exactly two pallet leaves");
    const std::vector<SlotPath> heads = B::layerFlatJpaths(ba.b());
    check(heads.size() == 2, "the mixed block must retain exactly two topology leaves");
    check(heads[0] == epElement(0), "the first topology leaf must remain the bottom pallet");
    check(heads[1] == epElement(1), "the second topology leaf must remain the top pallet");
    // The size guard comes first through &&, so a short places list fails the check instead of
    // indexing out of range.
    check(ba.layout.places.size() > 0 && ba.layout.places[0].jpath == epElement(0),
          "the first flat leaf must remain the bottom pallet");
    check(ba.layout.places.size() > 1 && ba.layout.places[1].jpath == epElement(1),
          "the second flat leaf must remain the top pallet");
    const Ua& u0 = ba.layout.uas[0];
    const Ua& u1 = ba.layout.uas[1];
    check(theArtMaster.at(u0.ja).nArtNo == x.bottomArtNo && theArtMaster.at(u1.ja).nArtNo == x.topArtNo,
          "bottom/top article leaf order changed");
    // Both the stored iSection and the section derived by sectionOfUa must agree, because the two
    // can differ for order-less units.
    check(u0.iSection == 0 && load.sectionOfUa(u0) == 0, "the bottom pallet must stay at stop i");
    check(u1.iSection == 1 && load.sectionOfUa(u1) == 1, "the top pallet must stay at stop i+1");
    if (x.qCheckStamps) {
        check(equalU32(u0.mSectionRqe, x.stamp0) && equalU32(u1.mSectionRqe, x.stamp1),
              "receiver stamps must remain truthful to the stop structure");
        // With no stamp expected at stop 0, every unit of the whole load that derives to stop 0
        // must also carry none, not only the mixed block's bottom.
        if (qNoneId(x.stamp0))
            for (const Ua* u : std::as_const(load).allUas())
                if (load.sectionOfUa(*u) == 0)
                    check(qNoneId(u->mSectionRqe), "the multi-receiver stop must invent no receiver stamp");
    }
    if (qExpectBound) {
        // Sheet rows 1 and 2 are the bottom and top rows that runR4aRoundTripEdits writes to the
        // workbook.
        check(!u0.qUnbound() && u0.orderRow().sheetRow == 1 && equalU32(u0.rqe(), x.rcvA),
              "MatchOrder must bind the bottom pallet to its stop-i order");
        check(!u1.qUnbound() && u1.orderRow().sheetRow == 2 && equalU32(u1.rqe(), x.rcvB),
              "MatchOrder must bind the top pallet to its stop-i+1 order");
    } else {
        // Before save, scenarios 0 and 1 bind only the pallets outside the mixed block, so its two
        // units must still be unbound here.
        check(u0.qUnbound() && u1.qUnbound(), "the pre-save realization must remain order-less for reopen recovery");
    }
    // Exactly two stops, each with one article; in the same-article scenario each stop's map still
    // has its single entry for that one article.
    const std::vector<std::map<int32_t, int32_t>> board = load.requestsFromLayout();
    check(board.size() == 2 && board[0].size() == 1 && board[1].size() == 1 &&
              countOf(board[0], u0.ja) == x.bottomPieces && countOf(board[1], u1.ja) == x.topPieces,
          "original per-stop article quantities changed");
    check(qLayoutValid(ba.b()) && !qBaMapOverlap(load.baMap), "the mixed block topology or block placement overlaps");
    // The unit boxes are placed at the block's own position with its side flags; the two pallet
    // volumes must not intersect.
    const std::vector<TBox> boxes =
        B::placeUnits(ba.b(), RectTag(ba.cPos().rect(), ba.cPos().y), load.blockSideFlags(ba));
    check(boxes.size() == 2 && !boxes[0].box.overlaps(boxes[1].box), "the bottom and top pallet volumes overlap");
    return *mixed;
}

// Indexed by scenario, which must be 0, 1 or 2.
const char* const kLabels[] = {"T-R4-1", "T-R4-2", "T-R4-3"};
const char* const kFolders[] = {"section_model_p2_round4a_single_receiver_test",
                                "section_model_p2_round4a_multi_receiver_test",
                                "section_model_p2_round4a_same_article_test"};

}  // namespace

void runR4aRoundTripEdits(int32_t scenario) {
    const std::string label = kLabels[scenario];
    // The text is appended straight to the label, so each message starts with its own ':' or
    // space.
    auto fail = [&](const char* rest) { throw std::runtime_error(label + rest); };
    const SavedOrderScratch scratch(kFolders[scenario]);
    const WStr ordersPath = pathText(scratch.path() / "orders.xlsx");
    const WStr shipmentPath = pathText(scratch.path() / "shipment.mrwd.xlsx");

    makeBModelTestWorld();
    const Ctr ctr(0, 26000000, 0);
    std::vector<JnMap> requests;
    // Scenarios 0 and 1 use a base article and a topper, two units each; scenario 2 uses one
    // article with one unit in each stop.
    if (scenario != 2) {
        setTestCtrDims(1000, 5000, 2000);
        const int32_t jaBase = addForkTestArticle(addTestPieceE(1000, 600, 400, 100, 20));
        const int32_t jaTopper = addForkTestArticle(addTestPieceE(900, 200, 200, 10, 0));
        requests = {JnMap{{static_cast<uint32_t>(jaBase), 2}}, JnMap{{static_cast<uint32_t>(jaTopper), 2}}};
    } else {
        setTestCtrDims(2350, 4000, 2570);
        const int32_t ja = addForkTestArticle(addTestPieceE(1200, 1200, 800, 80, 80));
        requests = {JnMap{{static_cast<uint32_t>(ja), 1}}, JnMap{{static_cast<uint32_t>(ja), 1}}};
    }
    // The sole article of each stop's request; bottom and top are equal in scenario 2.
    const int32_t bottom = static_cast<int32_t>(requests[0].begin()->first);
    const int32_t top = static_cast<int32_t>(requests[1].begin()->first);
    setArticleTextsToNumbers();
    theTTMaster.syncArts();

    MixedPlanExpectation x;
    x.label = label;
    // Pieces are units times pieces per unit: 2 units of an article of n pieces each give 2n.
    x.bottomPieces = mapAt(requests[0], static_cast<uint32_t>(bottom)) * gArtNcp(theArtMaster.at(bottom));
    x.topPieces = mapAt(requests[1], static_cast<uint32_t>(top)) * gArtNcp(theArtMaster.at(top));
    x.bottomArtNo = theArtMaster.at(bottom).nArtNo;
    x.topArtNo = theArtMaster.at(top).nArtNo;
    useTestAccountDataPaths(scratch.path(), 0);

    // Receiver keys are built from the label, for example "UT-T-R4-1-A" and "UT-T-R4-1-B" in
    // scenario 0.
    const std::string stem = "UT-" + label;
    x.rcvA = RcvUnitKeys::make(utf8ToWStr(stem + "-A"), false);
    x.rcvB = RcvUnitKeys::make(utf8ToWStr(stem + "-B"), false);
    const RcvUnitKey rcvC = RcvUnitKeys::make(utf8ToWStr(stem + "-C"), false);
    // One receiver list per stop; scenario 1 adds C to stop 0, which gives it two receivers and
    // leaves it with no expected stamp.
    std::vector<Rp> rps = {{x.rcvA}, {x.rcvB}};
    if (scenario == 1) rps[0].push_back(rcvC);
    x.stamp0 = scenario == 1 ? kNoRcvUnitKey : x.rcvA;
    x.stamp1 = x.rcvB;
    x.qCheckStamps = scenario != 2;

    // Two order rows: the bottom article's pieces for A due tomorrow, and the top article's pieces
    // for B due in five days.
    writePhase2OrderWorkbook(ordersPath, {{bottom, x.bottomPieces, x.rcvA, u"100000000401", 0, today() + 1, 100, 0},
                                          {top, x.topPieces, x.rcvB, u"100000000402", 0, today() + 5, 100, 0}});
    OrderSheet& sheet = *OrderSheet::fromOrderFile(ExlRef::fromSheetName(ordersPath, u"orders"), 0, false, nullptr);
    OrderCut& cut = OrderCut::make(sheet);

    theSettings.qTransitionSectionCheck = true;
    theSettings.qTransitionSectionReverseFallback = false;
    theSettings.qTransitionThreeLevel = true;
    theAccountProfile.isUnitLoad = true;
    theAccountProfile.isH7 = false;

    Shipment s(ctr);
    s.load.setOrderCut(&cut);
    s.load.rpLists = rps;
    // Observations are cleared so that only what this zBaMap records is counted; exactly one
    // realised observation is required.
    TransitionFork::clearObservations();
    const bool realised = s.load.zBaMap(requests);
    if (!realised || theTransitionObservations.size() != 1 || !theTransitionObservations.back().realized)
        fail(" INTEGRATION PIN: switch-on zBaMap must realize the mixed block before save");
    // The helper answers a pointer into baMap, so the key is found by comparing addresses.
    const Ba* found = findTwoLevelForkBa(s.load, 0);
    if (found == nullptr) fail(": realized mixed block lookup failed before save");
    std::optional<uint32_t> mixedId;
    for (const auto& [iib, ba] : s.load.baMap)
        if (&ba == found) mixedId = iib;
    if (!mixedId) fail(": realized mixed block key lookup failed before save");

    const int32_t rowBottom = orderFixtureRowIndex(sheet, 1);
    const int32_t rowTop = orderFixtureRowIndex(sheet, 2);
    // In scenarios 0 and 1, one pallet per stop outside the mixed block is bound to its stop's
    // row. In scenario 2 the mixed block's own units are bound, and the check runs with binding
    // expected.
    if (scenario != 2) {
        int32_t bound[2] = {0, 0};
        for (auto& [iib, ba] : s.load.baMap) {
            if (iib == *mixedId) continue;
            for (Ua& u : ba.layout.uas) {
                const int32_t stop = s.load.sectionOfUa(u);
                // Units of other stops are skipped, which keeps the bound[stop] index at 0 or 1.
                if (stop != 0 && stop != 1) continue;
                u.bindOrderRow(&sheet, stop == 0 ? rowBottom : rowTop);
                ++bound[stop];
            }
        }
        if (bound[0] != 1 || bound[1] != 1) fail(": one non-mixed pallet per stop must retain the compact saved order rows");
    } else {
        std::vector<Ua>& uas = s.load.baMap.at(*mixedId).layout.uas;
        uas.at(0).bindOrderRow(&sheet, rowBottom);
        uas.at(1).bindOrderRow(&sheet, rowTop);
    }
    checkRealizedMixedPlan(s.load, x, scenario == 2, "realization");

    setupPhase2SyntheticShipment(s, cut, rps);
    const WStr saved = saveFileTo(s, shipmentPath);
    // An empty answered path means the save failed.
    if (saved.empty()) fail(": v2 shipment save failed");
    Shipment r;
    if (!openShipment(r, saved, ShipmentOpenOptions())) fail(": v2 shipment reopen failed");
    // The whole receiver lists must come back equal, including the extra receiver of scenario 1.
    if (!r.load.qOrderCut() || r.load.rpLists != rps) fail(": reopen must restore the exact receiver groups");
    // After reopen the check always expects binding, so its bindUasToRows pass must bind the mixed
    // block in every scenario.
    uint32_t mixed = checkRealizedMixedPlan(r.load, x, true, "reopen");

    // Each pass selects one leaf and asks for its current ncp as the new ncp, so the edit must
    // report kEditNoOp; then the full check runs again.
    const char* const phases[] = {"bottom edit", "top edit"};
    for (int32_t i = 0; i < 2; ++i) {
        const SlotPath path = epElement(i);
        r.load.uiState.select({mixed}, {path});
        UaEdit edit;
        edit.iibSelect = static_cast<int32_t>(mixed);
        edit.jpathSelect = path;
        // The current quantity is read from the reopened block at the selected path.
        edit.newNcp = mapAt(r.load.baMap, mixed).uaAt(path).ncp();
        const EditOutcome outcome = r.load.doUaEdit(edit, r.pageId, 0);
        if (outcome.status != kEditNoOp) fail(": the idempotent pallet quantity edit must complete without mutation");
        // The id is taken from the check instead of being assumed unchanged by the edit.
        mixed = checkRealizedMixedPlan(r.load, x, true, phases[i]);
    }
}

void testR4aT1SingleReceiverRoundTripEdits() { runR4aRoundTripEdits(0); }
void testR4aT2MultiReceiverRoundTripEdits() { runR4aRoundTripEdits(1); }
void testR4aT3SameArticleRoundTripEdits() { runR4aRoundTripEdits(2); }
