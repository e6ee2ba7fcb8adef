// Applying order packs, light inputs and master data changes to a computed
// shipment, on the shipped quav master data with small order workbooks
// written in the scratch folder. Every load goes through the layout
// checker's Ba view.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/inventory_ledger.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "shipment/shipment.h"
#include "solver/k7dpp/k7_latch.h"
#include "support/boot_scope.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace {

class ShipmentApply : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(7));
        theSettings.dpp.qLkNSecondAttempt.value = false;
        theSettings.dpp.kSteps.value = 2;
        setK7Override(0, 0);
        orderPath = writeOrder("small.xlsx");
    }
    void TearDown() override {
        setK7Override(0, 0);
        theShipmentFaultCountdown = 0;
    }

    // Three pallets each of two articles for one store.
    WStr writeOrder(const std::string& name) {
        const WStr path = utf8ToWStr((std::filesystem::current_path() / name).string());
        EXPECT_TRUE(Exl::createNew(path, u"orders"));
        Exl book(ExlRef(path, 0));
        const std::vector<WStr> header = {u"Order", u"Order_Seq", u"Art_No", u"Rcv",      u"ERcv",
                                          u"PM_Code", u"Bkd_Qty", u"Price",  u"Rcv_Date", u"Orig_Date"};
        for (size_t c = 0; c < header.size(); ++c) book.setText(0, static_cast<int32_t>(c), header[c]);
        const int arts[2] = {70412244, 70412268};
        const int pieces[2] = {30, 36};
        for (int32_t r = 1; r <= 2; ++r) {
            book.setNumber(r, 0, 4500120101);
            book.setNumber(r, 1, r);
            book.setNumber(r, 2, arts[r - 1]);
            book.setText(r, 3, u"236-STO");
            book.setNumber(r, 4, 0);
            book.setNumber(r, 5, 1);
            book.setNumber(r, 6, pieces[r - 1]);
            book.setNumber(r, 7, 100);
            book.setText(r, 8, u"2026-02-20");
            book.setText(r, 9, u"2026-03-09");
        }
        EXPECT_TRUE(book.save());
        return path;
    }

    static Cuboid spaceOf(const Ctr& c) {
        const CtrSpec& spec = c.spec();
        return Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly);
    }
    static int32_t jaOf(int artNo) {
        for (const Art& a : theArtMaster.arts)
            if (a.nArtNo == artNo) return a.ja;
        return -1;
    }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    WStr orderPath;
};

// An index that names no pack realises the empty pack, as -1 does, and
// nothing reads past the pack set.
TEST_F(ShipmentApply, AnIndexThatNamesNoPackRealisesTheEmptyPack) {
    Shipment s;
    s.compute(orderPath);
    ASSERT_TRUE(s.load.qOrderCut());
    const int32_t packs = static_cast<int32_t>(s.load.orderCut->packSet.size());
    ASSERT_GE(packs, 1);
    for (const int32_t index : {-1, packs, packs + 7}) {
        DebugLogCapture log;
        s.UseOrderPackIndex(index);
        EXPECT_EQ(s.load.orderPackIndex, -1) << index;
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << index;
        const std::string i = std::to_string(index);
        const std::vector<std::string> lines = log.messages();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines[0].find("detail={index=" + i + ", beforeBaCount="), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(", selectedPack={invalid}}, snapshot={"), std::string::npos) << lines[0];
        EXPECT_TRUE(hasLine(lines, "OrderPackTelemetry selected: index=" + i + ", pack={invalid}")) << index;
        EXPECT_TRUE(hasLine(lines, "OrderPackTelemetry realized: index=" + i + ", vfrPms=")) << index;
        EXPECT_TRUE(hasLine(lines, "ComputeTelemetry end: name=Shipment::UseOrderPackIndex, status=ok")) << index;
    }
    // The best pack again: a real load.
    s.UseOrderPackIndex(packs - 1);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_FALSE(s.load.baMap.empty());
    EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap));
}

