/*
 * Each test drives one production edit route on a load tied to an order cut and then checks four
 * things on the edited unit. These are its stored stop (iSection), its resolved stop
 * (sectionOfUa), its bound row (jo or qUnbound) and its receiver stamp (mSectionRqe). The routes
 * are an article change, a positional stop pick, a one-unit add, a move, a copy, an FUE add,
 * quantity edits, and a wipe followed by pairing. unitEdit and pickSection always target the
 * bottom unit of block 0 through doUaEdit. The other routes go through doCtrLoadEdit, doJaFue or
 * cookOneAdd. Sheets come from fillDatedSheet, and orderFixtureRowIndex(sheet, n) is used with n
 * counted from 1 in the order the rows were listed. The tests that write plan balances through
 * openForReceiver hold a ProfileOwrGuard as well as the receivers guard.
 */
#include "selftest/section_model_edit_tests.h"

#include <optional>
#include <vector>

#include "core/date.h"
#include "edit/add_article.h"
#include "edit/edit_records.h"
#include "edit/unit_edits.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/page_id.h"
#include "selftest/edit_fixtures.h"
#include "selftest/edit_test_support.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/section_model_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/ctr_lit.h"

namespace {

// Layer 0 of the element segment, the bottom unit of a block.
SlotPath bottomPath() { return SlotPath::of(kSegEpElement, 0); }

const Ua& firstUa(const CtrLoad& load, uint32_t iib) { return load.baMap.at(iib).layout.uas.at(0); }

// The selection is set to block 0's bottom unit, and the edit's own iibSelect and jpathSelect are
// overwritten to match, so any target the caller put in change is ignored.
EditOutcome unitEdit(CtrLoad& load, const UaEdit& change, uint32_t pageId) {
    load.uiState.select({0}, {bottomPath()});
    UaEdit e = change;
    e.iibSelect = 0;
    e.jpathSelect = bottomPath();
    return load.doUaEdit(e, pageId, 0);
}

// A positional pick names only a stop index, with no receiver, and uses page id 0.
EditOutcome pickSection(CtrLoad& load, int32_t s) {
    UaEdit e;
    e.newSection = s;
    return unitEdit(load, e, 0);
}

// The plan still owes the receiver `pieces` of the article: open, and
// covered by stock, so that a plan page offers them.
void openForReceiver(RcvUnitKey k, int32_t ja, int32_t n) {
    // Setting both balance and coverage to n makes the pieces open and covered; operator[] creates
    // the receiver and article entries when they are missing.
    theOWR.balByKey[k][static_cast<uint32_t>(ja)] = n;
    theOWR.coveredByKey[k][static_cast<uint32_t>(ja)] = n;
}

// The last unit of the block with the article; null when none.
const Ua* lastUaOf(const CtrLoad& load, uint32_t iib, int32_t ja) {
    // The loop keeps overwriting the hit, so the result is the highest-indexed unit of the
    // article; it is null when the article is absent or the block's layout has no units.
    const Ua* hit = nullptr;
    for (const Ua& ua : load.baMap.at(iib).layout.uas)
        if (ua.ja == ja) hit = &ua;
    return hit;
}

}  // namespace

