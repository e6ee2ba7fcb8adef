// The quav warehouse workbook: first-day stock, start date and shipments of
// the pre-plan sheet into theWMS (in pieces), the week-plan sheets into
// theWeekPlan, and what a workbook without a pre-plan sheet leaves.
#include "shipfiles/wms_import.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/date.h"
#include "core/text.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet_fixture.h"
#include "platform/console_log.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Today is Tuesday 2026-12-15; three articles: a (12 pieces per unit),
// b (1) and c (2).
class WmsImportTest : public testing::Test {
protected:
    WmsImportTest() : today_(theToday), ledger_(theInventoryLedger), wms_(theWMS), plan_(theWeekPlan) {
        theToday = ymdDayOf(2026, 12, 15);
        theInventoryLedger = InventoryLedger();
        theWMS = WMS();
        theWeekPlan.clear();
        a_ = orderfix::article(u"10000001", 12);
        b_ = orderfix::article(u"10000002", 1);
        c_ = orderfix::article(u"10000003", 2);
    }
    static int32_t day(int32_t k) { return ymdDayOf(2026, 12, 15) + k; }

    // A workbook whose first sheet has the given name, filled by the caller.
    WStr workbook(const WStr& firstSheet, const std::function<void(Exl&)>& fill) {
        const WStr path = utf8ToWStr((folder_ / ("wms" + std::to_string(++n_) + ".xlsx")).string());
        EXPECT_TRUE(Exl::createNew(path, firstSheet));
        Exl b(ExlRef(path, 0));
        fill(b);
        EXPECT_TRUE(b.save());
        return path;
    }
    // A pre-plan sheet: codes in row 4 from column B (column A labels the
    // shipment dates), stock in row 5, the start date right of "起始库存" in
    // row 6, then one shipment row per entry.
    struct Shipment {
        int32_t day;  // 0 leaves the date cell empty
        std::vector<int32_t> units;
    };
    static void prePlan(Exl& b, const std::vector<WStr>& codes, const std::vector<int32_t>& stock,
                        const std::vector<Shipment>& rows, bool shipmentLabel = true) {
        if (shipmentLabel) b.setText(2, 0, u"发货时间");
        for (size_t i = 0; i < codes.size(); ++i) b.setText(3, static_cast<int32_t>(i) + 1, codes[i]);
        for (size_t i = 0; i < stock.size(); ++i) b.setInt(4, static_cast<int32_t>(i) + 1, stock[i]);
        b.setText(5, 0, u"起始库存");
        b.setDateSerial(5, 1, day(-1));
        int32_t r = 6;
        for (const Shipment& s : rows) {
            if (s.day != 0) b.setDateSerial(r, 0, s.day);
            for (size_t i = 0; i < s.units.size(); ++i) b.setInt(r, static_cast<int32_t>(i) + 1, s.units[i]);
            ++r;
        }
    }
    // What the import prints, the capture starting at the start of a line
    // (as a new process's output does) with `progress` printed before the
    // import: text that leaves its line open, as the multi-day plan's day
    // report does.
    static std::string importCapturingConsole(const WStr& path, const char* progress = "") {
        theConsoleLog.freshLine().flush();
        testing::internal::CaptureStdout();
        theConsoleLog << progress;
        theWMS.importWorkbook(ExlRef(path, 0));
        theConsoleLog.flush();
        return testing::internal::GetCapturedStdout();
    }

    MastersScope masters_;
    ScopedRestore<std::optional<int32_t>> today_;
    ScopedRestore<InventoryLedger> ledger_;
    ScopedRestore<WMS> wms_;
    ScopedRestore<std::map<int32_t, JnMap>> plan_;
    TestFolder folder_;
    int n_ = 0;
    int32_t a_ = -1, b_ = -1, c_ = -1;
};

