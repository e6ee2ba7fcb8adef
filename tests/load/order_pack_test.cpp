// Applying an order pack and restoring a reopened load's order context: the
// failure lines of the restore, saved RP lists that become sections, the
// receiver key a unit of a one-receiver section remembers, and a pack whose
// RP list has no quantities refused before anything changes.
#include "load/order_pack.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/date.h"
#include "load/rcv_master.h"
#include "masters/ctr_fixture.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "solver/stacks/ue_master.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

class LoadOrderPackTest : public MastersTest {
protected:
    LoadOrderPackTest() : today_(theToday), receivers_(theRcvMaster) {}
    void SetUp() override {
        MastersTest::SetUp();
        useAccount(u"h7");
        theRcvMaster = RcvMaster();
        theToday = ymdDayOf(2026, 12, 15);
        setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)});
        a = article(u"10000001", 2);
        b = article(u"10000002", 1);
        theUeMaster.cook();
        for (const char16_t* name : {u"R0", u"R1", u"R2"}) keys.push_back(RcvUnitKeys::make(name, false));
        const int32_t d = ymdDayOf(2026, 12, 15);
        build(sheet, {row(a, keys[0], 8, d), row(b, keys[1], 3, d), row(a, keys[1], 4, d)});
        sheet.ensureRcvKeys(keys);
        cut.sheet = &sheet;
        cut.routePoints.rps = {keys[0], keys[1]};
        cut.routePoints.sequences = {RpSequence{Rp{keys[0]}, Rp{keys[1]}}};
        load.ctr = Ctr(0, 26000000, 0);
        load.orderCut = &cut;
        load.orderPackIndex = 3;
        load.packShipDay = 9;
        load.rpLists = {{keys[2]}};
    }
    void TearDown() override { theRcvMaster = receivers_; }

    // A block of the units (no block type) at the nose.
    void addBlock(const std::vector<Ua>& units) {
        Ba ba;
        ba.layout.uas = units;
        ba.pos() = BlockPos::fromRect(Rect4(0, 0, 1000, 1000));
        load.baMap.emplace(ba.iib, ba);
    }
    Ua unitOf(int32_t ja, int32_t section) const {
        Ua ua(ja, gArtFullVariant(theArtMaster.at(ja)), -1, nullptr);
        ua.iSection = section;
        return ua;
    }
    void expectCleared() {
        EXPECT_EQ(load.orderCut, nullptr);
        EXPECT_EQ(load.orderPackIndex, -1);
        EXPECT_EQ(load.packShipDay, 0);
        EXPECT_TRUE(load.rpLists.empty());
        EXPECT_TRUE(load.sectionSets.empty());
    }

    ScopedRestore<std::optional<int32_t>> today_;
    RcvMaster receivers_;
    CtrMastersScope ctrs_;
    int32_t a = -1, b = -1;
    std::vector<RcvUnitKey> keys;
    OrderSheet sheet;
    OrderCut cut;
    CtrLoad load;
};

TEST_F(LoadOrderPackTest, RestoreFailuresWriteTheirLineAndClearTheContext) {
    struct Case {
        const char* what;
        std::optional<std::vector<Rp>> saved;
        int32_t lightSections;
        bool emptySheet;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"no saved list", std::vector<Rp>{}, 1, false,
         "restoreOrderContextByOrderCut failed: v2 saved RP list is empty"},
        {"two lists, three light sections", std::nullopt, 3, false,
         "restoreOrderContextByOrderCut failed: rpsToLoad=2, ctrLitSectionCount=3"},
        {"nothing to load", std::nullopt, 1, true,
         "restoreOrderContextByOrderCut failed: empty mrpmanulToLoad, ctrLitSectionCount=1"},
    };
    for (const Case& c : cases) {
        keys.clear();
        SetUp();
        if (c.emptySheet) {
            build(sheet, {row(a, RcvUnitKeys::make(u"R9", false), 8, ymdDayOf(2026, 12, 15))});
            sheet.ensureRcvKeys(keys);
        }
        load.ctrLit = CtrLit(c.lightSections);
        DebugLogCapture log;
        EXPECT_FALSE(restoreOrderContextByOrderCut(load, c.saved)) << c.what;
        EXPECT_EQ(log.messages(), std::vector<std::string>{c.line}) << c.what;
        expectCleared();
    }
}

TEST_F(LoadOrderPackTest, ALoadWithoutAValidCutIsTakenOutOfOrderCutMode) {
    cut.routePoints.rps.clear();
    DebugLogCapture log;
    EXPECT_FALSE(restoreOrderContextByOrderCut(load, std::nullopt));
    EXPECT_TRUE(log.messages().empty());
    expectCleared();
}

TEST_F(LoadOrderPackTest, SavedListsBecomeSectionsAndAOneReceiverSectionNamesItsKey) {
    addBlock({unitOf(a, 0), unitOf(b, 1)});
    const std::vector<Rp> saved = {Rp{keys[0]}, Rp{keys[1], keys[2]}, Rp{keys[2]}};
    ASSERT_TRUE(restoreOrderContextByOrderCut(load, saved));
    EXPECT_EQ(load.orderCut, &cut);
    EXPECT_EQ(load.orderPackIndex, -1);
    EXPECT_EQ(load.rpLists, saved);
    // Units: 8 pieces of a (4 units of 2) for R0, 4 of a (2 units) and 3 of b
    // for R1; R2 has nothing open but its list is still a section.
    using Sets = std::map<Rp, std::map<int32_t, int32_t>>;
    EXPECT_EQ(load.sectionSets, (Sets{{Rp{keys[0]}, {{a, 4}}}, {Rp{keys[1], keys[2]}, {{a, 2}, {b, 3}}}, {Rp{keys[2]}, {}}}));
    const std::vector<Ua*> units = load.allUas();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->mSectionRqe, keys[0]) << "the one receiver of section 0";
    EXPECT_EQ(units[1]->mSectionRqe, kNoRcvUnitKey) << "section 1 has two receivers";
    EXPECT_EQ(load.sectionOfUa(*units[0]), 0);
    EXPECT_EQ(load.ctr.weightCap, cut.routePoints.weightCap());
}

