/*
 * Each test builds the block-model world and then an order-cut scenario in one of three ways. The
 * first way calls runSectionIdentityGuessFixture, which builds the block, sheet and cut, runs the
 * after-edit pass and reports on the upper unit. The second uses TwoStopWorld, a one-unit load or
 * shipment over two stops. The third assembles the sheet, cut, blocks, rpLists and selection by
 * hand and calls postEdit itself. The checks read three values per unit: the bound row (jo), the
 * stored stop (iSection) and the resolved stop (sectionOfUa). In every hand-built case the sheet
 * is refreshed before the OrderCut is built over it, and setOrderCut and rpLists are set before
 * postEdit runs.
 */
#include "selftest/section_identity_tests.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/date.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "replay/capture/capture.h"
#include "selftest/edit_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/saved_order_fixtures.h"
#include "selftest/section_identity_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// Each test passes receiver names used by no other test, so the receivers added under one
// RcvMasterGuard never meet another test's receivers.
RcvUnitKey key(const char16_t* name) { return RcvUnitKeys::make(name, false); }

// The full-unit piece count of the article, read through gArtNcp from the article master entry at
// ja.
int32_t pieces(int32_t ja) { return gArtNcp(theArtMaster.at(ja)); }

// One unit of the article for the receiver, due on the day; row id = input position.
OrderRow unitRow(int32_t input, int32_t ja, RcvUnitKey k, int32_t day) {
    // The row id is only the input position; the sheet's refresh may reorder rows, so callers
    // compare bound rows against rowRemap[input] rather than against the position itself.
    return makeDatedTestOrderRowUnits(input, ja, k, day);
}

// The split fixture's values: the "5+2" article, its full pieces F and the
// pieces P of its smaller sub-unit.
struct SplitAsym {
    int32_t ja, full, part;
    // The split article is the one behind the asymmetric split element; its full piece count F and
    // sub-unit count P feed the remainder rows of runSplitRemainderCase.
    explicit SplitAsym(const BTopologyFixture& f) : ja(BTopologyFixture::jaByJe(f.jeTopSplitAsym)) {
        full = pieces(ja);
        // The smaller sub-unit's pieces are read from a Ua built from the low split unit id, with
        // its article set before ncp() is called.
        Ua small(static_cast<uint32_t>(f.jueTopSplitLow));
        small.ja = ja;
        part = small.ncp();
    }
};

// Light options with the per-section requests (article -> pieces) and the
// article list reduced to [ja].
CtrLit lightsOf(const std::vector<JnMap>& requests, int32_t ja) {
    CtrLit lit;
    // The requests vector is passed whole, one map per entry; syncArticles then narrows the
    // article list to the single article given.
    lit.setRequests(requests);
    lit.syncArticles({static_cast<uint32_t>(ja)});
    return lit;
}

// The real apply: no container change, memory kept, history and second attempt on.
void realApply(Shipment& shipment, const CtrLit& lit) { shipment.ApplyFk4Inputs(std::nullopt, lit, false, true, true); }

const Ua& firstUaOfFirstBlock(const CtrLoad& load) {
    // Callers use this only after checking that the map holds exactly one block, so begin() is
    // that block; an empty map throws instead of dereferencing end().
    if (load.baMap.empty()) throwInvalidMapKey();
    return load.baMap.begin()->second.layout.uas.at(0);
}

// The one-unit UTBASE block, its unit numbered from `first`, inserted into
// the load. Returns its id.
uint32_t insertBaseBlock(const BTopologyFixture& f, CtrLoad& load, int32_t first) {
    // A single untagged UTBASE unit is interned in the shared memo and wrapped as a B, and then as
    // a Ba.
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(untaggedUnit(f.jueBase))));
    // The free-load regression passes -1 and the single-receiver regression passes 0.
    BTopologyFixture::bindUaJa(ba, first);
    return baMapInsert(load.baMap, ba);
}

// Selects the block with the path to its layer `layer`.
void selectLayer(CtrLoad& load, uint32_t id, int32_t layer) {
    // postEdit's pass works on this selection: layer 0 is the bottom unit, and layer 1 is the unit
    // above it in the stamped-alien regression.
    load.uiState.select({id}, {SlotPath::of(kSegEpElement, layer)});
}