TEST_F(WmsImportTest, StockStartDateAndShipmentsInPieces) {
    const WStr path = workbook(u"2026预排计划", [](Exl& b) {
        prePlan(b, {u"10000001", u"10000002", u"10000003"}, {2, 5, 0},
                {{day(1), {1, 2, 0}},
                 {day(800), {9, 9, 9}},  // two years away: a bad row
                 {day(1), {1, 0, 0}},    // the same day adds up
                 {day(3), {0, 0, 3}}});
    });
    EXPECT_EQ(importCapturingConsole(path), "");
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{24, 5, 0}));
    EXPECT_EQ(theWMS.firstDay, day(-1));
    const std::map<int32_t, JnMap> expected = {{day(1), JnMap{{0u, 24}, {1u, 2}}}, {day(3), JnMap{{2u, 6}}}};
    EXPECT_EQ(theWMS.ownOut, expected);
}

TEST_F(WmsImportTest, ALaterColumnOfAnArticleReplacesItsStockAndAddsToItsShipments) {
    const WStr path = workbook(u"预排计划", [](Exl& b) {
        prePlan(b, {u"10000002", u"10000002"}, {7, 0}, {{day(2), {1, 4}}});
    });
    importCapturingConsole(path);
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{0, 0, 0}));
    EXPECT_EQ(theWMS.ownOut, (std::map<int32_t, JnMap>{{day(2), JnMap{{1u, 5}}}}));
}

TEST_F(WmsImportTest, UnknownCodesWarnOnlyWhenTheyCarryStock) {
    const WStr path = workbook(u"预排计划", [](Exl& b) {
        prePlan(b, {u"10000001", u"99999999", u"88888888", u"10000003"}, {1, 5, 0, 2}, {});
    });
    EXPECT_EQ(importCapturingConsole(path), "Warning: WMS import: Invalid ArtNo 99999999 has stock.\n");
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{12, 0, 4}));
    // The warning begins a line of its own after progress left open.
    EXPECT_EQ(importCapturingConsole(path, " dayWcap:1/Jun/25"),
              " dayWcap:1/Jun/25\nWarning: WMS import: Invalid ArtNo 99999999 has stock.\n");
}

TEST_F(WmsImportTest, TheArticleRowEndsAtTheThousandthUnknownColumn) {
    struct Case {
        int32_t gap;  // unknown columns between the known ones
        int32_t stockOfC;
    };
    for (const Case& c : {Case{999, 6}, Case{1000, 0}}) {
        const WStr path = workbook(u"预排计划", [&](Exl& b) {
            prePlan(b, {u"10000001", u"10000002"}, {1, 1}, {});
            const int32_t col = 3 + c.gap;
            b.setText(3, col, u"10000003");
            b.setInt(4, col, 3);
        });
        importCapturingConsole(path);
        EXPECT_EQ(theWMS.baseStock, (ArticleVector{12, 1, c.stockOfC})) << c.gap;
    }
}

TEST_F(WmsImportTest, ShipmentRowsEndAtTheTwentiethBadRow) {
    for (const int32_t bad : {19, 20}) {
        const WStr path = workbook(u"预排计划", [&](Exl& b) {
            std::vector<Shipment> rows = {{day(1), {1, 0, 0}}};
            for (int32_t i = 0; i < bad; ++i) rows.push_back({i % 2 == 0 ? 0 : day(-400), {5, 5, 5}});
            rows.push_back({day(2), {0, 1, 0}});
            prePlan(b, {u"10000001", u"10000002", u"10000003"}, {0, 0, 0}, rows);
        });
        importCapturingConsole(path);
        std::map<int32_t, JnMap> expected = {{day(1), JnMap{{0u, 12}}}};
        if (bad < 20) expected[day(2)] = JnMap{{1u, 1}};
        EXPECT_EQ(theWMS.ownOut, expected) << bad;
    }
}

TEST_F(WmsImportTest, WithoutAShipmentColumnTheShipmentsStay) {
    theWMS.ownOut = {{day(5), JnMap{{0u, 1}}}};
    const WStr path = workbook(u"预排计划", [](Exl& b) {
        prePlan(b, {u"10000001"}, {3}, {{day(1), {4}}}, false);
    });
    importCapturingConsole(path);
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{36, 0, 0}));
    EXPECT_EQ(theWMS.ownOut, (std::map<int32_t, JnMap>{{day(5), JnMap{{0u, 1}}}}));
}

