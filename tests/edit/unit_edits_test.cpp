/*
 * Drives doUaEdit and its change texts on one layer of a block, first in plain worlds and then in
 * order-cut worlds. Each test puts blocks into load.baMap, aims a UaEdit at a block id and a layer
 * path, and runs it. It then checks the EditOutcome, the replay records in kept, the log, and the
 * layout through checkBaMap. An edit can carry up to four parts: article, count, section and
 * receiver binding. OrderCutUnitEditTest adds an order sheet and a cut, so the tests can also
 * check row balances after binding and section moves.
 */
#include "edit/unit_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/date.h"
#include "edit/edit_test_world.h"
#include "masters/art_master.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "selftest/b_topology_checks.h"
#include "selftest/edit_fixtures.h"
#include "selftest/order_edit_fixtures.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"

namespace {

// p1(0) is the lower unit of a pair and p1(1) the upper one, which the texts call the 2nd layer.
SlotPath p1(int32_t a) { return SlotPath::of(kSegEpElement, a); }

class UnitEditTest : public EditWorld {
public:
    // UTBASE carrying UTTOP at (x, z, 0), units marked 10 and 11.
    uint32_t putPair(int16_t x = 0, int16_t z = 0) {
        // bindUaJa's marks show up as iSection 10 and 11, so a newSection of 11 on p1(1) is a
        // no-op.
        Ba ba = makeTestBaFromB(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueTop)})));
        ba.moveBy(Xz(x, z));
        BTopologyFixture::bindUaJa(ba, 10);
        return baMapInsert(load.baMap, ba);
    }
    int32_t ja(int32_t je) const { return BTopologyFixture::jaByJe(je); }
    int32_t full(int32_t jaIn) const { return gArtFullVariant(theArtMaster.at(jaIn)); }
    int32_t pieces(int32_t jaIn) const { return gArtNcp(theArtMaster.at(jaIn)); }
    UaEdit request(uint32_t id, const SlotPath& path) {
        UaEdit e;
        e.iibSelect = static_cast<int32_t>(id);
        e.jpathSelect = path;
        return e;
    }
    // Comparing two snapshots of block ids, positions and layouts tells whether an edit changed
    // anything.
    std::vector<std::tuple<uint32_t, BlockPos, BLayout>> snapshot() const {
        std::vector<std::tuple<uint32_t, BlockPos, BLayout>> out;
        for (const auto& [iib, ba] : load.baMap) out.emplace_back(iib, ba.cPos(), ba.layout);
        return out;
    }
};