// The two halves of the "5+2" article, unbound and unstamped, with their
// stored stops: the larger at (0, 0, 0) as block 0, the smaller at
// (200, 0, 0) as block 1.
void placeHalves(const BTopologyFixture& f, CtrLoad& load, int32_t ja5p2, int32_t s1, int32_t s2) {
    // The halves are 200 apart on x so that both blocks sit on the load at once; nullptr and -1
    // leave them without a sheet or row, and s1 and s2 become their stored stops.
    makeTestBaForUa(load, 0, static_cast<uint32_t>(f.jueTopSplitHigh), ja5p2, s1, nullptr, -1, 0, 0, 0);
    makeTestBaForUa(load, 1, static_cast<uint32_t>(f.jueTopSplitLow), ja5p2, s2, nullptr, -1, 200, 0, 0);
}

// Ua::qPaired of the first unit of block 0 and of block 1.
std::pair<bool, bool> halvesPaired(const CtrLoad& load) {
    // A nonzero qComplete counts as paired; the tests expect both flags equal, either both false
    // or both true.
    return {mapAt(load.baMap, 0u).layout.uas.at(0).qComplete != 0,
            mapAt(load.baMap, 1u).layout.uas.at(0).qComplete != 0};
}

// A UTTOP unit on UTBASE with stored stop 0 of one stop holding A and B
// (RP list [A, B], or [B, A] when bFirst); the cut's route points are
// [A, B]. Rows, one unit each, due on today + the given days: UTBASE for A
// (the companion's, so the block prefers A), UTTOP for A, UTTOP for B. The
// unit must bind B's row.
void runTopRowCase(const char16_t* nameA, const char16_t* nameB, const std::array<int32_t, 3>& days, bool bFirst,
                   const char* message) {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase), top = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey a = key(nameA), b = key(nameB);
    const int32_t t = today();
    // With bFirst the single stop group lists B before A, while the cut's route points stay [A,
    // B], so a same-day tie can only be broken by the stop group's order.
    const std::vector<RcvUnitKey> stop = bFirst ? std::vector<RcvUnitKey>{b, a} : std::vector<RcvUnitKey>{a, b};
    // The upper unit is the UTTOP element and companion input 0 is A's UTTOP row... rather, A's
    // UTBASE row, which binds the lower unit to A and makes the block prefer A. The upper unit's
    // stored stop is 0 in the one stop holding both receivers.
    const SectionIdentityGuessOutcome out = runSectionIdentityGuessFixture(
        f, f.jueTop,
        {unitRow(0, base, a, t + days[0]), unitRow(1, top, a, t + days[1]), unitRow(2, top, b, t + days[2])}, 0,
        {a, b}, {stop}, 0);
    // rowRemap[2] is B's UTTOP row after the refresh. With days {2, 5, 3}, A's UTTOP row is due on
    // today + 5 and B's on today + 3, so the date decides for B against the block's preference.
    // With all days 3 and bFirst, only the stop order can pick B.
    unitTestCheck(out.boundRow == out.rowRemap[2], message);
}

// The smaller "5+2" sub-unit on UTBASE with stored stop 0 of the RP lists
// [[A, B]]: rows UTBASE for A (one unit), 2 F pieces for A and F + P pieces
// for B, due on today + the given days. Only B's row leaves exactly the
// unit's P pieces as a remainder, so the unit must bind it.
void runSplitRemainderCase(const char16_t* nameA, const char16_t* nameB, const std::array<int32_t, 3>& days,
                           const char* message) {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase);
    const SplitAsym s(f);
    const RcvUnitKey a = key(nameA), b = key(nameB);
    const int32_t t = today();
    const SectionIdentityGuessOutcome out = runSectionIdentityGuessFixture(
        f, f.jueTopSplitLow,
        {unitRow(0, base, a, t + days[0]), makeDatedTestOrderRow(1, s.ja, 2 * s.full, a, t + days[1]),
         makeDatedTestOrderRow(2, s.ja, s.full + s.part, b, t + days[2])},
        0, {a, b}, {{a, b}}, 0);
    // In the tier test the days are {2, 1, 5}: A's row is due on today + 1 and B's on today + 5,
    // so B's binding shows that tier is weighed before date.
    unitTestCheck(out.boundRow == out.rowRemap[2], message);
}

