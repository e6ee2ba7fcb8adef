// The multi-day plan's day report and dump on the shipped quav master data:
// two stores with orders on three origin days, today pinned to Monday 2 March
// 2026, stock without limit. The console records are compared whole; the
// figures of each planned container are read from the plan page it was
// registered on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "orders/inventory_ledger.h"
#include "orders/order_cut.h"
#include "orders/plan/plan.h"
#include "orders/stock_view.h"
#include "platform/console_log.h"
#include "selftest/shipment_pages_guard.h"
#include "shipfiles/otd_texts.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/stacks/ue_master.h"
#include "support/boot_scope.h"
#include "support/layout_checker.h"
#include "workbook/exl.h"
#include "support/source_dir.h"

namespace {

constexpr int32_t kMonday = 20514;  // 2026-03-02

class PlanDayReportTest : public BootScopeTest {
protected:
    PlanDayReportTest()
        : today_(theToday),
          counter_(theShipmentNameCounter),
          ledger_(theInventoryLedger),
          wms_(theWMS),
          owr_(theOWR),
          planSheet_(thePlanOrderSheet) {}

    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(initSolver(7));
        theToday = kMonday;
        theSettings.dpp.qLkNSecondAttempt.value = false;
        setK7Override(0, 0);
        theAccountProfile.qInventoryConstraint = false;
        theAccountProfile.outputDir = utf8ToWStr((std::filesystem::current_path() / "out").string() + "/");
        std::filesystem::create_directories(std::filesystem::current_path() / "out");
        // A 7.6 m3 target: both stores are worth a container.
        theSettings.shipmentReq.netVolRate.value = 0.1f;
        theShipmentPlan.clear();
        theInventoryLedger = InventoryLedger();
        theWMS = WMS();
        theWMS.setSource(ExlRef());
        const WStr order = writeOrder();
        thePlanOrderSheet = OrderSheet();
        thePlanOrderSheet.read(ExlRef(order, 0), 0, false, nullptr);
        ASSERT_EQ(thePlanOrderSheet.rcvIndexes.size(), 2u);
    }
    void TearDown() override { setK7Override(0, 0); }

    static int32_t jaOf(int artNo) {
        for (const Art& a : theArtMaster.arts)
            if (a.nArtNo == artNo) return a.ja;
        return -1;
    }

    struct Line {
        const char16_t* rcv;
        int artNo;
        int pallets;
        const char16_t* orig;
    };
    // An order workbook of whole pallets in the working folder.
    static WStr writeOrder(const std::string& name, const std::vector<Line>& lines) {
        const WStr path = utf8ToWStr((std::filesystem::current_path() / name).string());
        EXPECT_TRUE(Exl::createNew(path, u"orders"));
        Exl book(ExlRef(path, 0));
        const std::vector<WStr> header = {u"Order", u"Order_Seq", u"Art_No", u"Rcv",      u"ERcv",
                                          u"PM_Code", u"Bkd_Qty", u"Price",  u"Rcv_Date", u"Orig_Date"};
        for (size_t c = 0; c < header.size(); ++c) book.setText(0, static_cast<int32_t>(c), header[c]);
        int32_t r = 1;
        for (const Line& line : lines) {
            const int32_t ja = jaOf(line.artNo);
            EXPECT_GE(ja, 0) << line.artNo;
            book.setNumber(r, 0, 4500120500 + r);
            book.setNumber(r, 1, 1);
            book.setNumber(r, 2, line.artNo);
            book.setText(r, 3, line.rcv);
            book.setNumber(r, 4, 0);
            book.setNumber(r, 5, 2);  // PM_Code 2: the store's plain key
            book.setNumber(r, 6, line.pallets * gArtNcp(theArtMaster.at(ja)));
            book.setNumber(r, 7, 100);
            book.setText(r, 8, u"2026-02-20");
            book.setText(r, 9, line.orig);
            ++r;
        }
        EXPECT_TRUE(book.save());
        return path;
    }
    // 236-STO: about 29 m3 over three days; 610-STO about 16 m3.
    static WStr writeOrder() {
        return writeOrder("plan.xlsx", {
                                           {u"236-STO", 70378683, 3, u"2026-03-04"},
                                           {u"236-STO", 70412213, 3, u"2026-03-04"},
                                           {u"236-STO", 70412305, 2, u"2026-03-05"},
                                           {u"236-STO", 70412329, 1, u"2026-03-06"},
                                           {u"610-STO", 70412220, 3, u"2026-03-04"},
                                           {u"610-STO", 70412237, 3, u"2026-03-05"},
                                           {u"610-STO", 70412268, 2, u"2026-03-06"},
                                       });
    }