void testSectionModelP1bArticleChangeKeepsStop() {
    RcvMasterGuard rcvGuard;
    ProfileOwrGuard profileGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T5-A"), kb = rcvKey(u"UT-P1B-T5-B");
    OrderSheet sheet;
    // Rows in order: A's alt row due today + 1, B's alt row due today + 4, and B's tiny row due
    // today + 2.
    fillDatedSheet(sheet, {{ka, a.alt, artPieces(a.alt), today() + 1},
                      {kb, a.alt, artPieces(a.alt), today() + 4},
                      {kb, a.tiny, artPieces(a.tiny), today() + 2}});
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    CtrLoad load;
    // The tiny unit is bound to row 3 (B's tiny row) with stored stop 0, so it resolves to stop 1
    // through the order.
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTiny), a.tiny, 0, &sheet, orderFixtureRowIndex(sheet, 3), 0,
                    0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{ka}, {kb}};
    load.uiState.select({0}, {bottomPath()});
    load.uiState.replaceChoices = {{a.alt, gArtFullVariant(theArtMaster.at(a.alt))}};
    // The plan page then offers B the alt article's full pieces.
    openForReceiver(kb, a.alt, artPieces(a.alt));

    UaEdit e;
    e.iibSelect = 0;
    e.jpathSelect = bottomPath();
    e.newJa = a.alt;
    const EditOutcome r = load.doUaEdit(e, makePageId(today(), 0, 2), 0);
    const Ua& u = firstUa(load, 0);
    unitTestCheck(r.status == kEditApplied, "P1b T5 setup: article edit must apply");
    // A's alt row is earlier (today + 1), but it is in stop 0; the article change must keep stop 1
    // and bind within it.
    unitTestCheck(u.iSection == 1 && load.sectionOfUa(u) == 1, "P1b T5: article change must preserve and bind within stop 1");
}

void testSectionModelP1bBC1bTB1PositionalPickNamesNoReceiver() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    {
        const RcvUnitKey ma = rcvKey(u"UT-P1B-BC1B-TB1-MATCH-A"), mb = rcvKey(u"UT-P1B-BC1B-TB1-MATCH-B"),
                         mc = rcvKey(u"UT-P1B-BC1B-TB1-MATCH-C");
        OrderSheet sheet;
        // Stop 0 groups ma and mb; mb's UTTOP row (row 1) is the only UTTOP row.
        fillDatedSheet(sheet, {{mb, a.top, artPieces(a.top), today() + 3},
                          {ma, a.base, artPieces(a.base), today() + 4},
                          {mc, a.base, artPieces(a.base), today() + 5}});
        const int32_t r = orderFixtureRowIndex(sheet, 1);
        OrderCut cut(&sheet, {ma, mb, mc}, 0, today() + 2);
        CtrLoad load;
        // The UTTOP unit starts unbound with stored stop 1, and the pick below moves it to stop 0.
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), a.top, 1, nullptr, -1, 0, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{ma, mb}, {mc}};
        const EditOutcome out = pickSection(load, 0);
        const Ua& u = firstUa(load, 0);
        unitTestCheck(out.status == kEditApplied, "BC-1b T-B1 setup: the multi-receiver positional pick must apply");
        // Stop 0 has two receivers, so the pick must leave the stamp empty rather than stamp ma,
        // the first in the group.
        unitTestCheck(qNoneId(u.mSectionRqe),
                      "BC-1b T-B1 FAILING-FIRST: a multi-receiver positional pick must not invent the front receiver");
        unitTestCheck(!u.qUnbound() && u.jo() == r, "BC-1b T-B1: an available in-stop order must bind after the positional pick");
        unitTestCheck(u.iSection == 0 && load.sectionOfUa(u) == 0, "BC-1b T-B1: the matching-order pick must retain stop 0");
    }
    {
        const RcvUnitKey na = rcvKey(u"UT-P1B-BC1B-TB1-NONE-A"), nb = rcvKey(u"UT-P1B-BC1B-TB1-NONE-B"),
                         nc = rcvKey(u"UT-P1B-BC1B-TB1-NONE-C");
        OrderSheet sheet;
        // Every row here is UTBASE, so the UTTOP unit finds no row in stop 0 after the pick.
        sheet.rows.push_back(makeDatedTestOrderRowUnits(0, a.base, na, today() + 2));
        sheet.rows.push_back(makeDatedTestOrderRowUnits(1, a.base, nb, today() + 3));
        sheet.rows.push_back(makeDatedTestOrderRowUnits(2, a.base, nc, today() + 4));
        sheet.refresh();
        OrderCut cut(&sheet, {na, nb, nc}, 0, today() + 2);
        CtrLoad load;
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), a.top, 1, nullptr, -1, 0, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{na, nb}, {nc}};
        const EditOutcome out = pickSection(load, 0);
        const Ua& u = firstUa(load, 0);
        unitTestCheck(out.status == kEditApplied,
                      "BC-1b T-B1 setup: the unmatched multi-receiver positional pick must apply");
        unitTestCheck(qNoneId(u.mSectionRqe), "BC-1b T-B1: an unmatched multi-receiver positional pick must stay receiver-less");
        unitTestCheck(u.qUnbound(), "BC-1b T-B1: a positional pick with no in-stop row must stay order-less");
        unitTestCheck(u.iSection == 0 && load.sectionOfUa(u) == 0, "BC-1b T-B1: the unmatched pick must derive from stored stop 0");
    }
}

