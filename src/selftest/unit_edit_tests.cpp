/*
 * Exercises CtrLoad::doUaEdit on single leaves of test blocks: section, article, quantity and
 * receiver edits on an Eq-member leaf, a blocked edit on a path covering two units, a no-op, and
 * section picks for order-less units. Each test builds the model world, inserts a block with
 * baMapInsert, selects the path and sends a UaEdit from requestFor. The expect helpers then check
 * the edited leaf, the untouched neighbours and the kept selection. buildUaEditOrderWorld and
 * setupUaEditOrderTest build an order sheet with one row per leaf plus a target row. The
 * SectionWorld helpers add an order cut whose receiver lists map section 0 to A and section 1 to
 * B.
 */
#include "selftest/unit_edit_tests.h"

#include <optional>
#include <vector>

#include "core/date.h"
#include "edit/edit_records.h"
#include "edit/unit_edits.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_row.h"
#include "selftest/b_topology_checks.h"
#include "selftest/edit_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"

namespace {

// A one-step path to element a of the block's top-level sequence.
SlotPath path1(int32_t a) { return SlotPath::of(kSegEpElement, a); }
SlotPath path3(int32_t a, int32_t b, int32_t c) { return SlotPath({{2, a}, {3, b}, {2, c}}); }

// The third flat leaf of the Eq-member stack, which every test here edits.
const SlotPath kS = path3(1, 0, 1);


void expectSelectedS(const CtrLoad& load, const char* count, const char* path) {
    unitTestCheck(load.uiState.selectedPaths.size() == 1, count);
    unitTestCheck(load.uiState.selectedPaths[0] == kS, path);
}

// The checks expect bindUaJa(ba, p) to give the leaves sections p, p+1, p+2, p+3 in flat order:
// the base, the member base, the target kS and the sibling.
void expectNeighbours(const Ba& ba, int32_t p, const char* base, const char* memberBase, const char* sibling) {
    unitTestCheck(ba.cUaAt(path1(0)).iSection == p, base);
    unitTestCheck(ba.cUaAt(path3(1, 0, 0)).iSection == p + 1, memberBase);
    unitTestCheck(ba.cUaAt(path3(1, 1, 0)).iSection == p + 3, sibling);
}

// Only the block and the path are set; each test adds the one field it edits.
UaEdit requestFor(uint32_t id, const SlotPath& path) {
    UaEdit e;
    e.iibSelect = static_cast<int32_t>(id);
    e.jpathSelect = path;
    return e;
}

// One UTBASE unit ([(2,0)]) or two stacked, marked from 0.
Ba baseBa(const BTopologyFixture& f, int n) {
    // n copies of the UTBASE unit stacked as one block, with sections numbered from 0.
    std::vector<Jje> elems(static_cast<size_t>(n), unitOf(f.jueBase));
    Ba ba = makeTestBaFromB(B(theEpMemo.intern(elems)));
    BTopologyFixture::bindUaJa(ba, 0);
    return ba;
}

}  // namespace

void buildUaEditOrderWorld(UaEditOrderWorld& w, const BTopologyFixture& f, int32_t p) {
    // Both keys use the same name and differ only in the flag, so they stand for two receivers.
    w.a = RcvUnitKeys::make(u"UT-RCV", false);
    w.b = RcvUnitKeys::make(u"UT-RCV", true);
    w.ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(w.ba, p);
    // Row i belongs to flat leaf i; with the four leaves of this stack, selectedRow is 2 (kS) and
    // targetRow is 4.
    w.sheet = setupUaEditOrderTest(w.ba, kS, w.a, w.b, w.selectedRow, w.targetRow);
    // An order cut over receivers a and b, due in two days.
    w.cut = OrderCut(&w.sheet, {w.a, w.b}, 0, today() + 2);
    const std::vector<SlotPath> heads = B::layerFlatJpaths(w.ba.b());
    // Each leaf is bound to the row of its own flat index, which matches the order in which
    // setupUaEditOrderTest added the rows.
    for (size_t i = 0; i < heads.size(); ++i) w.ba.uaAt(heads[i]).bindOrderRow(&w.sheet, static_cast<int32_t>(i));
    // The selected leaf's pieces before the edit; a release must return exactly this much to the
    // balance of its row.
    w.ncpBefore = w.ba.cUaAt(kS).jaNcp().second;
    w.id = baMapInsert(w.load.baMap, w.ba);
    // The order context is set after insertion.
    w.load.setOrderCut(&w.cut);
}