    // The plan's own console records: what the run writes, less the
    // progress lines of the order cut's cook ("  OrderPack #n found at ...")
    // and of the K7 cache reset (" k7_m_reset " and its cache lines).
    template <class F>
    static std::string consoleOf(F run) {
        theConsoleLog.flush();
        testing::internal::CaptureStdout();
        run();
        theConsoleLog.flush();
        const std::string all = testing::internal::GetCapturedStdout();
        static const std::regex progress(
            "\n  OrderPack #[0-9]+ found at [0-9.]+ sec| k7_m_reset |\n  \\[Cache(Snap|Dist|Pct)[^\n]*");
        return std::regex_replace(all, progress, "");
    }
    // The kind-2 pages' shipments in the order they were registered.
    static std::vector<const Shipment*> plannedInOrder() {
        std::vector<const Shipment*> out;
        for (const auto& [day, pages] : pagesOfKind(2))
            for (const auto& [id, s] : pages) out.push_back(&s);
        std::stable_sort(out.begin(), out.end(),
                         [](const Shipment* a, const Shipment* b) { return a->planIndex < b->planIndex; });
        return out;
    }
    static std::string utf8(const WStr& w) { return wstrToUtf8(w); }
    static std::string dayText(int32_t d) { return utf8(dayTextDMY(d, u"/")); }

private:
    ScopedRestore<std::optional<int32_t>> today_;
    ScopedRestore<uint32_t> counter_;
    ScopedRestore<InventoryLedger> ledger_;
    ScopedRestore<WMS> wms_;
    ScopedRestore<OWR> owr_;
    ScopedRestore<OrderSheet> planSheet_;
    ShipmentPagesGuard pages_;
};

// The days 4, 5 and 6 March; 3 March is skipped. The larger store comes
// first; the count rises before it is printed.
TEST_F(PlanDayReportTest, TheDayReportRecordsEveryPlannedContainerByDay) {
    theWMS.days = {kMonday + 1, kMonday + 2, kMonday + 3, kMonday + 4};
    const std::string out = consoleOf([] { planDayReport(); });

    const std::vector<const Shipment*> planned = plannedInOrder();
    ASSERT_GE(planned.size(), 2u) << out;
    EXPECT_EQ(theRcvMaster.name(planned[0]->firstRcvIndex()), u"236-STO");
    std::string expected;
    size_t next = 0;
    for (const int32_t b : {kMonday + 2, kMonday + 3, kMonday + 4}) {
        expected += "\n\n dayWcap:" + dayText(b);
        for (; next < planned.size() && planned[next]->planDay == b; ++next) {
            const Shipment& s = *planned[next];
            EXPECT_EQ(s.planIndex, static_cast<int32_t>(next));
            std::ostringstream otd;
            otd << static_cast<double>(otdOnShipDay(s));
            expected += "\n\n rcv: " + utf8(theRcvMaster.name(s.firstRcvIndex()));
            expected += "\n netVolume:" + std::to_string(loadedVolume(s.load, 1)) + " otd:" + otd.str() +
                        " dayDisp:" + dayText(s.dayShipment) + " dayOrigRange:" + utf8(orderDateRangeText(s));
            expected += " count:" + std::to_string(next + 1);
        }
    }
    EXPECT_EQ(next, planned.size());
    EXPECT_EQ(out, expected);
    EXPECT_EQ(out.rfind("\n\n dayWcap:", 0), 0u);
    EXPECT_EQ(out.substr(0, 24), "\n\n dayWcap:4/Mar/26\n\n rc");
    // Every container is a checked layout holding order rows of one store.
    for (const Shipment* s : planned) {
        EXPECT_TRUE(s->qHasCtrLoad);
        EXPECT_FALSE(s->load.baMap.empty());
        const CtrSpec& spec = s->load.ctr.spec();
        EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly), s->load.baMap));
        EXPECT_FALSE(s->load.loadedJos().empty());
    }
}