TEST_F(UnitEditTest, EachOutcomeCarriesItsReason) {
    struct Case {
        const char* what;
        std::function<void(UnitEditTest&, UaEdit&)> fill;
        uint8_t status;
        const char* reason;
        bool recorded;  // the replay log got the record
        bool changed;   // the layout changed
    };
    const Case cases[] = {
        {"no change part", [](UnitEditTest&, UaEdit&) {}, kEditNoOp, "UaEdit had no effective change", true, false},
        {"the unit's own article",
         [](UnitEditTest& t, UaEdit& e) { e.newJa = t.ja(t.f.jeTop); }, kEditNoOp,
         "selected article already matches target", true, false},
        {"an article change, then the new unit's own count",
         [](UnitEditTest& t, UaEdit& e) {
             // The article changes to alt and the count asked for is alt's own. The layout
             // changes, yet the outcome is a no-op whose reason comes from the count part.
             const int32_t alt = t.ja(t.f.jeTinyAlt);
             t.load.uiState.replaceChoices = {{alt, static_cast<uint8_t>(t.full(alt))}};
             e.newJa = alt;
             e.newNcp = t.pieces(alt);
         },
         kEditNoOp, "selected quantity already matches target", true, true},
        {"a receiver without an order sheet",
         [](UnitEditTest&, UaEdit& e) { e.rqe = RcvUnitKeys::make(u"UT-NO-SHEET", false); }, kEditNoOp,
         "UaEdit had no effective change", true, false},
        {"the unit's own section", [](UnitEditTest&, UaEdit& e) { e.newSection = 11; }, kEditNoOp,
         "selected section already matches target", true, false},
        {"another section", [](UnitEditTest&, UaEdit& e) { e.newSection = 4; }, kEditApplied, "", true, true},
        {"an article outside the master", [](UnitEditTest&, UaEdit& e) { e.newJa = 999; }, kEditBlocked,
         "selected article is not in the article master", true, false},
        {"an article the layer is not offered",
         [](UnitEditTest& t, UaEdit& e) {
             t.load.uiState.replaceChoices.clear();
             e.newJa = t.ja(t.f.jeTinyAlt);
         },
         kEditBlocked, "selected article is not offered here", true, false},
        {"a count the article has no unit of", [](UnitEditTest&, UaEdit& e) { e.newNcp = 0; }, kEditBlocked,
         "selected quantity has no unit variant", true, false},
        {"a layer the block does not have", [](UnitEditTest&, UaEdit& e) { e.jpathSelect = SlotPath::of(kSegEpElement, 7); },
         kEditBlocked, "selected layer is not editable", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling SetUp and TearDown around each row gives every case a new world, so kept and the
        // log hold at most that case's record.
        SetUp();
        const uint32_t id = putPair();
        load.uiState.select({id}, {p1(1)});
        UaEdit e = request(id, p1(1));
        c.fill(*this, e);
        const auto before = snapshot();

        const EditOutcome out = load.doUaEdit(e, 0, 0);

        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(wstrToUtf8(out.reason), c.reason);
        EXPECT_EQ(kept.size(), c.recorded ? 1u : 0u);
        // The stored record must carry the same outcome that the call returned.
        if (c.recorded && !kept.empty()) { EXPECT_EQ(kept[0].outcome, out); }
        EXPECT_EQ(snapshot() != before, c.changed);
        // A blocked edit writes its reason to the log behind this prefix. Only the bad layer path
        // goes unrecorded.
        if (c.status == kEditBlocked) { EXPECT_TRUE(logged("UaEdit blocked: " + std::string(c.reason))); }
        EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
        TearDown();
    }
}

TEST_F(UnitEditTest, AMultiUnitLayerIsBlockedWithoutARecord) {
    // An E8 element of two top units, Nlwh(2, 1, 1), puts two units in one layer, so an edit on
    // p1(0) is refused.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), 1);
    Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
    // The marks 90 and 91 let the test prove that neither unit's section moved.
    BTopologyFixture::bindUaJa(ba, 90);
    const uint32_t id = baMapInsert(load.baMap, ba);
    UaEdit e = request(id, p1(0));
    e.newSection = 3;
    const EditOutcome out = load.doUaEdit(e, 0, 0);
    EXPECT_EQ(out, (EditOutcome{kEditBlocked, u"selected layer is not single-ua"}));
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(load.baMap.at(id).layout.uas.at(0).iSection, 90);
    EXPECT_EQ(load.baMap.at(id).layout.uas.at(1).iSection, 91);
}

TEST_F(UnitEditTest, AnArticleChangeSwapsTheUnitAndKeepsTheSelection) {
    const uint32_t id = putPair(300, 400);
    load.selectBlock(id);
    load.clickLayer(p1(1));
    const int32_t alt = ja(f.jeTinyAlt);
    // Offering alt with its full variant is what lets the article change pass the offer check.
    load.uiState.replaceChoices = {{alt, static_cast<uint8_t>(full(alt))}};
    UaEdit e = request(id, p1(1));
    e.newJa = alt;
    const EditOutcome out = load.doUaEdit(e, 0, 0);
    EXPECT_EQ(out, (EditOutcome{kEditApplied, u""}));
    const Ba& ba = load.baMap.at(id);
    // The swap replaces ja and jue but keeps each layer's iSection, keeps the selection on p1(1),
    // and keeps ba.jb equal to layout.jb.
    EXPECT_EQ(ba.cUaAt(p1(1)).ja, alt);
    EXPECT_EQ(ba.cUaAt(p1(1)).jue, static_cast<uint32_t>(f.jueTinyAlt));
    EXPECT_EQ(ba.cUaAt(p1(1)).iSection, 11);
    EXPECT_EQ(ba.cUaAt(p1(0)).iSection, 10);
    EXPECT_EQ(load.uiState.selectedPaths, std::vector<SlotPath>{p1(1)});
    EXPECT_EQ(ba.jb, ba.layout.jb);
    EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
    ASSERT_EQ(kept.size(), 1u);
    // The position (300,400,0) comes from putPair's move.
    EXPECT_EQ(kept[0].textEn, "Change artno of block at (300,400,0) (2nd layer) from UTTOP to UTTINYALT");
    EXPECT_EQ(kept[0].textZh, "修改托栋 (300,400,0) (2nd layer)的货号从 UTTOP 到 UTTINYALT");
}

TEST_F(UnitEditTest, ChangeTextsDescribeTheFirstPresentPart) {
    struct Case {
        const char* what;
        std::function<void(UnitEditTest&, UaEdit&)> fill;
        int32_t storedSection;
        const char* en;
        const char* zh;
    };
    // The rows show which part the text describes when several are set: article first, then count,
    // then section, then binding. An article outside the master prints as its number.
    const Case cases[] = {
        {"article before everything",
         [](UnitEditTest& t, UaEdit& e) {
             e.newSection = 3;
             e.newNcp = 5;
             e.newJa = t.ja(t.f.jeTiny);
         },
         11, "Change artno of block at (20,-30,0) (2nd layer) from UTTOP to UTTINY",
         "修改托栋 (20,-30,0) (2nd layer)的货号从 UTTOP 到 UTTINY"},
        {"an article outside the master as its number",
         [](UnitEditTest&, UaEdit& e) { e.newJa = 4321; }, 11,
         "Change artno of block at (20,-30,0) (2nd layer) from UTTOP to 4321",
         "修改托栋 (20,-30,0) (2nd layer)的货号从 UTTOP 到 4321"},
        {"count before section", [](UnitEditTest&, UaEdit& e) {
             e.newSection = 3;
             e.newNcp = 0;
         },
         11, "Change qty of block at (20,-30,0) (2nd layer) from 1 to 0",
         "修改托栋 (20,-30,0) (2nd layer)的数量从 1 到 0"},
        {"section before binding",
         [](UnitEditTest&, UaEdit& e) {
             // Section wins over binding. The stored 11 reads as 12th and 1 as 2nd, so sections
             // print one-based, and -1 prints as 0th.
             e.rqe = RcvUnitKeys::make(u"UT-TXT", false);
             e.newSection = 1;
         },
         11, "Change section of block at (20,-30,0) (2nd layer) from 12th to 2nd",
         "修改托栋 (20,-30,0) (2nd layer)的分区从第12到第2"},
        {"no section reads as the 0th", [](UnitEditTest&, UaEdit& e) { e.newSection = 12; }, -1,
         "Change section of block at (20,-30,0) (2nd layer) from 0th to 13th",
         "修改托栋 (20,-30,0) (2nd layer)的分区从第0到第13"},
        {"binding", [](UnitEditTest&, UaEdit& e) { e.rqe = RcvUnitKeys::make(u"UT-TXT", true); }, 11,
         "Bind block at (20,-30,0) (2nd layer) to order UT-TXTe", "绑定托栋 (20,-30,0) (2nd layer)到订单 UT-TXTe"},
        {"nothing", [](UnitEditTest&, UaEdit&) {}, 11, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const uint32_t id = putPair(20, -30);
        // Sets the upper unit's stored section so the section texts have a known starting value.
        load.baMap.at(id).uaAt(p1(1)).iSection = c.storedSection;
        UaEdit e = request(id, p1(1));
        c.fill(*this, e);
        // Texts are built straight from the request, with no call to doUaEdit.
        EXPECT_EQ(wstrToUtf8(load.uaEditTextEn(e)), c.en);
        EXPECT_EQ(wstrToUtf8(load.uaEditTextZh(e)), c.zh);
        TearDown();
    }
}

TEST_F(UnitEditTest, AnUnknownBlockThrowsAndWritesNoRecord) {
    UaEdit e = request(777, p1(0));
    e.newSection = 1;
    // Id 777 is not in baMap, and the lookup throws before any record is kept.
    EXPECT_THROW(load.doUaEdit(e, 0, 0), std::out_of_range);
    EXPECT_TRUE(kept.empty());
}

// Order-cut worlds: receivers A (section 0) and B (section 1).
class OrderCutUnitEditTest : public UnitEditTest {
public:
    // Receiver keys are made after the base SetUp. cut() then makes A section 0 and B section 1
    // through rpLists.
    void SetUp() override {
        UnitEditTest::SetUp();
        a = RcvUnitKeys::make(u"UT-UE-A", false);
        b = RcvUnitKeys::make(u"UT-UE-B", false);
    }
    void cut(const std::vector<OrderRow>& rows) {
        sheet = OrderSheet();
        for (const OrderRow& r : rows) sheet.rows.push_back(r);
        sheet.refresh();
        // OrderCut is handed &sheet and load is handed &orderCut, so both are kept as fixture
        // members.
        orderCut = OrderCut(&sheet, {a, b}, 0, today() + 2);
        load.setOrderCut(&orderCut);
        load.rpLists = {{a}, {b}};
    }
    RcvMasterGuard guard;
    RcvUnitKey a = kNoRcvUnitKey, b = kNoRcvUnitKey;
    OrderSheet sheet;
    OrderCut orderCut;
};

TEST_F(OrderCutUnitEditTest, ASectionAndABindingAreBothAppliedTheSectionLast) {
    const int32_t top = ja(f.jeTop);
    const uint32_t id = putPair();
    cut({makeDatedTestOrderRow(0, top, pieces(top), a, today() + 2),
         makeDatedTestOrderRow(1, top, pieces(top), b, today() + 3)});
    load.uiState.select({id}, {p1(1)});
    UaEdit e = request(id, p1(1));
    e.rqe = a;       // binds row 0
    e.newSection = 1;  // then moves to B's row 1
    const EditOutcome out = load.doUaEdit(e, 0, 0);
    EXPECT_EQ(out.status, kEditApplied);
    const Ua& u = load.baMap.at(id).cUaAt(p1(1));
    // Binding to A took row 0 first, then the section move rebound the unit to B's row 1. Row 0's
    // balance returns to its full count and row 1 drops to 0. The single record carries the
    // section text.
    EXPECT_EQ(u.jo(), 1);
    EXPECT_EQ(u.iSection, 1);
    EXPECT_EQ(sheet.bal.at(0), pieces(top));
    EXPECT_EQ(sheet.bal.at(1), 0);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].textEn.rfind("Change section of", 0), 0u) << kept[0].textEn;
}