OrderSheet setupUaEditOrderTest(const Ba& ba, const SlotPath& selected, RcvUnitKey rowKey, RcvUnitKey targetKey,
                                int32_t& selectedRow, int32_t& targetRow) {
    // Both outputs are reset first, so a missing selected path leaves -1 and fails the check
    // below.
    selectedRow = -1;
    targetRow = -1;
    OrderSheet sheet;
    const std::vector<SlotPath> heads = B::layerFlatJpaths(ba.b());
    for (const SlotPath& head : heads) {
        const int32_t n = static_cast<int32_t>(sheet.rows.size());
        if (head == selected) selectedRow = n;
        const Ua& ua = ba.cUaAt(head);
        // Each row asks for exactly the leaf's article and pieces, due today + 2 + row index, so
        // no two rows share a due date.
        sheet.rows.push_back(makeDatedTestOrderRow(n, ua.ja, ua.ncp(), rowKey, today() + 2 + n));
    }
    unitTestCheck(selectedRow >= 0, "UaEdit order test setup failed to find selected path");
    targetRow = static_cast<int32_t>(sheet.rows.size());
    const Ua& sel = ba.cUaAt(selected);
    // The target row repeats the selected leaf's article and pieces under the target receiver, so
    // a receiver edit can move the leaf onto it in full.
    sheet.rows.push_back(makeDatedTestOrderRow(targetRow, sel.ja, sel.ncp(), targetKey, today() + 2 + targetRow));
    // refresh runs after all rows are added; the tests read sheet.bal, indexed by row.
    sheet.refresh();
    return sheet;
}

void expectUaEditEqMemberArticleChange(const Ba& ba, const SlotPath& s, int32_t ja, uint32_t jue, int32_t p) {
    unitTestCheck(qLayoutValid(ba.b()), "UaEdit Eq-member article change should keep B layout valid");
    unitTestCheck(ba.layout.uas.size() == 4, "UaEdit Eq-member article change should keep Ua count");
    const Ua& ua = ba.cUaAt(s);
    unitTestCheck(ua.ja == ja, "UaEdit Eq-member article changed wrong ja");
    unitTestCheck(ua.jue == jue, "UaEdit Eq-member article changed wrong jue");
    // An article edit must not move the leaf: it keeps section p+2.
    unitTestCheck(ua.iSection == p + 2, "UaEdit Eq-member article changed target section");
    expectNeighbours(ba, p, "UaEdit Eq-member article changed base payload",
                     "UaEdit Eq-member article changed member base payload",
                     "UaEdit Eq-member article changed sibling payload");
}

void expectUaEditEqMemberNcpChange(const Ba& ba, const SlotPath& s, int32_t ja, int32_t ncp, int32_t p) {
    unitTestCheck(qLayoutValid(ba.b()), "UaEdit Eq-member quantity change should keep B layout valid");
    unitTestCheck(ba.layout.uas.size() == 4, "UaEdit Eq-member quantity change should keep Ua count");
    const Ua& ua = ba.cUaAt(s);
    unitTestCheck(ua.ja == ja, "UaEdit Eq-member quantity changed article");
    unitTestCheck(ua.ncp() == ncp, "UaEdit Eq-member quantity changed wrong ncp");
    unitTestCheck(ua.iSection == p + 2, "UaEdit Eq-member quantity changed target section");
    expectNeighbours(ba, p, "UaEdit Eq-member quantity changed base payload",
                     "UaEdit Eq-member quantity changed member base payload",
                     "UaEdit Eq-member quantity changed sibling payload");
}

// section is passed in separately because a receiver edit without receiver lists keeps p+2, while
// a section pick with lists moves the leaf to the picked section.
void expectUaEditEqMemberOrderBind(const Ba& ba, const SlotPath& s, RcvUnitKey rqe, int32_t jo, int32_t p,
                                   int32_t section) {
    unitTestCheck(qLayoutValid(ba.b()), "UaEdit Eq-member order change should keep B layout valid");
    unitTestCheck(ba.layout.uas.size() == 4, "UaEdit Eq-member order change should keep Ua count");
    const Ua& ua = ba.cUaAt(s);
    unitTestCheck(equalU32(ua.rqe(), rqe), "UaEdit Eq-member order changed wrong receiver");
    unitTestCheck(ua.jo() == jo, "UaEdit Eq-member order changed wrong jo");
    unitTestCheck(ua.iSection == section, "UaEdit Eq-member order changed target section");
    expectNeighbours(ba, p, "UaEdit Eq-member order changed base payload",
                     "UaEdit Eq-member order changed member base payload",
                     "UaEdit Eq-member order changed sibling payload");
}