TEST_F(ShipmentApply, RemainingPalletsAreTriedOnlyForTheUnitLoadFamilyOnItsOwnOrder) {
    struct Case {
        const char* name;
        bool unitLoad;
        bool planSheet;
        bool tried;
    };
    const std::vector<Case> cases = {
        {"unit-load family, the order's own sheet", true, false, true},
        {"another family", false, false, false},
        {"the multi-day plan's sheet", true, true, false},
    };
    for (const Case& c : cases) {
        Shipment s;
        s.compute(orderPath);
        ASSERT_TRUE(s.load.qOrderCut()) << c.name;
        ScopedRestore<OrderSheet> plan(thePlanOrderSheet);
        OrderCut* cut = s.load.orderCut;
        if (c.planSheet) {
            thePlanOrderSheet = *cut->sheet;
            cut->sheet = &thePlanOrderSheet;
        }
        theAccountProfile.isUnitLoad = c.unitLoad;
        DebugLogCapture log;
        s.UseOrderPackIndex(cut->packIndex(1));
        theAccountProfile.isUnitLoad = true;
        EXPECT_TRUE(s.qHasCtrLoad) << c.name;
        EXPECT_EQ(hasLine(log.messages(), "Shipment::fillRemainingOrderPallets done: addedPallets="), c.tried) << c.name;
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << c.name;
        s.load.setOrderCut(nullptr);
    }
}

TEST_F(ShipmentApply, PostAltReportsWhetherTheLoadHoldsAnything) {
    Shipment empty;
    EXPECT_FALSE(empty.postAlt());
    EXPECT_FALSE(empty.qHasCtrLoad);

    Shipment s;
    s.compute(orderPath);
    ASSERT_FALSE(s.load.baMap.empty());
    s.qHasCtrLoad = false;
    EXPECT_TRUE(s.postAlt());
    EXPECT_TRUE(s.qHasCtrLoad);
}

TEST_F(ShipmentApply, PostAltUnderTheMultiDayPlanPostsThePagesMovement) {
    ScopedRestore<InventoryLedger> ledger(theInventoryLedger);
    ScopedRestore<WMS> wms(theWMS);
    ScopedRestore<OWR> owr(theOWR);
    ScopedRestore<OrderSheet> plan(thePlanOrderSheet);
    Shipment s;
    s.compute(orderPath);
    s.pageId = makePageId(20600, 1, 2);
    s.setName(u"day shipment");
    theAccountProfile.qInventoryConstraint = true;
    EXPECT_TRUE(s.postAlt());
    const InventoryMovement& m = theInventoryLedger.at(s.pageId);
    EXPECT_EQ(m.name, u"day shipment");
    EXPECT_EQ(m.artQty, ncpByJa(s.load));
    int64_t pieces = 0;
    for (const auto& [ja, n] : m.artQty) pieces += n;
    EXPECT_EQ(pieces, 66) << "3 pallets of 10 and 3 of 12 pieces";
}

// The computed order holds 3 pallets of 70412244 (10 pieces each) and 3 of
// 70412268 (12 pieces each). A container that differs only by a weight
// override one tonne above the limit is another container: the memory goes,
// the layout goes with it and the inputs are laid anew in the new container.
// There the inputs are those of the order's pack, 2 and 3 pallets, which the
// container's start check accepts on an empty floor.
TEST_F(ShipmentApply, TheAnbMemoryIsEmptiedOnlyByAResetOrAChangedContainer) {
    const int32_t jaTen = jaOf(70412244);
    const int32_t jaTwelve = jaOf(70412268);
    ASSERT_GE(jaTen, 0);
    ASSERT_GE(jaTwelve, 0);
    struct Case {
        const char* name;
        bool otherCtr;
        bool reset;
        bool memoryKept;
        bool historyKept;
        int32_t tenPallets;  // the pallets of each article the inputs ask for and the load holds
        int32_t twelvePallets;
    };
    const std::vector<Case> cases = {
        {"the same container", false, false, true, true, 3, 3},
        {"the same container, reset", false, true, false, false, 3, 3},
        {"another container", true, false, false, true, 2, 3},
    };
    for (const Case& c : cases) {
        Shipment s;
        s.compute(orderPath);
        const AnbSolution marker{s.load.ctr, {JnMap{{12345u, 1}}}, CtrLoadSnapshot(s.load)};
        s.anbSolutions.insert(s.anbSolutions.begin(), marker);
        s.anbHistory = {CtrLit(), CtrLit()};
        s.anbHistoryPos = 2;
        std::optional<Ctr> ctr = s.load.ctr;
        const int32_t limit = ctr->effectiveWeightLimit() + 1000000;
        if (c.otherCtr) ctr->setWeightOverride(limit);
        CtrLit inputs = s.load.ctrLit;
        ASSERT_EQ(inputs.sections.size(), 1u) << c.name;
        const JnMap want{{static_cast<uint32_t>(jaTen), 10 * c.tenPallets},
                         {static_cast<uint32_t>(jaTwelve), 12 * c.twelvePallets}};
        inputs.sections[0].setRequests(want);
        s.ApplyFk4Inputs(ctr, inputs, c.reset, false, false);
        const bool kept = !s.anbSolutions.empty() && s.anbSolutions.front().requests == marker.requests;
        EXPECT_EQ(kept, c.memoryKept) << c.name;
        EXPECT_EQ(s.anbHistory.size() == 2, c.historyKept) << c.name;
        // The load: the inputs' pallets, in the given container.
        EXPECT_TRUE(s.qHasCtrLoad) << c.name;
        EXPECT_EQ(ncpByJa(s.load), want) << c.name;
        EXPECT_EQ(s.load.ctr.effectiveWeightLimit(), c.otherCtr ? limit : limit - 1000000) << c.name;
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << c.name;
    }
}