TEST_F(OrderCutUnitEditTest, ASectionWithoutAnOpenRowLeavesTheUnitStampedAndUnbound) {
    const int32_t base = ja(f.jeBase);
    const uint32_t id = putPair();
    const int32_t tiny = ja(f.jeTiny);
    // Neither row is for the top article, so section 1 finds no open row to bind.
    cut({makeDatedTestOrderRow(0, base, pieces(base), a, today() + 2),
         makeDatedTestOrderRow(1, tiny, pieces(tiny), b, today() + 2)});
    load.uiState.select({id}, {p1(1)});
    UaEdit e = request(id, p1(1));
    e.newSection = 1;
    EXPECT_EQ(load.doUaEdit(e, 0, 0).status, kEditApplied);
    const Ua& u = load.baMap.at(id).cUaAt(p1(1));
    EXPECT_TRUE(u.qUnbound());
    // The remembered key B is what still makes sectionOfUa give 1.
    EXPECT_EQ(u.mSectionRqe, b);
    EXPECT_EQ(u.iSection, 1);
    EXPECT_EQ(load.sectionOfUa(u), 1);
}

TEST_F(OrderCutUnitEditTest, ACountChangeStaysOnItsRowWhileTheRowHasRoom) {
    const int32_t asym = ja(f.jeTopSplitAsym);
    // A one-unit block of the low split unit, relabelled as the asymmetric article so that it fits
    // row 0.
    Ba ba = Ba::fromUa(Ua(static_cast<uint32_t>(f.jueTopSplitLow)),
                       DvFootprint(static_cast<uint32_t>(Ua(static_cast<uint32_t>(f.jueTopSplitLow)).ue().u.jd), 0,
                                   Xzy(0, 0, 0)));
    ba.layout.uas[0].ja = asym;
    const uint32_t id = baMapInsert(load.baMap, ba);
    const int32_t tiny = ja(f.jeTiny);
    cut({makeDatedTestOrderRow(0, asym, 2 * pieces(asym), b, today() + 2),
         makeDatedTestOrderRow(1, tiny, pieces(tiny), a, today() + 2)});
    Ua& u0 = load.baMap.at(id).uaAt(p1(0));
    const int32_t small = u0.ncp();
    u0.bindOrderRow(&sheet, 0);
    // With P pieces per unit and s for the small unit, row 0 asks for 2P, and binding leaves 2P −
    // s.
    ASSERT_EQ(sheet.bal.at(0), 2 * pieces(asym) - small);
    load.uiState.select({id}, {p1(0)});
    UaEdit e = request(id, p1(0));
    e.newNcp = pieces(asym);
    EXPECT_EQ(load.doUaEdit(e, 0, 0).status, kEditApplied);
    const Ua& u = load.baMap.at(id).cUaAt(p1(0));
    EXPECT_EQ(u.ncp(), pieces(asym));
    EXPECT_EQ(u.jo(), 0);
    // After the count changes to P, the unit stays on row 0 and the balance becomes 2P − P = P.
    EXPECT_EQ(sheet.bal.at(0), pieces(asym));
    EXPECT_TRUE(layout::checkBaMap(space(), load.baMap));
}

TEST_F(OrderCutUnitEditTest, ABindingToAReceiverWithoutRowsLeavesTheUnitUnboundAndStamped) {
    const int32_t top = ja(f.jeTop);
    const uint32_t id = putPair();
    cut({makeDatedTestOrderRow(0, top, pieces(top), a, today() + 2),
         makeDatedTestOrderRow(1, top, pieces(top), b, today() + 3)});
    // Receiver C is in neither rpLists nor the cut's receivers, so no row can take the unit.
    const RcvUnitKey c = RcvUnitKeys::make(u"UT-UE-C", false);
    load.uiState.select({id}, {p1(1)});
    UaEdit e = request(id, p1(1));
    e.rqe = c;
    const EditOutcome out = load.doUaEdit(e, 0, 0);
    EXPECT_EQ(out.status, kEditApplied);
    const Ua& u = load.baMap.at(id).cUaAt(p1(1));
    EXPECT_TRUE(u.qUnbound());
    EXPECT_EQ(u.mSectionRqe, c);
    // Both rows keep their full balances because no row was bound.
    EXPECT_EQ(sheet.bal.at(0), pieces(top));
    EXPECT_EQ(sheet.bal.at(1), pieces(top));
}

}  // namespace