void testUaEditChangeSectionEqMemberPath() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 80);
    const uint32_t id = baMapInsert(load.baMap, ba);
    load.uiState.select({id}, {kS});
    UaEdit e = requestFor(id, kS);
    // 99 lies outside the p..p+3 range, so a change must show only on kS.
    e.newSection = 99;
    const EditOutcome r = load.doUaEdit(e, 0, 0);
    unitTestCheck(r.status == kEditApplied, "UaEdit Eq-member section change should apply");
    const Ba& after = load.baMap.at(id);
    unitTestCheck(after.cUaAt(kS).iSection == 99, "UaEdit Eq-member section payload changed wrong layer");
    expectNeighbours(after, 80, "UaEdit Eq-member section changed base payload",
                     "UaEdit Eq-member section changed member base payload",
                     "UaEdit Eq-member section changed sibling payload");
    expectSelectedS(load, "UaEdit Eq-member section should keep selected path",
                    "UaEdit Eq-member section selected path changed");
}

void testUaEditChangeArticleEqMemberPath() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 120);
    const uint32_t id = baMapInsert(load.baMap, ba);
    // Selection here goes through selectBlock and clickLayer, not through uiState.select, and must
    // still end with kS as the only selected path.
    load.selectBlock(id);
    load.clickLayer(kS);
    const int32_t jaAlt = BTopologyFixture::jaByJe(f.jeTinyAlt);
    UaEdit e = requestFor(id, kS);
    e.newJa = jaAlt;
    const EditOutcome r = load.doUaEdit(e, 0, 0);
    unitTestCheck(r.status == kEditApplied, "UaEdit Eq-member article change should apply");
    expectUaEditEqMemberArticleChange(load.baMap.at(id), kS, jaAlt, static_cast<uint32_t>(f.jueTinyAlt), 120);
    expectSelectedS(load, "UaEdit Eq-member article should keep selected path",
                    "UaEdit Eq-member article selected path changed");
}

void testUaEditChangeNcpEqMemberPath() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The split member stack gives kS a quantity that can change; the second argument is the
    // failure sentence used if the build fails.
    Ba ba = makeTestBaFromB(f.topEqMemberStackB(f.jueTopSplit1, "UaEdit quantity test setup failed to build split member stack"));
    BTopologyFixture::bindUaJa(ba, 100);
    const uint32_t id = baMapInsert(load.baMap, ba);
    load.uiState.select({id}, {kS});
    UaEdit e = requestFor(id, kS);
    // 20 pieces must be stored on kS while its article stays UTTOP-split's.
    e.newNcp = 20;
    const EditOutcome r = load.doUaEdit(e, 0, 0);
    unitTestCheck(r.status == kEditApplied, "UaEdit Eq-member quantity change should apply");
    expectUaEditEqMemberNcpChange(load.baMap.at(id), kS, BTopologyFixture::jaByJe(f.jeTopSplit), 20, 100);
    expectSelectedS(load, "UaEdit Eq-member quantity should keep selected path",
                    "UaEdit Eq-member quantity selected path changed");
}

void testUaEditBindOrderEqMemberPath() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    UaEditOrderWorld w;
    buildUaEditOrderWorld(w, f, 180);
    w.load.uiState.select({w.id}, {kS});
    UaEdit e = requestFor(w.id, kS);
    // Only the receiver changes; the edit must move kS from its own row to the target row.
    e.rqe = w.b;
    const EditOutcome r = w.load.doUaEdit(e, 0, 0);
    unitTestCheck(r.status == kEditApplied, "UaEdit Eq-member order change should apply");
    // No receiver lists are set, so the section stays p+2 = 182.
    expectUaEditEqMemberOrderBind(w.load.baMap.at(w.id), kS, w.b, w.targetRow, 180, 182);
    // The old row gets its full quantity back, and the target row's balance falls to 0 because the
    // leaf takes all of it.
    unitTestCheck(w.sheet.bal.at(static_cast<size_t>(w.selectedRow)) == w.ncpBefore,
                  "UaEdit Eq-member order should release the previous order");
    unitTestCheck(w.sheet.bal.at(static_cast<size_t>(w.targetRow)) == 0,
                  "UaEdit Eq-member order should reserve the target order");
    expectSelectedS(w.load, "UaEdit Eq-member order should keep selected path",
                    "UaEdit Eq-member order selected path changed");
}