// The planned shipment ships on the pack's best day, which for a Swedish
// store is no earlier than four working days after today (Friday 6 March);
// the requested day stays in planDay.
TEST_F(PlanDayReportTest, APlannedShipmentKeepsTheRequestedDayApartFromItsShippingDay) {
    const uint32_t store = static_cast<uint32_t>(theRcvMaster.indexOf(u"610-STO"));
    const size_t cuts = theOrderCutMaster.size();
    const Shipment s = zPlanShipment(thePlanOrderSheet, static_cast<int32_t>(store), kMonday + 2, 1, 2);
    EXPECT_EQ(theOrderCutMaster.size(), cuts + 1);
    ASSERT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(s.planDay, kMonday + 2);
    EXPECT_GE(s.dayShipment, kMonday + 4);
    EXPECT_EQ(s.pageFlags[0][2], 1);
    ASSERT_NE(s.load.orderCut, nullptr);
    EXPECT_EQ(s.load.orderCut->shipDay, kMonday + 4);
    EXPECT_EQ(s.load.orderCut->balMode, 1);
    EXPECT_EQ(s.routePoints.rps, s.load.orderCut->routePoints.rps);
    EXPECT_EQ(s.routePoints.mode, 1);
}

// A receiver with no row on the sheet has a cut without keys: the cook finds
// no pack and the planned shipment holds no load (before, the route points
// without a key were asked for their first key and the call threw).
TEST_F(PlanDayReportTest, AReceiverWithoutRowsGetsAShipmentWithoutALoad) {
    int32_t idle = -1;
    for (int32_t r = 0; r < theRcvMaster.size() && idle == -1; ++r) {
        const bool hasRows = std::any_of(thePlanOrderSheet.rcvKeys.begin(), thePlanOrderSheet.rcvKeys.end(),
                                         [&](uint32_t k) { return RcvUnitKeys::rcvIndex(k) == static_cast<uint32_t>(r); });
        if (!hasRows) idle = r;
    }
    ASSERT_NE(idle, -1) << "the master data should hold a receiver without order rows";
    const size_t cuts = theOrderCutMaster.size();
    const Shipment s = zPlanShipment(thePlanOrderSheet, idle, kMonday + 2, 0, 1);
    EXPECT_EQ(theOrderCutMaster.size(), cuts + 1);
    EXPECT_FALSE(s.qHasCtrLoad);
    EXPECT_EQ(s.load.orderCut, nullptr);
    EXPECT_TRUE(s.load.baMap.empty());
    EXPECT_EQ(s.planDay, Shipment().planDay);
}

// The dump plans receiver by receiver on the open balances: a receiver line
// with the balance before each container, then a container line whose count
// is the one before it while the plan count already includes it; shipment
// names take the first three characters of the store.
TEST_F(PlanDayReportTest, TheDumpRecordsReceiversAndContainersAndTheMemoSize) {
    // 236-STO as in the day report and a store of a two-character name.
    const WStr order = writeOrder("dump.xlsx", {
                                                   {u"236-STO", 70378683, 3, u"2026-03-04"},
                                                   {u"236-STO", 70412213, 3, u"2026-03-04"},
                                                   {u"236-STO", 70412305, 2, u"2026-03-05"},
                                                   {u"AB", 70412220, 3, u"2026-03-04"},
                                                   {u"AB", 70412237, 3, u"2026-03-05"},
                                                   {u"AB", 70412268, 2, u"2026-03-06"},
                                               });
    thePlanOrderSheet = OrderSheet();
    thePlanOrderSheet.read(ExlRef(order, 0), 0, false, nullptr);
    ASSERT_EQ(thePlanOrderSheet.rcvIndexes.size(), 2u);
    OrderSheet before = thePlanOrderSheet;
    const std::string out = consoleOf([] { planDump(2); });
    const std::vector<const Shipment*> planned = plannedInOrder();
    ASSERT_GE(planned.size(), 2u) << out;

    // Replays the balances: each receiver line shows the open balance of the
    // store before its next attempt; a store stops below the target, after
    // a container that did not lower it, or after an attempt without blocks
    // (a receiver line and nothing more).
    const int64_t target = theSettings.shipmentReq.targetNetVolume();
    std::string expected;
    size_t i = 0;
    for (const uint32_t r : before.rcvIndexes) {
        const int32_t c = static_cast<int32_t>(r);
        int64_t last = -1;
        for (int32_t j = 0;; ++j) {
            const VolWt w = before.wholeUnitVolWt(before.rcvKeysByRcv.at(r), 0);
            if (w.volume < target || (last != -1 && w.volume >= last)) break;
            last = w.volume;
            expected += "\n" + utf8(theRcvMaster.name(c)) + " " + utf8(m3Text(w.volume, 1)) + " " +
                        utf8(tonText(w.weight)) + "\n";
            if (i == planned.size() || planned[i]->firstRcvIndex() != c) break;
            const Shipment& s = *planned[i];
            expected += "\n shipment:" + utf8(s.rcvListText()) + " count:" + std::to_string(i) +
                        " theShipmentPlan.count():" + std::to_string(i + 1) + "\n";
            EXPECT_EQ(s.name(), theRcvMaster.name(c).substr(0, 3) + u"-" + intText(j + 1, false, 1));
            EXPECT_EQ(s.planIndex, static_cast<int32_t>(i));
            for (const auto& [row, pieces] : s.load.loadedJos()) before.bal[static_cast<size_t>(row)] -= pieces;
            ++i;
        }
    }
    EXPECT_EQ(i, planned.size());
    EXPECT_TRUE(std::any_of(planned.begin(), planned.end(), [](const Shipment* s) { return s->name() == u"AB-1"; }));
    expected += "\n theBMemo.size: " + std::to_string(theBMemo.size()) + "\n";
    EXPECT_EQ(out, expected);
}