// A UTTOP unit of stored stop 1 on a load whose RP lists are [[A], [B, C]]:
// rows UTBASE for A (today + 2, the companion's), UTTOP for A (today + 1,
// the earlier competitor in stop 0), B's row (UTTOP when bTop, else UTBASE)
// and UTBASE for C, one unit each. With a UTTOP row for B the unit binds it;
// without one it stays order-less. Either way stop 1 stays stored and
// resolved.
struct StopOneCase {
    const char16_t *nameA, *nameB, *nameC;
    bool bTop;
    int32_t bDay, cDay;  // days after today
    const char *rowMessage, *storedMessage, *resolvedMessage;
};

void runStopOneCase(const StopOneCase& c) {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase), top = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey a = key(c.nameA), b = key(c.nameB), k = key(c.nameC);
    const int32_t t = today();
    // A's UTTOP row (today + 1) is the earliest UTTOP row, but it belongs to stop 0; the unit's
    // stored stop is 1, so that row must be passed over.
    const SectionIdentityGuessOutcome out = runSectionIdentityGuessFixture(
        f, f.jueTop,
        {unitRow(0, base, a, t + 2), unitRow(1, top, a, t + 1), unitRow(2, c.bTop ? top : base, b, t + c.bDay),
         unitRow(3, base, k, t + c.cDay)},
        0, {a, b, k}, {{a}, {b, k}}, 1);
    // The N1 case has a UTTOP row for B due today + 5, and the unit binds it. The rewrite case
    // gives B only a UTBASE row, so no in-stop row fits and the unit stays at -1.
    unitTestCheck(out.boundRow == (c.bTop ? out.rowRemap[2] : -1), c.rowMessage);
    unitTestCheck(out.storedSection == 1, c.storedMessage);
    unitTestCheck(out.resolvedSection == 1, c.resolvedMessage);
}

}  // namespace

// ---- The guess fixture and the stop matcher ---------------------------------

void testSectionIdentityMatcherDatePrecedesRpOrder() {
    runTopRowCase(u"UT-P1B-DATE-A", u"UT-P1B-DATE-B", {2, 5, 3}, false,
                  "P1b matcher characterization: the earlier date must win even when the block prefers the later "
                  "receiver");
}

void testSectionIdentityMatcherPrefersSplitRemainder() {
    runSplitRemainderCase(u"UT-P1B-SPLIT-A", u"UT-P1B-SPLIT-B", {3, 3, 3},
                          "P1b matcher: a split pallet must prefer the exact split-remainder order row");
}

void testSectionIdentityMatcherSameDayUsesRpOrder() {
    // B first in the stop group, A first in the cut's route points.
    runTopRowCase(u"UT-P1B-RP-A", u"UT-P1B-RP-B", {3, 3, 3}, true,
                  "P1b matcher characterization: a same-day tie must follow receiver order inside the stop group");
}

void testSectionIdentityMatcherTierPrecedesDate() {
    runSplitRemainderCase(u"UT-P1B-TIER-A", u"UT-P1B-TIER-B", {2, 1, 5},
                          "P1b matcher: a later split-remainder row must beat an earlier whole-compatible row");
}

void testSectionIdentityN1UsesStoredStopMatcher() {
    runStopOneCase({u"UT-P1B-N1-A", u"UT-P1B-N1-B", u"UT-P1B-N1-C", true, 5, 6,
                    "P1b N1: a stored-stop-1 pallet must not bind the earlier stop-0 competitor",
                    "P1b N1: in-stop binding must not rewrite the stored stop",
                    "P1b N1: the edited pallet must still derive to stored stop 1"});
}

void testSectionIdentityValidStoredStopIsNeverRewritten() {
    runStopOneCase({u"UT-P1B-REWRITE-A", u"UT-P1B-REWRITE-B", u"UT-P1B-REWRITE-C", false, 3, 4,
                    "P1b rewrite: a valid stored stop with no in-stop order must stay order-less",
                    "P1b rewrite: the guess loop must never rewrite a valid stored stop",
                    "P1b rewrite: the pallet must continue to derive its valid stored stop"});
}