void testUaEditChangeSectionWithOrderContextEqMemberPath() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    UaEditOrderWorld w;
    buildUaEditOrderWorld(w, f, 190);
    // Section 0 is receiver A and section 1 is receiver B, so picking section 1 must bind kS to
    // B's target row.
    w.load.rpLists = {{w.a}, {w.b}};
    w.load.uiState.select({w.id}, {kS});
    UaEdit e = requestFor(w.id, kS);
    e.newSection = 1;
    const EditOutcome r = w.load.doUaEdit(e, 0, 0);
    unitTestCheck(r.status == kEditApplied, "UaEdit Eq-member section order-context change should apply");
    expectUaEditEqMemberOrderBind(w.load.baMap.at(w.id), kS, w.b, w.targetRow, 190, 1);
    unitTestCheck(w.sheet.bal.at(static_cast<size_t>(w.selectedRow)) == w.ncpBefore,
                  "UaEdit Eq-member section should release the previous order");
    unitTestCheck(w.sheet.bal.at(static_cast<size_t>(w.targetRow)) == 0,
                  "UaEdit Eq-member section should reserve the target section order");
    expectSelectedS(w.load, "UaEdit Eq-member section order-context should keep selected path",
                    "UaEdit Eq-member section order-context selected path changed");
}

void testUaEditBlocksMultiUaE8Path() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    // The E8 element built from UTTOP yields two units behind the single path path1(0), with
    // sections 90 and 91.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
    BTopologyFixture::bindUaJa(ba, 90);
    const uint32_t id = baMapInsert(load.baMap, ba);
    UaEdit e = requestFor(id, path1(0));
    e.newSection = 123;
    const EditOutcome r = load.doUaEdit(e, 0, 0);
    // One path that covers more than one unit cannot take a unit edit; both units must keep their
    // sections.
    unitTestCheck(r.status == kEditBlocked, "UaEdit multi-Ua E8 path should be blocked");
    const Ba& after = load.baMap.at(id);
    unitTestCheck(after.layout.uas.at(0).iSection == 90, "UaEdit blocked E8 path changed first Ua");
    unitTestCheck(after.layout.uas.at(1).iSection == 91, "UaEdit blocked E8 path changed second Ua");
}

void testUaEditNoOpSectionEqMemberPath() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ba ba = makeTestBaFromB(f.topEqMemberStackB());
    BTopologyFixture::bindUaJa(ba, 200);
    const uint32_t id = baMapInsert(load.baMap, ba);
    load.uiState.select({id}, {kS});
    UaEdit e = requestFor(id, kS);
    // kS already has section 202 = p+2, so the edit must report no-op and change nothing.
    e.newSection = 202;
    const EditOutcome r = load.doUaEdit(e, 0, 0);
    unitTestCheck(r.status == kEditNoOp, "UaEdit Eq-member section no-op should report no_op");
    const Ba& after = load.baMap.at(id);
    unitTestCheck(after.cUaAt(kS).iSection == 202, "UaEdit Eq-member section no-op changed target payload");
    expectNeighbours(after, 200, "UaEdit Eq-member section no-op changed base payload",
                     "UaEdit Eq-member section no-op changed member base payload",
                     "UaEdit Eq-member section no-op changed sibling payload");
    expectSelectedS(load, "UaEdit Eq-member section no-op should keep selected path",
                    "UaEdit Eq-member section no-op selected path changed");
}