TEST_F(LoadOrderPackTest, ReapplyBalancesTakesTheLoadedPiecesOffTheirRows) {
    Ua u = unitOf(a, 0);
    u.bindOrderRow(&sheet, 0);
    Ua v = unitOf(b, 1);
    v.bindOrderRow(&sheet, 1);
    addBlock({u, v, unitOf(a, 0)});
    sheet.bal = {1, 1, 1};
    load.reapplyBalances();
    EXPECT_EQ(sheet.bal, (std::vector<int32_t>{8 - 2, 3 - 1, 4}));
    EXPECT_EQ(load.loadedJos(), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 1}}));
}

TEST_F(LoadOrderPackTest, APackWithoutQuantitiesForAnRpListChangesNothing) {
    OrderPack pack;
    pack.sheet = &sheet;
    pack.rpSeq = {Rp{keys[0]}, Rp{keys[1]}};
    pack.rpQty = {{Rp{keys[0]}, JnMap{{static_cast<uint32_t>(a), 2}}}};
    cut.packSet.packs = {pack};
    cut.packSet.qSorted = true;
    const CtrLit lit = load.ctrLit;
    try {
        load.loadOrderPack(0);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_EQ(load.orderPackIndex, 3);
    EXPECT_EQ(load.packShipDay, 9);
    EXPECT_EQ(load.rpLists, (std::vector<std::vector<RcvUnitKey>>{{keys[2]}}));
    EXPECT_EQ(load.ctrLit.sectionCount(), lit.sectionCount());
}

// A pack whose RP lists all have quantities: its index, day and lists become
// the load's, its unit counts become piece requests section by section, the
// cook realises them and the units are bound to the pack's rows.
TEST_F(LoadOrderPackTest, APackIsCookedIntoTheLoadAndItsUnitsBound) {
    OrderPack pack;
    pack.sheet = &sheet;
    pack.rpSeq = {Rp{keys[0]}, Rp{keys[1]}};
    pack.rpQty = {{Rp{keys[0]}, JnMap{{static_cast<uint32_t>(a), 2}}},
                  {Rp{keys[1]}, JnMap{{static_cast<uint32_t>(b), 3}}}};
    pack.orderList = {{0u, 4}, {1u, 3}};
    cut.packSet.packs = {pack};
    cut.packSet.qSorted = true;
    // The board offers both articles (the load was made before they were).
    load.setArticleScope({static_cast<uint32_t>(a), static_cast<uint32_t>(b)});
    ASSERT_TRUE(load.loadOrderPack(0));
    EXPECT_EQ(load.orderPackIndex, 0);
    EXPECT_EQ(load.rpLists, (std::vector<std::vector<RcvUnitKey>>{{keys[0]}, {keys[1]}}));
    ASSERT_EQ(load.ctrLit.sectionCount(), 2);
    EXPECT_EQ(load.ctrLit.sections[0].requests.at(static_cast<uint32_t>(a)), 4);  // 2 units of 2 pieces
    EXPECT_EQ(load.ctrLit.sections[1].requests.at(static_cast<uint32_t>(b)), 3);
    int32_t bound = 0, units = 0;
    for (const Ua* ua : load.allUas()) {
        ++units;
        if (!ua->qUnbound()) ++bound;
    }
    EXPECT_EQ(units, 5);
    EXPECT_EQ(bound, units);
}

// Units 1500 high that could carry 1000 kg on top, in a container 2698
// high: no second unit fits above one, so the cook leaves every unit on the
// floor and each block is as high as the units it holds.
TEST_F(LoadOrderPackTest, APackCookStacksNoUnitPastTheContainerHeight) {
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    struct Case {
        const char* what;
        JnMap first, second;  // units per RP list
        std::vector<std::pair<uint32_t, int32_t>> orderList;
        int32_t units;
    };
    const std::vector<Case> cases = {
        {"three units of one article", JnMap{{ua, 3}}, JnMap{{ub, 1}}, {{0u, 6}, {1u, 1}}, 4},
        {"two articles in one section", JnMap{{ua, 4}}, JnMap{{ub, 3}, {ua, 2}}, {{0u, 8}, {1u, 3}, {2u, 4}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderPack pack;
        pack.sheet = &sheet;
        pack.rpSeq = {Rp{keys[0]}, Rp{keys[1]}};
        pack.rpQty = {{Rp{keys[0]}, c.first}, {Rp{keys[1]}, c.second}};
        pack.orderList = c.orderList;
        cut.packSet.packs = {pack};
        cut.packSet.qSorted = true;
        load.baMap.clear();
        load.setArticleScope({ua, ub});
        ASSERT_TRUE(load.loadOrderPack(0));
        EXPECT_EQ(static_cast<int32_t>(load.allUas().size()), c.units);
        EXPECT_TRUE(layout::checkBaMap(load.ctrSpec().innerBox, load.baMap));
        for (const auto& [id, ba] : load.baMap) {
            EXPECT_LE(ba.box().y1, 2698) << "block " << id;
            EXPECT_EQ(ba.box().dy(), 1500) << "block " << id << " holds " << ba.layout.uas.size() << " units";
        }
    }
}

}  // namespace