TEST_F(WmsImportTest, WeekPlanSheetsFillTheWeekPlan) {
    theWeekPlan[day(30)] = JnMap{{2u, 9}};
    // Week-plan layout: "物料编码" in A1, "汇总" in B1, six days in C1..H1,
    // codes from row 2. Three articles: rows 2 .. 6 are read.
    const auto weekSheet = [](Exl& b, const std::vector<std::pair<WStr, std::vector<int32_t>>>& rows) {
        b.setText(0, 0, u"物料编码");
        b.setText(0, 1, u"汇总");
        for (int32_t k = 0; k < 7; ++k) b.setDateSerial(0, 2 + k, day(7 + k));
        int32_t r = 1;
        for (const auto& [code, qty] : rows) {
            b.setText(r, 0, code);
            for (size_t k = 0; k < qty.size(); ++k) b.setInt(r, 2 + static_cast<int32_t>(k), qty[k]);
            ++r;
        }
    };
    const WStr path = workbook(u"预排计划", [&](Exl& b) {
        prePlan(b, {u"10000001"}, {1}, {});
        b.selectSheet(u"第3周计划");
        weekSheet(b, {{u"10000001", {5, 0, 0, 0, 0, 0, 0}},
                      {u"10000002", {0, 2, 0, 0, 0, 0, 8}},  // the seventh day column is not read
                      {u"", {}},
                      {u"10000001", {6}},  // a later row replaces
                      {u"99999999", {1}},
                      {u"10000003", {4}}});  // row 7: past 2N
        b.selectSheet(u"第4周计划");  // "汇总" without "物料编码": ignored
        b.setText(0, 1, u"汇总");
        b.setText(1, 0, u"10000002");
        b.setInt(1, 2, 99);
        b.selectSheet(u"周计划B");
        weekSheet(b, {{u"10000002", {0, 3}}, {u"10000001", {0}}});  // a zero keeps the value
    });
    importCapturingConsole(path);
    const std::map<int32_t, JnMap> expected = {
        {day(7), JnMap{{0u, 6}}}, {day(8), JnMap{{1u, 3}}}, {day(30), JnMap{{2u, 9}}}};
    EXPECT_EQ(theWeekPlan, expected);
}

TEST_F(WmsImportTest, AWorkbookWithoutAPrePlanSheetChangesNothing) {
    theWMS.baseStock = {1, 2, 3};
    theWMS.firstDay = day(-3);
    theWMS.ownOut = {{day(1), JnMap{{0u, 12}}}};
    theWeekPlan[day(2)] = JnMap{{1u, 4}};
    const WMS before = theWMS;
    const WStr path = workbook(u"库存", [](Exl& b) {
        prePlan(b, {u"10000001"}, {7}, {{day(1), {1}}});
        b.selectSheet(u"第1周计划");
        b.setText(0, 0, u"物料编码");
        b.setText(0, 1, u"汇总");
        b.setDateSerial(0, 2, day(3));
        b.setText(1, 0, u"10000001");
        b.setInt(1, 2, 5);
    });
    const std::string warning = "Warning: WMS import: no 预排计划 sheet in " + wstrToUtf8(path) + ".\n";
    EXPECT_EQ(importCapturingConsole(path), warning);
    // A line of its own after progress left open.
    EXPECT_EQ(importCapturingConsole(path, "[ZPlanQUAV] forcing inventory constraint for benchmark"),
              "[ZPlanQUAV] forcing inventory constraint for benchmark\n" + warning);
    EXPECT_EQ(theWMS.baseStock, before.baseStock);
    EXPECT_EQ(theWMS.firstDay, before.firstDay);
    EXPECT_EQ(theWMS.ownOut, before.ownOut);
    EXPECT_EQ(theWeekPlan, (std::map<int32_t, JnMap>{{day(2), JnMap{{1u, 4}}}}));
}

TEST_F(WmsImportTest, TheQuavStockSourceRunsTheImport) {
    MastersScope::useAccount(u"quav");
    theAccountProfile.qInventoryConstraint = true;
    const WStr path = workbook(u"预排计划", [](Exl& b) { prePlan(b, {u"10000003"}, {4}, {}); });
    theConsoleLog.flush();
    testing::internal::CaptureStdout();
    theWMS.setSource(ExlRef(path, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{0, 0, 8}));
    EXPECT_EQ(theWMS.firstDay, day(-1));
}

}  // namespace