namespace {

// The section-derivation world: keys of the two names, the rows given, the
// block inserted, the cut set with RP lists [[A], [B]].
struct SectionWorld {
    CtrLoad load;
    OrderSheet sheet;
    OrderCut cut;
    RcvUnitKey a = kNoRcvUnitKey;
    RcvUnitKey b = kNoRcvUnitKey;
    uint32_t id = 0;
};

void finishSectionWorld(SectionWorld& w, Ba& ba) {
    w.id = baMapInsert(w.load.baMap, ba);
    // The cut covers receivers a and b, due in two days; the receiver lists then make section 0 A
    // and section 1 B.
    w.cut = OrderCut(&w.sheet, {w.a, w.b}, 0, today() + 2);
    w.load.setOrderCut(&w.cut);
    w.load.rpLists = {{w.a}, {w.b}};
}

// Rows 0 (A) and 1 (B), one whole unit of UTTOP's article each, due today + 2.
void addTopRows(SectionWorld& w, const BTopologyFixture& f) {
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    const int32_t n = gArtNcp(theArtMaster.at(jaTop));
    w.sheet.rows.push_back(makeDatedTestOrderRow(0, jaTop, n, w.a, today() + 2));
    w.sheet.rows.push_back(makeDatedTestOrderRow(1, jaTop, n, w.b, today() + 2));
    w.sheet.refresh();
}

// Selects the path, then asks for section 1; answers the edit outcome.
EditOutcome pickSection1(SectionWorld& w, const SlotPath& path) {
    w.load.uiState.select({w.id}, {path});
    UaEdit e = requestFor(w.id, path);
    e.newSection = 1;
    return w.load.doUaEdit(e, 0, 0);
}

}  // namespace

void testUaEditNewSectionOrderlessTranslatesToReceiver() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    SectionWorld w;
    w.a = RcvUnitKeys::make(u"UT-NS-A", false);
    w.b = RcvUnitKeys::make(u"UT-NS-B", false);
    addTopRows(w, f);
    Ba ba = baseBa(f, 1);
    finishSectionWorld(w, ba);
    // With no row of the base article, the pick cannot bind an order; it must turn the positional
    // pick into receiver B's stamp.
    pickSection1(w, path1(0));
    const Ua& u = w.load.baMap.at(w.id).cUaAt(path1(0));
    unitTestCheck(u.qUnbound(), "1c: newSection to a section with no matching order leaves the Ua order-less");
    unitTestCheck(equalU32(u.mSectionRqe, w.b),
                  "1c: newSection translates the positional pick to section 1's receiver (mSectionRqe)");
    unitTestCheck(u.iSection == 1, "1c: newSection updates the stored section hint to the picked section");
    unitTestCheck(w.load.sectionOfUa(u) == 1,
                  "1c: the order-less Ua derives to the picked section via mSectionRqe, not UNASSIGNED");
}

// Two base units at sections 0 and 1, both bound to A rows of their own article; row 2 is a B
// order of another article.
void testUaEditNewSectionDoesNotGuessBackToNearbyOrder() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    SectionWorld w;
    w.a = RcvUnitKeys::make(u"UT-SECTION-A", false);
    w.b = RcvUnitKeys::make(u"UT-SECTION-B", false);
    Ba ba = baseBa(f, 2);
    ba.uaAt(path1(0)).iSection = 0;
    ba.uaAt(path1(1)).iSection = 1;
    const Ua& top = ba.cUaAt(path1(1));
    const Ua& bottom = ba.cUaAt(path1(0));
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    w.sheet.rows.push_back(makeDatedTestOrderRow(0, top.ja, top.ncp(), w.a, today() + 2));
    w.sheet.rows.push_back(makeDatedTestOrderRow(1, bottom.ja, bottom.ncp(), w.a, today() + 3));
    w.sheet.rows.push_back(makeDatedTestOrderRow(2, jaTop, 1, w.b, today() + 4));
    w.sheet.refresh();
    // The top unit takes row 0 and the bottom unit row 1.
    ba.uaAt(path1(1)).bindOrderRow(&w.sheet, 0);
    ba.uaAt(path1(0)).bindOrderRow(&w.sheet, 1);
    finishSectionWorld(w, ba);
    // Picking section 1 for the top unit finds no B order of its article, so it must stay
    // order-less with B rather than fall back to an A row.
    const EditOutcome r = pickSection1(w, path1(1));
    unitTestCheck(r.status == kEditApplied, "section-II choice should apply");
    const Ua& u = w.load.baMap.at(w.id).cUaAt(path1(1));
    unitTestCheck(u.qUnbound(), "section-II choice with no matching order should remain order-less");
    unitTestCheck(equalU32(u.mSectionRqe, w.b), "section-II choice should retain receiver B after postEdit");
    unitTestCheck(w.load.sectionOfUa(u) == 1, "section-II choice should not be guessed back to a nearby section-I order");
}