void testSectionIdentityRegressionUndecidedUsesBlockPreference() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase), top = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey a = key(u"UT-P1B-UNDECIDED-A"), b = key(u"UT-P1B-UNDECIDED-B");
    const int32_t t = today();
    // A stored stop of -1 marks the unit undecided. B's UTTOP row (today + 1) is earlier than A's
    // (today + 3), yet the unit must bind A's row, rowRemap[1], because the companion row makes
    // the block prefer A.
    const SectionIdentityGuessOutcome out = runSectionIdentityGuessFixture(
        f, f.jueTop, {unitRow(0, base, a, t + 2), unitRow(1, top, a, t + 3), unitRow(2, top, b, t + 1)}, 0, {a, b},
        {{a}, {b}}, -1);
    unitTestCheck(out.boundRow == out.rowRemap[1],
                  "P1b regression: a truly undecided pallet must keep the block-preferred order path");
    // The undecided path writes the preferred stop 0 into the stored stop, unlike the valid-stop
    // cases above.
    unitTestCheck(out.storedSection == 0 && out.resolvedSection == 0,
                  "P1b regression: the undecided path must keep today's preferred-stop rewrite");
}

void testSectionIdentityN1bApplyKeepsPickedStop() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase), top = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey a = key(u"UT-P1B-N1B-A"), b = key(u"UT-P1B-N1B-B");
    const int32_t u = pieces(top);
    const int32_t t = today();

    OrderSheet sheet;
    // Row 0 is B's UTTOP order due today + 3, with one unit's pieces u; row 1 is A's UTBASE order
    // due today + 4.
    sheet.rows.push_back(makeDatedTestOrderRow(0, top, u, b, t + 3));
    sheet.rows.push_back(makeDatedTestOrderRow(1, base, pieces(base), a, t + 4));
    sheet.refresh();
    OrderCut cut(&sheet, {a, b}, 0, t + 2);

    Shipment shipment;
    // The UTTOP unit starts unbound with stored stop 0, which is A's stop under the RP lists [[A],
    // [B]].
    makeTestBaForUa(shipment.load, 0, static_cast<uint32_t>(f.jueTop), top, 0, nullptr, -1, 0, 0, 0);
    setupPhase2SyntheticShipment(shipment, cut, {{a}, {b}});
    CtrLoad& load = shipment.load;
    // A weight override of 0 makes the later apply solver-infeasible, so what survives the apply
    // is the kept layout and not a new solution.
    load.ctr.setWeightOverride(0);
    // With B's only row at zero balance, the receiver pick below can only stamp B; it cannot bind
    // an order.
    vectorAt(sheet.bal, 0) = 0;  // receiver B has no available order

    const SlotPath path = SlotPath::of(kSegEpElement, 0);
    load.uiState.select({0}, {path});
    UaEdit pick;
    pick.iibSelect = 0;
    pick.jpathSelect = path;
    // The pick names receiver B through rqe; the setup checks show it stamps mSectionRqe while the
    // stored stop stays 0 and the resolved stop becomes 1.
    pick.rqe = b;
    load.doUaEdit(pick, 0, 0);

    {
        const Ua& picked = mapAt(load.baMap, 0u).layout.uas.at(0);
        unitTestCheck(picked.qUnbound(), "P1b N1b setup: receiver B must have no available order at pick time");
        unitTestCheck(equalU32(picked.mSectionRqe, b), "P1b N1b setup: the order-less receiver-B pick must be stamped");
        unitTestCheck(picked.iSection == 0, "P1b N1b setup: the receiver pick must leave stale stored stop A");
        unitTestCheck(load.sectionOfUa(picked) == 1, "P1b N1b setup: the live receiver pick must derive stop B");
    }

    // The balance is restored before the apply, so the apply's MatchOrder pass has B's row
    // available to bind.
    vectorAt(sheet.bal, 0) = u;
    // The second request map asks for one UTTOP unit; the checks that follow expect the stop
    // picked earlier to hold through the apply.
    realApply(shipment, lightsOf({JnMap{}, JnMap{{static_cast<uint32_t>(top), u}}}, top));

    unitTestCheck(shipment.qHasCtrLoad, "P1b N1b: the solver-infeasible apply must keep the receiver-B layout");
    unitTestCheck(load.baMap.size() == 1, "P1b N1b: the apply must keep the original pallet");
    const Ua& kept = firstUaOfFirstBlock(load);
    unitTestCheck(load.sectionOfUa(kept) == 1, "P1b N1b: the pallet stop must remain B across the real apply");
    unitTestCheck(kept.jo() == 0, "P1b N1b: the apply MatchOrder pass must bind the available receiver-B order");
}

// ---- Wipes, applies, pairing and the solution memory ------------------------