TEST_F(ShipmentApply, ApplyFk4InputsClearsTheK7OverrideOnEveryWayOut) {
    theSettings.dpp.qLkNSecondAttempt.value = true;
    struct Case {
        const char* name;
        bool fits;       // the inputs fit the container
        int32_t faultAt;  // 1: the deep K7 cook throws
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"a cook that succeeds", true, 0, true},
        {"both attempts fail", false, 0, false},
        {"the deep cook throws", false, 1, false},
    };
    for (const Case& c : cases) {
        Shipment s;
        s.compute(orderPath);
        CtrLit inputs = s.load.ctrLit;
        if (!c.fits) {
            // 200 pallets of one article: far more than a container holds.
            const int32_t ja = jaOf(70412244);
            ASSERT_GE(ja, 0);
            inputs.sections.resize(1);
            inputs.sections[0].setRequests(JnMap{{static_cast<uint32_t>(ja), 2000}});
        }
        theShipmentFaultCountdown = c.faultAt;
        bool thrown = false;
        try {
            s.ApplyFk4Inputs(std::nullopt, inputs, false, false, true);
        } catch (const std::runtime_error& e) {
            thrown = true;
            EXPECT_STREQ(e.what(), kShipmentFaultText) << c.name;
        }
        theShipmentFaultCountdown = 0;
        EXPECT_EQ(thrown, c.faultAt != 0) << c.name;
        EXPECT_EQ(theK7Override.mode, 0) << c.name;
        EXPECT_EQ(theK7Override.beam, 0) << c.name;
        EXPECT_EQ(k7LatchedMode(), 2) << c.name;
        if (!thrown) { EXPECT_EQ(s.qHasCtrLoad, c.loaded) << c.name; }
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << c.name;
    }
}

// The deep attempt's latches empty the K7 tables twice; the container's seed
// handle must name a seed of the tables in force afterwards, or every later
// cook of the load starts from a dead floor.
TEST_F(ShipmentApply, ARecookAfterAFailedDeepAttemptStillPlansInputsThatFit) {
    theSettings.dpp.qLkNSecondAttempt.value = true;
    Shipment s;
    s.compute(orderPath);
    ASSERT_TRUE(s.qHasCtrLoad);
    const CtrLit fits = s.load.ctrLit;
    const JnMap want = ncpByJa(s.load);
    CtrLit tooMany = fits;
    // 200 pallets of one article: far more than a container holds.
    const int32_t ja = jaOf(70412244);
    ASSERT_GE(ja, 0);
    tooMany.sections.resize(1);
    tooMany.sections[0].setRequests(JnMap{{static_cast<uint32_t>(ja), 2000}});
    const int32_t resets = k7ResetCount();
    s.ApplyFk4Inputs(std::nullopt, tooMany, false, false, true);
    ASSERT_FALSE(s.qHasCtrLoad);
    ASSERT_EQ(k7ResetCount(), resets + 2) << "the deep attempt ran";
    // With the memory emptied only the cook itself can plan the inputs.
    s.ApplyFk4Inputs(std::nullopt, fits, true, false, false);
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(ncpByJa(s.load), want);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap));
}

