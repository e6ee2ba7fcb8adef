/*
 * Self-tests of the section rules in the after-edit pass. Each builds a CtrLoad from fixtures of
 * the block-model world. The guess test places blocks at given positions in a 26 t test container,
 * and the others pair one block with an OrderSheet and OrderCut kept in memory. Each test selects
 * the block under test through uiState.select, runs one after-edit step and reads the units'
 * iSection, their binding and the lit sections. RcvMasterGuard puts the receivers master back when
 * a test ends.
 */
#include "selftest/section_guess_tests.h"

#include <vector>

#include "core/date.h"
#include "edit/post_edit.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_row.h"
#include "orders/order_sheet.h"
#include "selftest/edit_fixtures.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// An order row that falls due on day today + 2 + row: row index row, sheet
// row row + 1, the article's number and index, the key's receiver, the
// quantity in pieces, received today; dates derived.
OrderRow testOrderRow(int32_t row, int32_t ja, int32_t quantity, RcvUnitKey key) {
    // Worked example: row 1 gives iRow 1, sheetRow 2, and origDate and needDspDate both today() +
    // 3. deriveDates runs last, after these dates are set.
    OrderRow r;
    r.iRow = static_cast<uint32_t>(row);
    r.sheetRow = row + 1;
    r.artNo = theArtMaster.at(ja).nArtNo;
    r.ja = ja;
    // The second argument to setRcv is 1 when the key's qE flag is set and 0 otherwise.
    r.setRcv(RcvUnitKeys::rcvName(key), RcvUnitKeys::qE(key) ? 1 : 0, 0);
    r.qty = quantity;
    r.rcvDate = today();
    r.origDate = today() + 2 + row;
    r.needDspDate = r.origDate;
    r.deriveDates();
    return r;
}

// The test container instance: specification 0, 26 t, no target volume.
Ctr testCtr() { return Ctr(0, 26000000, int64_t{0}); }

}  // namespace

void testGuessISectionIgnoresMixedSectionBa() {
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    load.ctr = testCtr();
    // The blocks at 0, 2000 and 8000 carry sections 0, 1 and 1. The block at 6000 is stamped 1 and
    // then has its front unit set to 0, so it holds both sections. Block n at 6200 is the one
    // whose section is guessed.
    addTestDoubleBaseBaAt(f, load, 0, 0, true);
    addTestDoubleBaseBaAt(f, load, 2000, 1, true);
    addTestDoubleBaseBaAt(f, load, 8000, 1, true);
    const uint32_t m = addTestDoubleBaseBaAt(f, load, 6000, 1, true);
    load.baMap.at(m).layout.uas.front().iSection = 0;
    const uint32_t n = addTestDoubleBaseBaAt(f, load, 6200, 0, false);
    const std::vector<Ua>& mixed = load.baMap.at(m).layout.uas;
    unitTestCheck(mixed.front().iSection != mixed.back().iSection, "Guess fixture needs a genuinely mixed Ba");
    // Only n is selected, so only n's units are guessed; the check expects all of them in section
    // 1.
    load.uiState.select({n}, {});
    load.postEditGuessISection();
    for (const Ua& ua : load.baMap.at(n).layout.uas)
        unitTestCheck(ua.iSection == 1, "A mixed Ba must not stretch section 0's z range over section 1's ground");
}

void testGuessUaRolKeepsUaOwnSectionRqe() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    const RcvUnitKey k0 = RcvUnitKeys::make(u"UT-TS", false);
    const RcvUnitKey k1 = RcvUnitKeys::make(u"UT-TS", true);
    Ba ba = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(ba, 0);
    std::vector<Ua>& uas = ba.layout.uas;
    unitTestCheck(uas.size() > 1, "Guess-rqe test needs a stack of at least two uas");
    const int32_t jaBase = BTopologyFixture::jaByJe(f.jeBase);

    OrderSheet sheet;
    // Rows 0 and 1 go to k0 and row 2 to k1, each sized to a unit's piece count. Only the first
    // unit is bound, to row 0.
    sheet.rows.push_back(testOrderRow(0, jaBase, uas[0].ncp(), k0));
    sheet.rows.push_back(testOrderRow(1, jaBase, uas[1].ncp(), k0));
    sheet.rows.push_back(testOrderRow(2, jaBase, uas[1].ncp(), k1));
    sheet.refresh();
    OrderCut cut(&sheet, {k0, k1}, 0, today() + 2);

    uas[0].bindOrderRow(&sheet, 0);
    // Each upper unit is left unbound but carries its own receiver k1 and stop 1. This is the
    // stamp that the ba-wide guess must not overwrite.
    for (size_t i = 1; i < uas.size(); ++i) {
        uas[i].unbindOrderRow();
        uas[i].mSectionRqe = k1;
        uas[i].iSection = 1;
    }

    CtrLoad load;
    const uint32_t b = baMapInsert(load.baMap, ba);
    load.setOrderCut(&cut);
    // One receiver list per section, k0 for section 0 and k1 for section 1. sectionOfUa(last) == 1
    // relies on k1 being in the second list.
    load.rpLists = {{k0}, {k1}};
    load.uiState.select({b}, {});
    load.postEditGuessRqe(false);

    const Ua& last = load.baMap.at(b).layout.uas.back();
    unitTestCheck(last.qUnbound(),
                  "A ua carrying its own section receiver should be left to the section-aware order match, not bound "
                  "by the ba-wide guess");
    unitTestCheck(last.iSection == 1, "A ua carrying its own section receiver must not be re-stamped to the ba's section");
    unitTestCheck(load.sectionOfUa(last) == 1, "Its section should still derive from its own receiver");
}

void testOrderCutPostEditPreservesUnmatchedUaSection() {
    RcvMasterGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    CtrLoad load;
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
    // The 2 given here is the stored section that the final check expects to be kept.
    BTopologyFixture::bindUaJa(ba, 2);
    const int32_t jaTop = BTopologyFixture::jaByJe(f.jeTop);
    const RcvUnitKey k = RcvUnitKeys::make(u"UT-SEC-PRESERVE", false);
    OrderSheet sheet;
    // The only order row is for the top article, while the block is made of the base unit, so the
    // setup leaves the unit unmatched.
    sheet.rows.push_back(testOrderRow(0, jaTop, gArtNcp(theArtMaster.at(jaTop)), k));
    sheet.refresh();
    OrderCut cut(&sheet, {k}, 0, today() + 2);
    const uint32_t id = baMapInsert(load.baMap, ba);
    load.setOrderCut(&cut);
    // Only one section list is given, so the unit's stored section 2 falls outside it. This is why
    // sectionCount() is expected to be 2: the one listed section plus the extras bucket.
    load.rpLists = {{k}};
    load.uiState.select({id}, {SlotPath::of(kSegEpElement, 0)});

    load.postEdit(false);

    const Ua& u = load.baMap.at(id).cUaAt(SlotPath::of(kSegEpElement, 0));
    unitTestCheck(u.qUnbound(), "OrderCut postEdit test setup should leave Ua unmatched");
    unitTestCheck(u.iSection == 2, "OrderCut postEdit should preserve unmatched saved section");
    unitTestCheck(load.ctrLit.sectionCount() == 2, "OrderCut postEdit should append an extras bucket for unassigned cargo");
    unitTestCheck(load.ctrLit.sections[0].requests.empty(),
                  "OrderCut postEdit should not hide unassigned cargo in section 0");
}