void testSectionIdentityAlienStaysAlienAcrossRealApply() {
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-P1B-ALIEN-APPLY-A", u"UT-P1B-ALIEN-APPLY-B", u"UT-P1B-ALIEN-APPLY-X", false);
    Shipment shipment;
    w.makeShipment(shipment);
    CtrLoad& load = shipment.load;
    load.uiState.clear();
    unitTestCheck(load.sectionOfUa(mapAt(load.baMap, 0u).layout.uas.at(0)) == -1,
                  "P1b alien apply setup: the stamped alien must start in extras");

    // Three request maps, the third asking for one UTTOP unit; the alien stamp must keep the unit
    // in extras (-1) and out of any order.
    realApply(shipment, lightsOf({JnMap{}, JnMap{}, JnMap{{static_cast<uint32_t>(w.jaTop), w.ncpTop}}}, w.jaTop));

    unitTestCheck(shipment.qHasCtrLoad, "P1b alien apply: the solver-infeasible apply must keep the extras layout");
    unitTestCheck(load.baMap.size() == 1, "P1b alien apply: the old pallet must survive the cook");
    const Ua& u = firstUaOfFirstBlock(load);
    unitTestCheck(u.qUnbound(), "P1b alien apply: MatchOrder must not bind the alien pallet");
    unitTestCheck(load.sectionOfUa(u) == -1, "P1b alien apply: the pallet must remain in extras after the real apply");
}

void testSectionIdentityAlienStaysAlienAcrossWipe() {
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-P1B-ALIEN-A", u"UT-P1B-ALIEN-B", u"UT-P1B-ALIEN-X", false);
    CtrLoad load;
    w.makeLoad(load);
    const auto unit = [&]() -> const Ua& { return mapAt(load.baMap, 0u).layout.uas.at(0); };
    unitTestCheck(load.sectionOfUa(unit()) == -1, "P1b alien setup: an alien receiver stamp must derive UNASSIGNED");

    // The wipe copies the resolved stop, -1 for the alien, into the stored stop, replacing the
    // stale stored 0.
    load.unbindAll();
    unitTestCheck(unit().iSection == -1,
                  "P1b alien: the wipe snapshot must replace the stale valid stop with UNASSIGNED");
    unitTestCheck(load.sectionOfUa(unit()) == -1, "P1b alien: the pallet must remain UNASSIGNED after the wipe");

    // Matching against the cut's row quantities must still leave the stamped alien unbound.
    load.bindUasToRows(w.cut->orderRowQtys());
    unitTestCheck(unit().qUnbound(), "P1b alien: a subsequent MatchOrder must not bind alien cargo into a real stop");
    unitTestCheck(load.sectionOfUa(unit()) == -1, "P1b alien: MatchOrder must leave alien cargo UNASSIGNED");
}

void testSectionIdentityCrossStopSplitPairingForbidden() {
    // The first block adds no receivers, so the guard is only created before the blocks that add
    // them.
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t ja5p2 = BTopologyFixture::jaByJe(f.jeTopSplitAsym);
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    {
        CtrLoad load;
        // There is no cut here, and the stored stops are 0 and 1, so the halves sit at different
        // stops and must not pair.
        placeHalves(f, load, ja5p2, 0, 1);
        load.postEdit(false);
        unitTestCheck(halvesPaired(load) == std::make_pair(false, false),
                      "P1b pairing: order-less complementary split pallets at different free-load stops must not pair");
    }
    RcvMasterGuard guard;
    {
        const RcvUnitKey a = key(u"UT-P1B-PAIR-A"), b = key(u"UT-P1B-PAIR-B");
        OrderSheet sheet;
        sheet.rows.push_back(makeDatedTestOrderRowUnits(0, jaTop, a, today() + 2));
        sheet.rows.push_back(makeDatedTestOrderRowUnits(1, jaTop, b, today() + 3));
        sheet.refresh();
        OrderCut cut(&sheet, {a, b}, 0, today() + 2);
        CtrLoad load;
        // Both halves have stored stop 0 in a stop holding A and B; neither has a stamp or an
        // order, and they must pair.
        placeHalves(f, load, ja5p2, 0, 0);
        load.setOrderCut(&cut);
        load.rpLists = {{a, b}};
        load.postEdit(false);
        unitTestCheck(halvesPaired(load) == std::make_pair(true, true),
                      "P1b pairing characterization: stampless complements within one multi-receiver stop still pair");
    }
    {
        CtrLoad load;
        // Both halves are unassigned (-1) and pair with each other.
        placeHalves(f, load, ja5p2, -1, -1);
        load.postEdit(false);
        unitTestCheck(halvesPaired(load) == std::make_pair(true, true),
                      "P1b pairing characterization: UNASSIGNED complements still pair with UNASSIGNED");
    }
}