// Unit-key containers against a 76 m3 target counted in whole cubic metres
// and a weight target of 1% of the cap (any full pallet load reaches it):
// 603-STO stays below 76 whole m3 and gets nothing; 638-STO reaches them
// and gets one container of its own rows, after which its rest is below.
TEST_F(PlanDayReportTest, UnitKeysGetContainersWhileTheirWholeCubicMetresReachTheTarget) {
    theSettings.shipmentReq.netVolRate.value = 1.0f;
    theSettings.shipmentReq.groWtRate.value = 0.01f;
    const int32_t ja = jaOf(70412336);
    ASSERT_GE(ja, 0);
    const int64_t pallet = int64_t{gArtE(theArtMaster.at(ja)).volNet};
    ASSERT_GT(pallet, 0);
    const int64_t m3 = 1000000000;
    const int32_t below = static_cast<int32_t>((76 * m3 - 1) / pallet);  // the most pallets under 76 m3
    const WStr order = writeOrder("units.xlsx", {{u"603-STO", 70412336, below, u"2026-03-04"},
                                                 {u"638-STO", 70412336, below + 1, u"2026-03-05"}});
    thePlanOrderSheet = OrderSheet();
    thePlanOrderSheet.read(ExlRef(order, 0), 0, false, nullptr);
    const RcvUnitKey small = static_cast<RcvUnitKey>(theRcvMaster.indexOf(u"603-STO")) * 2;
    const RcvUnitKey big = static_cast<RcvUnitKey>(theRcvMaster.indexOf(u"638-STO")) * 2;
    ASSERT_EQ(thePlanOrderSheet.rcvKeys, (std::vector<RcvUnitKey>{small, big}));
    ASSERT_LT(thePlanOrderSheet.wholeUnitVolume({small}, 0) / m3, 76);
    ASSERT_GE(thePlanOrderSheet.wholeUnitVolume({big}, 0) / m3, 76);
    const std::vector<int32_t> balBefore = thePlanOrderSheet.bal;

    planUnitShipments();

    const std::vector<const Shipment*> planned = plannedInOrder();
    ASSERT_EQ(planned.size(), 1u);
    const Shipment& s = *planned[0];
    EXPECT_TRUE(s.qHasCtrLoad);
    EXPECT_EQ(s.routePoints.rps, (std::vector<RcvUnitKey>{big}));
    EXPECT_EQ(s.routePoints.mode, 0);
    EXPECT_EQ(s.load.ctr.jCtrSpec, 0);
    const CtrSpec& spec = s.load.ctr.spec();
    EXPECT_TRUE(layout::checkBaMap(Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly), s.load.baMap));
    // Every unit is bound to 638-STO's row, whose balance fell by as much.
    int32_t loaded = 0;
    for (const auto& [row, pieces] : s.load.loadedJos()) {
        EXPECT_EQ(thePlanOrderSheet.row(static_cast<uint32_t>(row)).rcvKey, big);
        EXPECT_EQ(thePlanOrderSheet.bal[static_cast<size_t>(row)], balBefore[static_cast<size_t>(row)] - pieces);
        loaded += pieces;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(loaded, ncpByJa(s.load).at(static_cast<uint32_t>(ja)));
    EXPECT_LT(thePlanOrderSheet.wholeUnitVolume({big}, 0) / m3, 76);

    // A unit key the sheet does not have is refused.
    try {
        planUnitShipment(static_cast<RcvUnitKey>(theRcvMaster.indexOf(u"689-STO")) * 2);
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "invalid map<K, T> key");
    }
}

