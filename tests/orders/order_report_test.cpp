/*
 * Tests the loaded-orders report from writeLoadedOrdersReport and its helpers. Each test reads
 * five priced rows of article 40000010 into an OrderSheet and passes a map from loaded row index
 * to pieces. It then checks what lands in a fresh ship.xlsx: order columns, report columns from
 * reportStartColumn on, the Sum and otd rows, and the list of articles still to add. The compact
 * layout writes only loaded rows in load order and returns the order-row to report-row map; the
 * full layout keeps rows in place and returns an empty map.
 */
#include "orders/order_report.h"

#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "core/date.h"
#include "orders/order_sheet.h"
#include "orders/orders_fixture.h"
#include "workbook/exl.h"

namespace {

// SetUp clears the article master after switching accounts, so only the two articles added here
// exist.
class OrderReport : public OrdersTest {
protected:
    void SetUp() override {
        useAccount(u"h7");  // not the unit-load family: the compact layout
        theArtMaster.clear();
        art10 = addArticle(40000010, 10);
        art8 = addArticle(40000008, 8);
    }

    // Five rows on one day, row i priced 1 + i, ordered art10 x 10 .. 50.
    OrderSheet* fiveRows(bool syntheticThird = false) {
        OrderTable t = {{u"Art_No", u"Bkd_Qty", u"Orig_Date", u"Rcv_Date", u"Price", u"Order",
                         u"Synthetic Order Note", u"Rcv"}};
        for (int i = 0; i < 5; ++i) {
            OrderCell note = syntheticThird && i == 2 ? OrderCell(u"s") : OrderCell();
            // Orig_Date and Rcv_Date are 20 days apart, as in the reader tests. The synthetic
            // third row gets order 0 and a note, the two things a synthetic row needs.
            t.push_back({40000010, 10 * (i + 1), 20260311, 20260219, 1.0 + i, syntheticThird && i == 2 ? 0 : 100 + i,
                         note, u"A"});
        }
        return OrderSheet::fromOrderFile(ExlRef(writeTable("r.xlsx", t), 0), 0, false, nullptr);
    }

    // Creates an empty workbook with one sheet named orders and opens that sheet as the report
    // target.
    Exl target() {
        const WStr p = path("ship.xlsx");
        EXPECT_TRUE(Exl::createNew(p, u"orders"));
        return Exl(ExlRef(p, 0));
    }