void testSectionModelP1bBC1bTB2OneUnitAddNamesNoReceiver() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    {
        const RcvUnitKey na = rcvKey(u"UT-P1B-BC1B-TB2-NONE-A"), nb = rcvKey(u"UT-P1B-BC1B-TB2-NONE-B");
        OrderSheet sheet;
        sheet.rows.push_back(makeDatedTestOrderRow(0, a.base, artPieces(a.base), na, today() + 2));
        sheet.rows.push_back(makeDatedTestOrderRowUnits(1, a.tiny, nb, today() + 3));
        sheet.refresh();
        OrderCut cut(&sheet, {na, nb}, 0, today() + 2);
        CtrLoad load;
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, nullptr, -1, 0, 0, 0);
        // Block 1, at x 500, is a tiny alt unit with stored stop 1; block 0 is the UTBASE unit
        // that the add targets.
        makeTestBaForUa(load, 1, static_cast<uint32_t>(f.jueTinyAlt), a.alt, 1, nullptr, -1, 500, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{na, nb}};
        // cookOneAdd must put a UTTOP unit on block 0; lastUaOf finds it as the block's last UTTOP
        // unit.
        const bool ok = cookOneAdd(load, a);
        // The check after this uses u only once ok and u != nullptr hold; if it fails, the
        // dereferences that follow are not reached.
        const Ua* u = lastUaOf(load, 0, a.top);
        unitTestCheck(ok && u != nullptr, "BC-1b T-B2 setup: the ANB one-add route must add the requested pallet");
        unitTestCheck(qNoneId(u->mSectionRqe),
                      "BC-1b T-B2 FAILING-FIRST: a multi-receiver one-unit add must not invent the front receiver");
        unitTestCheck(u->qUnbound(), "BC-1b T-B2: a one-unit add with no in-stop row must stay order-less");
        unitTestCheck(u->iSection == 0 && load.sectionOfUa(*u) == 0,
                      "BC-1b T-B2: the unmatched one-unit add must derive from stored stop 0");
    }
    {
        const RcvUnitKey ma = rcvKey(u"UT-P1B-BC1B-TB2-MATCH-A"), mb = rcvKey(u"UT-P1B-BC1B-TB2-MATCH-B");
        OrderSheet sheet;
        // Row 2 is mb's UTTOP row, the one the added unit should bind while the stop stays
        // receiver-less.
        fillDatedSheet(sheet, {{ma, a.base, artPieces(a.base), today() + 2}, {mb, a.top, artPieces(a.top), today() + 3}});
        const int32_t r = orderFixtureRowIndex(sheet, 2);
        OrderCut cut(&sheet, {ma, mb}, 0, today() + 2);
        CtrLoad load;
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, nullptr, -1, 0, 0, 0);
        makeTestBaForUa(load, 1, static_cast<uint32_t>(f.jueTinyAlt), a.alt, 1, nullptr, -1, 500, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{ma, mb}};
        const bool ok = cookOneAdd(load, a);
        const Ua* u = lastUaOf(load, 0, a.top);
        unitTestCheck(ok && u != nullptr, "BC-1b T-B2 setup: the matching-order ANB one-add route must add the pallet");
        unitTestCheck(qNoneId(u->mSectionRqe), "BC-1b T-B2: a matching multi-receiver one-unit add must stay receiver-less");
        unitTestCheck(!u->qUnbound() && u->jo() == r, "BC-1b T-B2: an available in-stop order must bind to the added pallet");
        unitTestCheck(u->iSection == 0 && load.sectionOfUa(*u) == 0,
                      "BC-1b T-B2: the matching-order one-unit add must retain stop 0");
    }
}