// The run takes the day report for quav, the unit-key plan for dape and the
// dump for every other account, and ends with the shipment plan workbook in
// the output folder.
TEST_F(PlanDayReportTest, TheRunChoosesItsPlanByAccountAndWritesThePlanWorkbook) {
    theWMS.days.clear();  // the day report finds no day
    theSettings.shipmentReq.netVolRate.value = 1.0f;  // 76 m3: no receiver and no unit key reaches it
    const std::string footer = "\n theBMemo.size: " + std::to_string(theBMemo.size()) + "\n";
    struct Case {
        const char* name;
        bool quav;
        bool dape;
        std::string console;
    };
    const Case cases[] = {
        {"quav: the day report", true, false, ""},
        {"dape: the unit keys", false, true, ""},
        {"others: the dump", false, false, footer},
    };
    const std::filesystem::path out = std::filesystem::current_path() / "out";
    for (const Case& k : cases) {
        theAccountProfile.isQuav = k.quav;
        theAccountProfile.isDape = k.dape;
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        EXPECT_EQ(consoleOf([] { zPlanRun(2, nullptr); }), k.console) << k.name;
        EXPECT_EQ(theShipmentPlan.count(), 0u) << k.name;
        int workbooks = 0;
        for (const auto& e : std::filesystem::directory_iterator(out))
            if (e.path().filename().string().rfind("发货计划 柜数- 平均净体积-", 0) == 0) ++workbooks;
        EXPECT_EQ(workbooks, 1) << k.name;
    }
}

// A store whose only article stands taller than any container gets a
// container that takes nothing; its stock-covered volume stays as it was, so
// it gets no second container that day (the report would otherwise plan
// empty containers without end). Each new day tries it once more.
TEST_F(PlanDayReportTest, AReceiverWhoseContainerTakesNothingGetsOneContainerADay) {
    const int32_t tall = theArtMaster.addCatalogArt(u"tall", 1000, 1000, 3500, 100000, 0);
    theArtMaster.arts[static_cast<size_t>(tall)].nArtNo = 99000001;
    theArtMaster.refresh();
    theUeMaster.cook();
    ASSERT_EQ(theArtMaster.findByArtNo(99000001), tall);
    theWMS.setSource(ExlRef());  // unlimited stock for the new article too
    const WStr order = writeOrder("tall.xlsx", {{u"BIG", 99000001, 3, u"2026-03-04"}});
    thePlanOrderSheet = OrderSheet();
    thePlanOrderSheet.read(ExlRef(order, 0), 0, false, nullptr);
    ASSERT_EQ(thePlanOrderSheet.rcvIndexes.size(), 1u);
    theWMS.days = {kMonday + 2, kMonday + 3, kMonday + 4};

    const std::string out = consoleOf([] { planDayReport(); });

    const std::vector<const Shipment*> planned = plannedInOrder();
    ASSERT_EQ(planned.size(), 3u) << out;
    std::string expected;
    for (size_t i = 0; i < planned.size(); ++i) {
        const Shipment& s = *planned[i];
        EXPECT_TRUE(s.load.baMap.empty());
        EXPECT_EQ(s.planDay, kMonday + 2 + static_cast<int32_t>(i));
        std::ostringstream otd;
        otd << static_cast<double>(otdOnShipDay(s));
        expected += "\n\n dayWcap:" + dayText(s.planDay) + "\n\n rcv: BIG\n netVolume:0 otd:" + otd.str() +
                    " dayDisp:" + dayText(s.dayShipment) + " dayOrigRange:" + utf8(orderDateRangeText(s)) +
                    " count:" + std::to_string(i + 1);
    }
    EXPECT_EQ(out, expected);
}

}  // namespace