    int32_t art10 = -1;
    int32_t art8 = -1;
};

const int32_t kDay = ymdDayOf(2026, 3, 16);  // D + 5

// A plain sheet starts its report two columns past the last header, leaving one empty column: the
// last index 7 gives 9 and the last index 2 gives 4. When a report or saved-order column already
// exists, the report starts at that column.
TEST_F(OrderReport, StartColumnFollowsTheHeaders) {
    Exl plain(ExlRef(writeTable("a.xlsx", {{u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H"}}), 0));
    EXPECT_EQ(reportStartColumn(plain), 9);
    Exl gap(ExlRef(writeTable("b.xlsx", {{u"A", OrderCell(), u"C"}}), 0));
    EXPECT_EQ(reportStartColumn(gap), 4);
    Exl reported(ExlRef(writeTable("c.xlsx", {{u"A", u"B", u"C", u"Planned Shipment Date", u"Sender LT Calc"}}), 0));
    EXPECT_EQ(reportStartColumn(reported), 3);
    Exl saved(ExlRef(writeTable("d.xlsx", {{u"A", u"IsLoaded", u"SavedOrderIndex"}}), 0));
    EXPECT_EQ(reportStartColumn(saved), 1);
}

TEST_F(OrderReport, CompactLayoutFollowsTheLoadedOrder) {
    OrderSheet* s = fiveRows();
    Exl out = target();
    // Loaded rows 4 and 2 become report rows 1 and 2 in the order given, and the map records them
    // as report indexes 0 and 1.
    const auto map = writeLoadedOrdersReport(*s, out, {{4, 10}, {2, 5}}, {}, kDay, false);
    EXPECT_EQ(map, (std::map<uint32_t, int32_t>{{4, 0}, {2, 1}}));
    const int32_t f = 9;  // eight order columns, one empty
    EXPECT_EQ(out.getText(0, 0), WStr(u"Art_No"));
    EXPECT_EQ(out.getText(0, f), WStr(u"Planned Shipment Date"));
    EXPECT_EQ(out.getText(0, f + 5), WStr(u"OTD Sender"));
    EXPECT_EQ(out.getText(0, f + 6), WStr());
    EXPECT_EQ(out.getText(0, f + 7), WStr(u"Value"));
    EXPECT_EQ(out.getText(0, f + 8), WStr(u"OTD * Value"));
    EXPECT_EQ(out.getText(0, f + 10), WStr());
    // Report row 1: order row 4 (qty 50, price 5.00).
    EXPECT_EQ(out.getInt(1, 1), 50);
    EXPECT_EQ(out.getDate(1, f), kDay);
    EXPECT_EQ(out.getInt(1, f + 1), 20);
    EXPECT_EQ(out.getInt(1, f + 2), 25);
    EXPECT_EQ(out.getInt(1, f + 3), 5);
    EXPECT_EQ(out.getInt(1, f + 4), 10);
    EXPECT_DOUBLE_EQ(out.getNumber(1, f + 5), 0.75);
    // Value is loaded pieces times price, 10 x 5.00. The score 0.75 matches five days after the
    // order date.
    EXPECT_DOUBLE_EQ(out.getNumber(1, f + 7), 50.0);
    EXPECT_DOUBLE_EQ(out.getNumber(1, f + 8), 37.5);
    // Report row 2: order row 2 (qty 30, price 3.00), 5 pieces.
    EXPECT_EQ(out.getInt(2, 1), 30);
    EXPECT_DOUBLE_EQ(out.getNumber(2, f + 7), 15.0);
    // Totals: 65 and 48.75; otd 0.75.
    EXPECT_EQ(out.getText(3, f + 9), WStr(u"<= Sum"));
    // 48.75 is 37.5 plus 0.75 x 15, and the otd line is that sum over 65.
    EXPECT_DOUBLE_EQ(out.getNumber(3, f + 7), 65.0);
    EXPECT_DOUBLE_EQ(out.getNumber(3, f + 8), 48.75);
    EXPECT_EQ(out.getText(4, f + 9), WStr(u"<= otd"));
    EXPECT_DOUBLE_EQ(out.getNumber(4, f + 8), 0.75);
}

TEST_F(OrderReport, FullLayoutPutsEachRowInItsOwnPlace) {
    OrderSheet* s = fiveRows();
    Exl out = target();
    // Row 9 lies past the five order rows and adds nothing. The totals hold only rows 1 and 4: 20
    // x 2.00 plus 10 x 5.00.
    const auto map = writeLoadedOrdersReport(*s, out, {{4, 10}, {1, 20}, {9, 3}}, {}, kDay, true);
    EXPECT_TRUE(map.empty());
    const int32_t f = out.findColumnAny({u"Planned Shipment Date"}).value_or(-1);
    ASSERT_GT(f, 0);
    EXPECT_EQ(out.getText(0, f + 10), WStr(u"Qty_Loaded"));
    // Quantity mode deletes the rows nothing was loaded for: rows 1 and 4 stay.
    EXPECT_EQ(out.getInt(1, f + 10), 20);
    EXPECT_EQ(out.getInt(2, f + 10), 10);
    EXPECT_EQ(out.getInt(1, out.findColumnAny({u"Bal_Qty", u"Bkd_Qty"}).value()), 20);
    // The totals, written at rows 6 and 7, moved up by the three deleted rows.
    EXPECT_EQ(out.getText(3, f + 9), WStr(u"<= Sum"));
    EXPECT_DOUBLE_EQ(out.getNumber(3, f + 7), 90.0);  // 50 + 40
    EXPECT_EQ(out.getText(4, f + 9), WStr(u"<= otd"));
}

TEST_F(OrderReport, FullLayoutTotalsSitBelowEveryRow) {
    useAccount(u"vamo0");
    theArtMaster.clear();
    addArticle(40000010, 10);
    OrderSheet* s = fiveRows();
    Exl out = target();
    // Under vamo0 the layout is full even with the flag false, and nothing is deleted. Loaded row
    // 3 keeps sheet row 4, unloaded row 2 gets no date, and the totals sit at rows 6 and 7 with 10
    // x 4.00.
    const auto map = writeLoadedOrdersReport(*s, out, {{3, 10}}, {}, kDay, false);
    EXPECT_TRUE(map.empty());
    const int32_t f = out.findColumnAny({u"Planned Shipment Date"}).value_or(-1);
    ASSERT_GT(f, 0);
    EXPECT_EQ(out.getDate(4, f), kDay);
    EXPECT_EQ(out.getText(2, f), WStr());
    EXPECT_EQ(out.getText(6, f + 9), WStr(u"<= Sum"));
    EXPECT_DOUBLE_EQ(out.getNumber(6, f + 7), 40.0);
    EXPECT_EQ(out.getText(7, f + 9), WStr(u"<= otd"));
}

TEST_F(OrderReport, SyntheticRowsAreLeftOut) {
    OrderSheet* s = fiveRows(true);
    uint32_t synthetic = 0;
    for (const OrderRow& r : s->rows) {
        if (r.qSynthetic) synthetic = r.iRow;
    }
    ASSERT_EQ(synthetic, 2u);
    Exl out = target();
    // The synthetic row 2 is loaded but left out. Only row 0 enters the map, and the Sum row moves
    // up to row 2 with 10 x 1.00.
    const auto map = writeLoadedOrdersReport(*s, out, {{2, 10}, {0, 10}}, {}, kDay, false);
    EXPECT_EQ(map, (std::map<uint32_t, int32_t>{{0, 0}}));
    EXPECT_EQ(out.getText(2, 9 + 9), WStr(u"<= Sum"));
    EXPECT_DOUBLE_EQ(out.getNumber(2, 9 + 7), 10.0);
}

TEST_F(OrderReport, UnpricedLoadsShowAnOtdOfZeroAndArticlesToAdd) {
    const WStr p = writeTable("z.xlsx", {{u"Art_No", u"Bkd_Qty", u"Price"}, {40000010, 10, 0}});
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    Exl out = target();
    writeLoadedOrdersReport(*s, out, {{0, 10}}, {{art8, 3}, {art10, 2}}, kDay, false);
    // Two headers put the report start at 4.
    const int32_t f = 4;
    EXPECT_EQ(out.getText(3, f + 9), WStr(u"<= otd"));
    EXPECT_DOUBLE_EQ(out.getNumber(3, f + 8), 0.0);
    // The to-add list starts under a heading at row 5 and lists art10 before art8, although art8
    // was given first. Each count is followed by the piece counter.
    EXPECT_EQ(out.getText(5, 0), WStr(u"待增补订单："));
    EXPECT_EQ(out.getText(6, 0), theArtMaster.at(art10).name);
    EXPECT_EQ(out.getText(6, 1), WStr(u"2件"));
    EXPECT_EQ(out.getText(7, 0), theArtMaster.at(art8).name);
    EXPECT_EQ(out.getText(7, 1), WStr(u"3件"));
}

// With the saved-orders flag true, a sheet with no quantity column makes fromShipmentFile throw
// runtime_error carrying the English failure text. With the flag false, a plain order table opens,
// here with one row.
TEST_F(OrderReport, SavedOrdersThatDoNotReadFailTheOpen) {
    const WStr p = writeTable("bad.xlsx", {{u"Art_No", u"Rcv"}, {40000010, u"A"}});
    theAccountProfile.chineseUi = false;
    try {
        OrderSheet::fromShipmentFile(ExlRef(p, 0), 0, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Open shipment failed: the saved orders are incomplete or invalid.");
    }
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(savedOrdersOpenFailureText(), WStr(u"打开装箱文件失败：保存的订单不完整或无效。"));
    OrderSheet* fromOrders = OrderSheet::fromShipmentFile(
        ExlRef(writeTable("ok.xlsx", {{u"Art_No", u"Bkd_Qty"}, {40000010, 10}}), 0), 0, false);
    EXPECT_EQ(fromOrders->nRow, 1u);
}

}  // namespace