void testSectionIdentityRegressionFreeLoadGuessUntouched() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    const uint32_t id = insertBaseBlock(f, load, -1);
    selectLayer(load, id, 0);
    load.postEdit(false);
    // Without a cut the pass takes the free-load guess, which must still give the unit stored and
    // resolved stop 0.
    unitTestCheck(!load.qOrderCut(), "P1b free-load regression setup must not have order context");
    const Ua& u = mapAt(load.baMap, id).layout.uas.at(0);
    unitTestCheck(u.iSection == 0 && load.sectionOfUa(u) == 0,
                  "P1b regression: free-load postEditGuessISection must remain untouched");
}

void testSectionIdentityRegressionSingleReceiverAutoBinds() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase);
    const RcvUnitKey a = key(u"UT-P1B-SINGLE-A");
    OrderSheet sheet;
    sheet.rows.push_back(makeDatedTestOrderRowUnits(0, base, a, today() + 2));
    sheet.refresh();
    OrderCut cut(&sheet, {a}, 0, today() + 2);
    CtrLoad load;
    // The one-unit UTBASE block, matched by one UTBASE row for the only receiver of the only stop,
    // must auto-bind to row 0 during postEdit.
    const uint32_t id = insertBaseBlock(f, load, 0);
    load.setOrderCut(&cut);
    load.rpLists = {{a}};
    selectLayer(load, id, 0);
    load.postEdit(false);
    const Ua& u = mapAt(load.baMap, id).layout.uas.at(0);
    unitTestCheck(u.jo() == 0, "P1b regression: an ordinary single-receiver added pallet must still auto-bind");
    unitTestCheck(load.sectionOfUa(u) == 0,
                  "P1b regression: the ordinary single-receiver pallet must remain in stop 0");
}

void testSectionIdentityRegressionStampedAlienSkipsGuess() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t base = BTopologyFixture::jaByJe(f.jeBase), top = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey a = key(u"UT-P1B-STAMP-A"), b = key(u"UT-P1B-STAMP-B"), x = key(u"UT-P1B-STAMP-X");
    const int32_t t = today();
    OrderSheet sheet;
    sheet.rows.push_back(makeDatedTestOrderRowUnits(0, base, a, t));
    sheet.rows.push_back(makeDatedTestOrderRowUnits(1, top, a, t + 1));
    sheet.rows.push_back(makeDatedTestOrderRowUnits(2, base, b, t + 3));
    sheet.refresh();
    OrderCut cut(&sheet, {a, b}, 0, t + 2);

    // A two-unit block, UTBASE under UTTOP, interned as one element sequence.
    Ba ba = makeTestBaFromB(B(theEpMemo.intern({untaggedUnit(f.jueBase), untaggedUnit(f.jueTop)})));
    BTopologyFixture::bindUaJa(ba, 0);
    // The lower unit binds A's UTBASE row 0, which gives the block a preferred receiver.
    ba.layout.uas.at(0).bindOrderRow(&sheet, 0);
    ba.layout.uas.at(1).iSection = 1;
    // The upper unit has a valid stored stop 1 plus the alien stamp x. The checks show that the
    // stamp alone stops the guess and makes the unit resolve to -1 despite the valid stored stop.
    ba.layout.uas.at(1).mSectionRqe = x;
    CtrLoad load;
    const uint32_t id = baMapInsert(load.baMap, ba);
    load.setOrderCut(&cut);
    load.rpLists = {{a}, {b}};
    // Layer 1 selects the upper, stamped unit as the target of the pass.
    selectLayer(load, id, 1);
    load.postEdit(false);

    const Ua& upper = mapAt(load.baMap, id).layout.uas.at(1);
    unitTestCheck(upper.qUnbound(), "P1b regression: any receiver stamp, including an alien one, must skip guessing");
    unitTestCheck(equalU32(upper.mSectionRqe, x), "P1b regression: the alien receiver stamp must remain untouched");
    unitTestCheck(load.sectionOfUa(upper) == -1, "P1b regression: the stamped alien must remain UNASSIGNED");
}