void testSectionModelP1bBC1bTB3SingleReceiverStampKept() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    {
        const RcvUnitKey pa = rcvKey(u"UT-P1B-BC1B-TB3-PICK-A"), pb = rcvKey(u"UT-P1B-BC1B-TB3-PICK-B");
        OrderSheet sheet;
        // Only UTBASE rows, so the UTTOP unit cannot bind and keeps just the stamp.
        fillDatedSheet(sheet, {{pa, a.base, artPieces(a.base), today() + 2}, {pb, a.base, artPieces(a.base), today() + 3}});
        OrderCut cut(&sheet, {pa, pb}, 0, today() + 2);
        CtrLoad load;
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), a.top, 1, nullptr, -1, 0, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{pa}, {pb}};
        const EditOutcome out = pickSection(load, 0);
        const Ua& u = firstUa(load, 0);
        unitTestCheck(out.status == kEditApplied, "BC-1b T-B3 setup: the single-receiver positional pick must apply");
        // With one receiver per stop, the pick to stop 0 stamps pa, the stop's only receiver.
        unitTestCheck(u.qUnbound() && equalU32(u.mSectionRqe, pa),
                      "BC-1b T-B3: a single-receiver positional pick must keep its tautological stamp");
        unitTestCheck(u.iSection == 0 && load.sectionOfUa(u) == 0,
                      "BC-1b T-B3: the single-receiver positional pick must retain stop 0");
    }
    {
        const RcvUnitKey aa = rcvKey(u"UT-P1B-BC1B-TB3-ADD-A");
        OrderSheet sheet;
        fillDatedSheet(sheet, {{aa, a.base, artPieces(a.base), today() + 2}});
        OrderCut cut(&sheet, {aa}, 0, today() + 2);
        CtrLoad load;
        makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, nullptr, -1, 0, 0, 0);
        makeTestBaForUa(load, 1, static_cast<uint32_t>(f.jueTinyAlt), a.alt, 1, nullptr, -1, 500, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{aa}};
        const bool ok = cookOneAdd(load, a);
        const Ua* u = lastUaOf(load, 0, a.top);
        unitTestCheck(ok && u != nullptr, "BC-1b T-B3 setup: the single-receiver ANB one-add route must add the pallet");
        // A one-unit add into a stop whose only receiver is aa also keeps aa as its stamp.
        unitTestCheck(u->qUnbound() && equalU32(u->mSectionRqe, aa),
                      "BC-1b T-B3: a single-receiver one-unit add must keep its tautological stamp");
        unitTestCheck(u->iSection == 0 && load.sectionOfUa(*u) == 0,
                      "BC-1b T-B3: the single-receiver one-unit add must retain stop 0");
    }
}