void testUaEditNewSectionGatesOnDerivedNotStaleStored() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    SectionWorld w;
    w.a = RcvUnitKeys::make(u"UT-GATE-A", false);
    w.b = RcvUnitKeys::make(u"UT-GATE-B", false);
    addTopRows(w, f);
    Ba ba = baseBa(f, 1);
    finishSectionWorld(w, ba);
    Ua& first = w.load.baMap.at(w.id).layout.uas.at(0);
    unitTestCheck(first.qUnbound(), "setup: unit is order-less");
    // The stored section 1 is stale: the stamp for A makes the unit derive to section 0.
    first.mSectionRqe = w.a;
    first.iSection = 1;
    unitTestCheck(w.load.sectionOfUa(first) == 0, "setup: derives to section 0 via mSectionRqe despite stale stored 1");
    const EditOutcome r = pickSection1(w, path1(0));
    // The no-op test must use the derived section 0, not the stored 1, so picking 1 must apply.
    unitTestCheck(r.status == kEditApplied, "1c: pick to a derived-different section must apply, not no-op on stale stored");
    unitTestCheck(w.load.sectionOfUa(w.load.baMap.at(w.id).layout.uas.at(0)) == 1,
                  "1c: after applying, the unit derives to the picked section 1");
}

void testOrderlessUaSectionRqeDerivesSectionBucket() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const int32_t jaBase = BTopologyFixture::jaByJe(f.jeBase);
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey a = RcvUnitKeys::make(u"UT-DER-A", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"UT-DER-B", false);
    OrderSheet sheet;
    const int32_t n = gArtNcp(theArtMaster.at(jaTop));
    sheet.rows.push_back(makeDatedTestOrderRow(0, jaTop, n, a, today() + 2));
    sheet.rows.push_back(makeDatedTestOrderRow(1, jaTop, n, b, today() + 2));
    sheet.refresh();
    Ba ba = baseBa(f, 1);
    CtrLoad load;
    const uint32_t id = baMapInsert(load.baMap, ba);
    OrderCut cut(&sheet, {a, b}, 0, today() + 2);
    load.setOrderCut(&cut);
    load.rpLists = {{a}, {b}};
    load.uiState.select({id}, {path1(0)});
    UaEdit e = requestFor(id, path1(0));
    // A receiver edit to B on an order-less base unit; no B row holds its article, so no order can
    // bind.
    e.rqe = b;
    load.doUaEdit(e, 0, 0);

    const Ua& u = load.baMap.at(id).layout.uas.at(0);
    unitTestCheck(u.qUnbound(), "derived section setup should keep the unit order-less");
    // The stored iSection stays 0 while the unit derives to section 1 through its stamp.
    unitTestCheck(u.iSection == 0, "derived section setup should keep the legacy stored section as 0");
    unitTestCheck(load.sectionOfUa(u) == 1, "order-less receiver pick should derive to receiver B's section");
    // Buckets follow the derived section: nothing is left in 0, and bucket 1 holds the unit's
    // pieces under the base article.
    const std::vector<std::map<int32_t, int32_t>> buckets = load.requestsFromLayout();
    unitTestCheck(buckets.size() == 2, "derived section bucket view should expose the two real receiver sections");
    unitTestCheck(buckets[0].empty(), "derived section bucket view should not leave the extra in stored section 0");
    const auto hit = buckets[1].find(jaBase);
    unitTestCheck(hit != buckets[1].end() && hit->second == u.ncp(),
                  "derived section bucket view should count the extra in receiver B's section");
    // The section text read with the load derives B's section, which must differ from the stored-0
    // text read without it.
    const WStr token = u.sectionText(&load);
    unitTestCheck(!token.empty(), "1b-fmx: derived section 1 label should be non-empty");
    unitTestCheck(token != u.sectionText(nullptr),
                  "1b-fmx: gxxISection(&ctrLoad) must derive receiver B's section, differing from the stale stored-0 label");
    // The drawing label must contain the derived token followed by "_".
    unitTestCheck(u.label(true, &load).find(token + u"_") != WStr::npos,
                  "1b-fmx: gxxZxt threads the derived section token into the drawing label");
}