void testSectionIdentitySnapshotLaundersStoredStop() {
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-P1B-SNAPSHOT-A", u"UT-P1B-SNAPSHOT-B", nullptr, true);
    CtrLoad load;
    w.makeLoad(load);
    const auto unit = [&]() -> const Ua& { return mapAt(load.baMap, 0u).layout.uas.at(0); };
    // In the crossed world the unit is bound to row 0, B's UTTOP row, while its stored stop is
    // still 0; the bound order makes it resolve to 1.
    unitTestCheck(unit().iSection == 0 && load.sectionOfUa(unit()) == 1,
                  "P1b snapshot setup: the bound order must override a stale stored stop");

    // The wipe drops the order link and writes the resolved stop 1 into the stored stop, so the
    // unit keeps stop 1 without the order.
    load.unbindAll();
    unitTestCheck(unit().qUnbound(), "P1b snapshot: the wipe must clear the order link");
    unitTestCheck(unit().iSection == 1, "P1b snapshot: stored stop must equal the pre-wipe derived stop");
    unitTestCheck(load.sectionOfUa(unit()) == 1,
                  "P1b snapshot: the derived stop must survive after the order link is gone");
}

void testSectionIdentityReplayJsonUsesResolvedStopAfterWipe() {
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-P1B-JSON-A", u"UT-P1B-JSON-B", nullptr, true);
    CtrLoad load;
    w.makeLoad(load);
    load.unbindAll();
    // A copy of the unit taken after the wipe, so the JSON below is built from its post-wipe
    // state.
    const Ua u = mapAt(load.baMap, 0u).layout.uas.at(0);
    // The golden holds only ja, jue, ncp and iSection; it has no order field, and iSection is the
    // resolved value 1.
    const nlohmann::json expected = {{"ja", u.ja}, {"jue", u.jue}, {"ncp", u.ncp()}, {"iSection", 1}};
    unitTestCheck(uaCmdJson(u) == expected,
                  "P1b replay JSON: the post-wipe Ua golden must carry resolved stop 1 and no order");
    BaEdit edit;
    edit.uaToInsert = u;
    // The edit JSON is a wide string, converted to UTF-8 before the substring searches.
    const std::string text = wstrToUtf8(edit.toJson());
    unitTestCheck(text.find("\"iSection\":1") != std::string::npos,
                  "P1b edit JSON: the post-wipe inserted Ua must carry resolved stop 1");
    unitTestCheck(text.find("\"jo\"") == std::string::npos,
                  "P1b edit JSON: the post-wipe inserted Ua must not retain the cleared order");
}

void testSectionIdentitySolutionMemoryUsesResolvedKey() {
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-P1B-MEM-A", u"UT-P1B-MEM-B", nullptr, true);
    Shipment shipment;
    w.makeShipment(shipment);
    const auto top = static_cast<uint32_t>(w.jaTop);
    // l1 asks for one UTTOP unit in the second request map; l2 asks for 300 times as many, which
    // the zero weight cap cannot admit.
    const CtrLit l1 = lightsOf({JnMap{}, JnMap{{top, w.ncpTop}}}, w.jaTop);
    const CtrLit l2 = lightsOf({JnMap{}, JnMap{{top, 300 * w.ncpTop}}}, w.jaTop);

    realApply(shipment, l1);
    unitTestCheck(shipment.qHasCtrLoad,
                  "P1b solution memory: the resolved stop must admit the kept layout under the stop-B key");
    // Because this failed apply leaves qHasCtrLoad false, the third apply's success has to come
    // from the memory entry the first apply recorded.
    realApply(shipment, l2);
    unitTestCheck(!shipment.qHasCtrLoad, "P1b solution memory setup: the zero-weight-cap oversized request must fail");
    realApply(shipment, l1);
    unitTestCheck(shipment.qHasCtrLoad,
                  "P1b solution memory: the stop-B layout must restore from the resolved-key entry");
    unitTestCheck(shipment.load.baMap.size() == 1,
                  "P1b solution memory: restoring the resolved key must recover the original pallet");
    // The restored pallet must still resolve to stop B, matching the key it was remembered under.
    unitTestCheck(shipment.load.sectionOfUa(firstUaOfFirstBlock(shipment.load)) == 1,
                  "P1b solution memory: the restored pallet must remain at stop B");
}