void testSectionModelP1bBC1bTB4PickComposesWithStoredStopLadder() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey out = rcvKey(u"UT-P1B-BC1B-TB4-OUT"), ia = rcvKey(u"UT-P1B-BC1B-TB4-IN-A"),
                     ib = rcvKey(u"UT-P1B-BC1B-TB4-IN-B");
    OrderSheet sheet;
    // The out receiver has the earliest UTTOP row (today + 1) in stop 0; stop 1 holds ia's UTTOP
    // row and ib's UTBASE row.
    fillDatedSheet(sheet, {{out, a.top, artPieces(a.top), today() + 1},
                      {ia, a.top, artPieces(a.top), today() + 5},
                      {ib, a.base, artPieces(a.base), today() + 6}});
    const int32_t rOut = orderFixtureRowIndex(sheet, 1);
    const int32_t rIn = orderFixtureRowIndex(sheet, 2);
    // Zeroing both UTTOP balances makes the pick to stop 1 order-less, as its setup check demands.
    sheet.bal.at(static_cast<size_t>(rOut)) = 0;
    sheet.bal.at(static_cast<size_t>(rIn)) = 0;
    OrderCut cut(&sheet, {out, ia, ib}, 0, today() + 2);
    CtrLoad load;
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), a.top, 0, nullptr, -1, 0, 0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{out}, {ia, ib}};

    const EditOutcome r = pickSection(load, 1);
    {
        const Ua& u = firstUa(load, 0);
        unitTestCheck(r.status == kEditApplied && u.qUnbound() && u.iSection == 1 && load.sectionOfUa(u) == 1,
                      "BC-1b T-B4 setup: the order-less positional pick must establish stop 1");
    }
    // The wipe leaves no order and no stamp, so only the stored stop 1 carries the pick.
    load.unbindAll();
    {
        const Ua& u = firstUa(load, 0);
        unitTestCheck(u.qUnbound() && qNoneId(u.mSectionRqe) && u.iSection == 1 && load.sectionOfUa(u) == 1,
                      "BC-1b T-B4 setup: the shipped wipe must expose a stampless stored stop 1");
    }
    // Restoring both balances gives the move's matcher a choice between the earlier row outside
    // the stop and the later one inside it.
    sheet.bal.at(static_cast<size_t>(rOut)) = artPieces(a.top);
    sheet.bal.at(static_cast<size_t>(rIn)) = artPieces(a.top);
    CtrLoadEdit move;
    move.iibsSelect = {0};
    move.moveDistance = MoveDistance{1, 10};
    load.doCtrLoadEdit(move);
    const Ua& u = firstUa(load, 0);
    // The move must bind ia's row inside stored stop 1 even though out's row is earlier.
    unitTestCheck(!u.qUnbound() && u.jo() == rIn, "BC-1b T-B4: rung 2 must ignore the earlier out-of-stop order and bind inside stop 1");
    unitTestCheck(u.iSection == 1 && load.sectionOfUa(u) == 1, "BC-1b T-B4: the subsequent edit must never move the picked stop");
}

void testSectionModelP1bCopyResolvesBeforeWipe() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T8-A"), kb = rcvKey(u"UT-P1B-T8-B");
    OrderSheet sheet;
    fillDatedSheet(sheet, {{ka, a.top, artPieces(a.top), today() + 1}, {kb, a.top, artPieces(a.top), today() + 4}});
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    const int32_t rB = orderFixtureRowIndex(sheet, 2);
    CtrLoad load;
    // The unit is bound to B's row with stored stop 0, so only the bound order places it in stop
    // 1.
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTop), a.top, 0, &sheet, rB, 0, 0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{ka}, {kb}};
    CtrLoadEdit copy;
    copy.iibsSelect = {0};
    // The copy goes to side 1, and onlyOtherKey then demands exactly one new block besides block
    // 0.
    copy.copyToSide = 1;
    load.doCtrLoadEdit(copy);
    const uint32_t other =
        onlyOtherKey(load.baMap, 0, "P1b T8 setup: doCtrLoadEdit copy-to-X1 must create one copied block");
    const Ua& u = firstUa(load, other);
    // The copy must carry stop 1 in its stored stop, which shows the stop was resolved from the
    // order before the order link was dropped.
    unitTestCheck(u.iSection == 1 && load.sectionOfUa(u) == 1, "P1b T8: copy-to-X1 plus built-in postEdit must preserve stop 1");
}

void testSectionModelP1bFueAddBindsBlockStop() {
    RcvMasterGuard rcvGuard;
    ProfileOwrGuard profileGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T4-A"), kb = rcvKey(u"UT-P1B-T4-B");
    OrderSheet sheet;
    fillDatedSheet(sheet, {{ka, a.top, artPieces(a.top), today() + 1},
                      {kb, a.top, artPieces(a.top), today() + 4},
                      {kb, a.base, artPieces(a.base), today() + 2}});
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    CtrLoad load;
    // The UTBASE unit is bound to row 3 (B's UTBASE row), which puts the block at stop 1 even
    // though its stored stop is 0.
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueBase), a.base, 0, &sheet, orderFixtureRowIndex(sheet, 3), 0,
                    0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{ka}, {kb}};
    load.selectBlock(0);
    // Insert mode 2 with qAddUnit set, and the UTTOP full variant as the choice for that mode, is
    // what makes doJaFue add a unit to the selected block.
    load.uiState.insertMode = 2;
    load.uiState.qAddUnit = 1;
    load.uiState.insertChoices[2] = {{a.top, gArtFullVariant(theArtMaster.at(a.top))}};
    openForReceiver(kb, a.top, artPieces(a.top));

    load.doJaFue(a.top, makePageId(today(), 0, 2), 0);

    const Ua* u = lastUaOf(load, 0, a.top);
    unitTestCheck(u != nullptr, "P1b T4 setup: the production FUE doJaFue add-target route must reach the added pallet");
    // A's UTTOP row is earlier (today + 1), but the added unit must bind within the block's stop
    // 1.
    unitTestCheck(load.sectionOfUa(*u) == 1, "P1b T4: FUE add must bind within the selected block's stop 1");
}