// Each latch of the deep attempt empties the K7 tables. Here another
// shipment, in another container type, is cooked right after the deep
// attempt ends, so that its container's seed is the first one the emptied
// tables hold: a fresh interning of the first load's seed would come second.
// The first load's container must name its own seed all the same, or its
// next cook starts from a floor that names nothing. That cook plans one
// pallet less than the order (the memory emptied and the load's layout
// another), so that only a real search can plan it.
TEST_F(ShipmentApply, AfterTheDeepAttemptTheContainerNamesItsSeedWhenAnotherTypeIsCookedFirst) {
    theSettings.dpp.qLkNSecondAttempt.value = true;
    struct Case {
        const char* name;
        int32_t faultAt;  // 1: the deep cook throws
    };
    const std::vector<Case> cases = {
        {"both attempts fail", 0},
        {"the deep cook throws", 1},
    };
    const int32_t jaTen = jaOf(70412244);
    const int32_t jaTwelve = jaOf(70412268);
    ASSERT_GE(jaTen, 0);
    ASSERT_GE(jaTwelve, 0);
    ASSERT_GE(theCtrSpecMaster.specs.size(), 2u);
    // 2 pallets of 10 pieces and 3 of 12: the order's 3 and 3, one pallet less.
    const JnMap fewer{{static_cast<uint32_t>(jaTen), 20}, {static_cast<uint32_t>(jaTwelve), 36}};
    for (const Case& c : cases) {
        Shipment s;
        s.compute(orderPath);
        ASSERT_TRUE(s.qHasCtrLoad) << c.name;
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << c.name;
        ASSERT_EQ(s.load.ctrLit.sections.size(), 1u) << c.name;
        CtrLit tooMany = s.load.ctrLit;
        // 200 pallets of one article: far more than a container holds.
        tooMany.sections[0].setRequests(JnMap{{static_cast<uint32_t>(jaTen), 2000}});
        CtrLit lessOne = s.load.ctrLit;
        lessOne.sections[0].setRequests(fewer);
        const int32_t resets = k7ResetCount();
        theShipmentFaultCountdown = c.faultAt;
        try {
            s.ApplyFk4Inputs(std::nullopt, tooMany, false, false, true);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), kShipmentFaultText) << c.name;
        }
        theShipmentFaultCountdown = 0;
        ASSERT_FALSE(s.qHasCtrLoad) << c.name;
        ASSERT_EQ(k7ResetCount(), resets + 2) << c.name << ": the deep attempt latched and latched back";
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << c.name;

        // The other shipment: the same inputs in the next container type.
        Ctr other = s.load.ctr;
        other.setSpec((s.load.ctr.jCtrSpec + 1) % static_cast<int32_t>(theCtrSpecMaster.specs.size()));
        Shipment t;
        t.ApplyFk4Inputs(other, lessOne, true, false, false);
        EXPECT_TRUE(t.qHasCtrLoad) << c.name;
        EXPECT_EQ(ncpByJa(t.load), fewer) << c.name;
        EXPECT_TRUE(layout::checkBaMap(spaceOf(t.load.ctr), t.load.baMap)) << c.name;

        s.ApplyFk4Inputs(std::nullopt, lessOne, true, false, false);
        EXPECT_TRUE(s.qHasCtrLoad) << c.name;
        EXPECT_EQ(ncpByJa(s.load), fewer) << c.name;
        EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap)) << c.name;
    }
}

TEST_F(ShipmentApply, ReapplyingMasterDataReportsRequestsBeyondTheStopsAndDropsThem) {
    Shipment s;
    s.compute(orderPath);
    ASSERT_TRUE(s.load.qOrderCut());
    ASSERT_EQ(s.load.rpLists.size(), 1u);
    const uint32_t a = static_cast<uint32_t>(jaOf(70412244));
    const uint32_t b = static_cast<uint32_t>(jaOf(70412268));
    CtrLit lit = s.load.ctrLit;
    lit.sections.resize(3);
    lit.sections[1].setRequests(JnMap{{a, 10}});
    lit.sections[2].setRequests(JnMap{{a, 20}, {b, 12}});
    s.load.ctrLit = lit;
    s.reapplyMasterdata();
    std::vector<StopWarning> warnings = s.load.stopWarnings;
    std::sort(warnings.begin(), warnings.end(), [](const StopWarning& x, const StopWarning& y) { return x.ja < y.ja; });
    const std::vector<StopWarning> expected = {{1, static_cast<int32_t>(std::min(a, b)), a < b ? 30 : 12},
                                               {1, static_cast<int32_t>(std::max(a, b)), a < b ? 12 : 30}};
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(s.load.ctrLit.sectionCount(), 1);
    EXPECT_TRUE(s.load.qOrderCut()) << "the order context is back";
    EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load.ctr), s.load.baMap));
}

}  // namespace