void testSectionModelP1bQuantityChangeRespectsReceiverPick() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T7-A"), kb = rcvKey(u"UT-P1B-T7-B");
    OrderSheet sheet;
    // Both receivers order two full units of the asymmetric article, with A due earlier.
    fillDatedSheet(sheet, {{ka, a.asym, 2 * artPieces(a.asym), today() + 1}, {kb, a.asym, 2 * artPieces(a.asym), today() + 4}});
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    CtrLoad load;
    // The extra last argument stamps the unbound unit with kb, while its stored stop stays 0.
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTopSplitLow), a.asym, 0, nullptr, -1, 0, 0, 0, kb);
    load.setOrderCut(&cut);
    load.rpLists = {{ka}, {kb}};
    UaEdit e;
    e.newNcp = artPieces(a.asym);
    const EditOutcome r = unitEdit(load, e, 0);
    unitTestCheck(r.status == kEditApplied, "P1b T7 setup: quantity edit must apply");
    // Raising the unit to full pieces must keep the resolved stop that the kb stamp gives, 1,
    // rather than fall back to A's earlier row.
    unitTestCheck(load.sectionOfUa(firstUa(load, 0)) == 1, "P1b T7: quantity change must respect the receiver-B pick at stop 1");
}

void testSectionModelP1bQuantityRebindKeepsStop() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T6-A"), kb = rcvKey(u"UT-P1B-T6-B");
    // nH2 is the low sub-unit's own piece count, read from a Ua built from its id alone.
    const int32_t nH2 = Ua(static_cast<uint32_t>(f.jueTopSplitLow)).ncp();
    OrderSheet sheet;
    // B's row asks for exactly nH2 pieces, so the split unit binds it at stop 1; A's row asks for
    // two full units and is due earlier.
    fillDatedSheet(sheet, {{ka, a.asym, 2 * artPieces(a.asym), today() + 1}, {kb, a.asym, nH2, today() + 4}});
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    CtrLoad load;
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTopSplitLow), a.asym, 0, &sheet,
                    orderFixtureRowIndex(sheet, 2), 0, 0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{ka}, {kb}};
    UaEdit e;
    e.newNcp = artPieces(a.asym);
    const EditOutcome r = unitEdit(load, e, 0);
    unitTestCheck(r.status == kEditApplied, "P1b T6 setup: quantity edit must apply");
    // After the quantity change the unit must stay at the stop of the order it was bound to, stop
    // 1.
    unitTestCheck(load.sectionOfUa(firstUa(load, 0)) == 1, "P1b T6: quantity rebind must remain in the old order's stop 1");
}

void testSectionModelP1bOrderCutWipeBoundsSplitPairing() {
    RcvMasterGuard rcvGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-T12-A"), kb = rcvKey(u"UT-P1B-T12-B");
    const uint32_t h5 = static_cast<uint32_t>(f.jueTopSplitHigh), h2 = static_cast<uint32_t>(f.jueTopSplitLow);
    const int32_t nH5 = Ua(h5).ncp(), nH2 = Ua(h2).ncp();
    OrderSheet sheet;
    // A's row covers both halves (nH2 + nH5); B's covers only the low half.
    fillDatedSheet(sheet, {{ka, a.asym, nH2 + nH5, today() + 2}, {kb, a.asym, nH2, today() + 3}});
    OrderCut cut(&sheet, {ka, kb}, 0, today() + 2);
    {
        CtrLoad load;
        makeTestBaForUa(load, 0, h5, a.asym, 0, &sheet, orderFixtureRowIndex(sheet, 1), 0, 0, 0);
        // The halves are bound to different receivers' rows, so they resolve to stops 0 and 1, and
        // the wipe freezes those stops.
        makeTestBaForUa(load, 1, h2, a.asym, 0, &sheet, orderFixtureRowIndex(sheet, 2), 200, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{ka}, {kb}};
        load.unbindAll();
        load.postEdit(false);
        unitTestCheck(firstUa(load, 0).qComplete == 0 && firstUa(load, 1).qComplete == 0,
                      "P1b T12 characterization (round-1 snapshot + stop bound): order-cut wipe must not pair "
                      "complementary halves resolved to different stops");
    }
    // The balances are reset so that the second case binds both halves to A's row from a full
    // balance, unaffected by the first case's bindings.
    sheet.resetBal();
    {
        CtrLoad load;
        const int32_t rA = orderFixtureRowIndex(sheet, 1);
        makeTestBaForUa(load, 0, h5, a.asym, 1, &sheet, rA, 0, 0, 0);
        // Both halves bind A's row with stored stop 1; the wipe stores their shared resolved stop,
        // and they must pair.
        makeTestBaForUa(load, 1, h2, a.asym, 1, &sheet, rA, 200, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{ka}, {kb}};
        load.unbindAll();
        load.postEdit(false);
        unitTestCheck(firstUa(load, 0).qComplete != 0 && firstUa(load, 1).qComplete != 0,
                      "P1b T12 characterization (round-1 snapshot + stop bound): the same-stop order-cut wipe pair "
                      "must still pair");
    }
}

void testSectionModelP1bSingleStopEditRowIdentityPin() {
    RcvMasterGuard rcvGuard;
    ProfileOwrGuard profileGuard;
    const BTopologyFixture f = makeBModelTestWorld();
    const SectionModelArts a(f);
    const RcvUnitKey ka = rcvKey(u"UT-P1B-PIN-A");
    OrderSheet sheet;
    // Three rows for one receiver: an alt row due today + 3, an alt row due today + 1, and a tiny
    // row due today + 2.
    fillDatedSheet(sheet, {{ka, a.alt, artPieces(a.alt), today() + 3},
                      {ka, a.alt, artPieces(a.alt), today() + 1},
                      {ka, a.tiny, artPieces(a.tiny), today() + 2}});
    OrderCut cut(&sheet, {ka}, 0, today() + 2);
    CtrLoad load;
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTiny), a.tiny, 0, &sheet, orderFixtureRowIndex(sheet, 3), 0,
                    0, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{ka}};
    load.uiState.select({0}, {bottomPath()});
    load.uiState.replaceChoices = {{a.alt, gArtFullVariant(theArtMaster.at(a.alt))}};
    openForReceiver(ka, a.alt, artPieces(a.alt));

    // The cut's own matcher, with no stop bound, picks row 2, the earlier alt row; the edit must
    // arrive at the same row.
    const int32_t m = cut.pickRowInCut({a.alt, artPieces(a.alt)});
    unitTestCheck(m == orderFixtureRowIndex(sheet, 2), "P1b pin setup: the unbounded matcher must pick the earlier-dated row");
    UaEdit e;
    e.iibSelect = 0;
    e.jpathSelect = bottomPath();
    e.newJa = a.alt;
    const EditOutcome r = load.doUaEdit(e, makePageId(today(), 0, 2), 0);
    const Ua& u = firstUa(load, 0);
    unitTestCheck(r.status == kEditApplied, "P1b pin setup: article edit must apply");
    // In a single-stop load the stop-bounded rebind after the article change must agree with the
    // unbounded matcher's row m.
    unitTestCheck(!u.qUnbound() && u.jo() == m, "P1b regression pin: a single-stop covering-group article edit binds the same row");
    unitTestCheck(u.iSection == 0 && load.sectionOfUa(u) == 0, "P1b regression pin: the single stop is preserved");
}
