/*
 * Checks that writeSavedOrders and readSavedOrders round-trip an OrderSheet through a workbook.
 * The fixture registers two articles, and memorySheet builds a two-row sheet from them. saveTo
 * writes that sheet to a new workbook, and expectSameRows compares every stored field. The tests
 * then read the file back, copy source-file columns, reject invalid rows without touching the
 * target sheet, check which columns are required and which tables are empty, write usage columns
 * and resolve articles for a tab id.
 */
#include "masterdata/saved_orders.h"

#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "core/date.h"
#include "orders/order_sheet.h"
#include "orders/orders_fixture.h"
#include "workbook/exl.h"

namespace {

class SavedOrders : public OrdersTest {
protected:
    void SetUp() override {
        // The article numbers registered here are the ones memorySheet and the test tables use;
        // art10 and art8 keep the returned indexes.
        art10 = addArticle(40000010, 10);
        art8 = addArticle(40000008, 8);
    }

    // A sheet made in memory (no source workbook).
    OrderSheet memorySheet() {
        OrderSheet s;
        s.csmPlanDate = ymdDayOf(2026, 3, 10);
        s.csmNo = u"CSM-7";
        OrderRow a;
        a.setArt(40000010, 0);
        a.setRcv(u"236-STO", 0, 3);
        a.qty = 30;
        a.origDate = ymdDayOf(2026, 3, 9);
        a.rcvDate = ymdDayOf(2026, 2, 20);
        a.needDspDate = ymdDayOf(2026, 3, 12);
        a.deriveDates();
        // The price is stored in hundredths: the first test reads this 123456 back as 1234.56.
        a.unitPrice = 123456;
        // 2^48 - 1 and 2^16 - 1 are the largest order number and sequence that still read; the
        // invalid-row test rejects 2^48 and 65536.
        a.orderNo = 281474976710655u;
        a.orderSeq = 65535;
        a.csmNo = u"CSM-7";
        OrderRow b;
        b.setArt(40000008, 0);
        b.setRcv(u"639-STO", 1, 0);
        b.qty = 8;
        b.origDate = ymdDayOf(2026, 3, 11);
        b.deriveDates();
        b.unitPrice = 1;
        b.qSynthetic = 1;
        // The two rows have different receivers, so the due and later groups checked by the first
        // test each hold one receiver.
        s.rows = {a, b};
        s.refresh();
        s.splitByPlanDate();
        return s;
    }

    // EXPECT failures here do not stop the test, so a caller still gets the path back; freeColumn,
    // when given, receives the first column the writer left unused.
    WStr saveTo(const OrderSheet& s, const std::string& name, int32_t* freeColumn = nullptr) {
        const WStr p = path(name);
        EXPECT_TRUE(Exl::createNew(p, u"orders"));
        Exl out(ExlRef(p, 0));
        const int32_t c = writeSavedOrders(s, out);
        if (freeColumn) *freeColumn = c;
        EXPECT_TRUE(out.save());
        return p;
    }

    // Compares the rows in order, field by field, plus the sheet's plan date and balance; a size
    // mismatch returns early from this helper only.
    static void expectSameRows(const OrderSheet& a, const OrderSheet& b) {
        ASSERT_EQ(a.rows.size(), b.rows.size());
        for (size_t i = 0; i < a.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const OrderRow& x = a.rows[i];
            const OrderRow& y = b.rows[i];
            EXPECT_EQ(x.ja, y.ja);
            EXPECT_EQ(x.artNo, y.artNo);
            EXPECT_EQ(x.rcvKey, y.rcvKey);
            EXPECT_EQ(x.rcv, y.rcv);
            EXPECT_EQ(x.eRcv, y.eRcv);
            EXPECT_EQ(x.pmCode, y.pmCode);
            EXPECT_EQ(x.qty, y.qty);
            EXPECT_EQ(x.origDate, y.origDate);
            EXPECT_EQ(x.rcvDate, y.rcvDate);
            EXPECT_EQ(x.needDspDate, y.needDspDate);
            EXPECT_EQ(x.leadTime, y.leadTime);
            EXPECT_EQ(x.onTimeFrom, y.onTimeFrom);
            EXPECT_EQ(x.onTimeTo, y.onTimeTo);
            EXPECT_EQ(x.unitPrice, y.unitPrice);
            EXPECT_EQ(x.orderNo, y.orderNo);
            EXPECT_EQ(x.orderSeq, y.orderSeq);
            EXPECT_EQ(x.csmNo, y.csmNo);
            EXPECT_EQ(x.qSynthetic, y.qSynthetic);
            EXPECT_EQ(x.iRow, y.iRow);
        }
        EXPECT_EQ(a.csmPlanDate, b.csmPlanDate);
        EXPECT_EQ(a.bal, b.bal);
    }

    int32_t art10 = -1;
    int32_t art8 = -1;
};

TEST_F(SavedOrders, WrittenAndReadBackGivesTheSameRows) {
    const OrderSheet s = memorySheet();
    int32_t freeColumn = 0;
    const WStr p = saveTo(s, "saved.xlsx", &freeColumn);
    // A sheet made in memory has no source columns, so the writer fills columns 0 to 14 with its
    // own, ending with SavedOrderSynthetic; column 15 is the first free one.
    EXPECT_EQ(freeColumn, 15);
    OrderSheet back;
    ASSERT_TRUE(readSavedOrders(back, ExlRef(p, 0), 0));
    expectSameRows(s, back);
    EXPECT_EQ(back.csmNo, WStr(u"CSM-7"));
    EXPECT_EQ(back.ref, ExlRef(p, 0));
    ASSERT_TRUE(back.book);
    EXPECT_EQ(back.dueRowsByRcv.size(), 1u);
    EXPECT_EQ(back.laterRowsByRcv.size(), 1u);
    Exl check(ExlRef(p, 0));
    EXPECT_EQ(check.getTexts(0, 0)[14], WStr(u"SavedOrderSynthetic"));
    EXPECT_DOUBLE_EQ(check.getNumber(1, 5), 3.0);  // Bal_UL
    EXPECT_DOUBLE_EQ(check.getNumber(1, 9), 1234.56);
    // The header is row 0 and the two data rows are rows 1 and 2, so row 3 must be empty.
    EXPECT_EQ(check.getText(3, 0), WStr());  // the row after the table is clear
}

TEST_F(SavedOrders, SourceColumnsAreCopiedAndReusedInPlace) {
    const WStr src = writeTable("src.xlsx", {{u"Note", u"Art_No", u"Bkd_Qty", u"Rcv"},
                                             {u"n1", 40000010, 20, u"236-STO"},
                                             {u"n2", 40000008, 16, u"603-STO"}});
    // Reads the four-column source file, keeping its columns so the writer can copy them ahead of
    // its own.
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(src, 0), 0, false, nullptr);
    int32_t freeColumn = 0;
    const WStr p = saveTo(*s, "copy.xlsx", &freeColumn);
    Exl out(ExlRef(p, 0));
    const std::vector<WStr> headers = out.getTexts(0, 0);
    EXPECT_EQ(headers[0], WStr(u"Note"));
    EXPECT_EQ(headers[1], WStr(u"Art_No"));
    EXPECT_EQ(headers[2], WStr(u"Bkd_Qty"));
    EXPECT_EQ(headers[3], WStr(u"Rcv"));
    // Copied width 5 (four headers and one empty column); the other twelve follow.
    EXPECT_EQ(headers[4], WStr());
    EXPECT_EQ(headers[5], WStr(u"ERcv"));
    EXPECT_EQ(headers[6], WStr(u"PM_Code"));
    EXPECT_EQ(headers[7], WStr(u"Bal_UL"));
    EXPECT_EQ(headers[16], WStr(u"SavedOrderSynthetic"));
    // 5 copied columns plus 12 own columns give 17 as the first free column.
    EXPECT_EQ(freeColumn, 17);
    // The reader accepts Bal_Qty as a quantity header, yet the writer never emits it.
    for (const WStr& h : headers) EXPECT_NE(h, WStr(u"Bal_Qty"));
    EXPECT_EQ(out.getText(1, 0), WStr(u"n1"));
    // The source quantity of the second row (16) stays in its copied column.
    EXPECT_EQ(out.getInt(2, 2), 16);

    // Read back and saved again: the copy stops at the program's own columns.
    OrderSheet back;
    ASSERT_TRUE(readSavedOrders(back, ExlRef(p, 0), 0));
    expectSameRows(*s, back);
    // A second save of the read-back sheet must not copy the program's own columns again as source
    // columns; if it did, column 17 would hold a header.
    const WStr again = saveTo(back, "again.xlsx");
    Exl second(ExlRef(again, 0));
    const std::vector<WStr> h2 = second.getTexts(0, 0);
    EXPECT_EQ(h2[16], WStr(u"SavedOrderSynthetic"));
    EXPECT_EQ(h2[17], WStr());
    EXPECT_EQ(second.getText(1, 0), WStr(u"n1"));
}

TEST_F(SavedOrders, AnyInvalidRowFailsTheReadAndChangesNothing) {
    struct Case {
        const char* what;
        int32_t column;  // of the table below
        OrderCell value;
    };
    // Art_No, Rcv, Bal_Qty, SavedOrderSynthetic, Order, Order_Seq
    const Case cases[] = {
        {"quantity 2.5", 2, 2.5},          {"quantity 0", 2, 0},
        {"empty Rcv", 1, u""},             {"unknown article", 0, 49999999},
        {"synthetic 2", 3, 2},             {"order 2^48", 4, 281474976710656.0},
        {"sequence 65536", 5, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderTable t = {{u"Art_No", u"Rcv", u"Bal_Qty", u"SavedOrderSynthetic", u"Order", u"Order_Seq"},
                        {40000010, u"236-STO", 10, 0, 1, 1},
                        {40000008, u"236-STO", 8, 1, 281474976710655.0, 65535}};
        // t[2] is the second data row; only one of its cells changes per case.
        t[2][static_cast<size_t>(c.column)] = c.value;
        OrderSheet sheet;
        sheet.csmNo = u"untouched";
        // A failed read must leave the sheet as it was: no rows, the old csmNo and no book.
        EXPECT_FALSE(readSavedOrders(sheet, ExlRef(writeTable("bad.xlsx", t), 0), 0));
        EXPECT_TRUE(sheet.rows.empty());
        EXPECT_EQ(sheet.csmNo, WStr(u"untouched"));
        EXPECT_FALSE(sheet.book);
    }
    // The valid table itself reads.
    OrderSheet ok;
    // The same table without the change reads, so each failure above is caused by the one changed
    // cell.
    EXPECT_TRUE(readSavedOrders(ok,
                                ExlRef(writeTable("ok.xlsx", {{u"Art_No", u"Rcv", u"Bal_Qty", u"SavedOrderSynthetic",
                                                               u"Order", u"Order_Seq"},
                                                              {40000010, u"236-STO", 10, 0, 1, 1},
                                                              {40000008, u"236-STO", 8, 1, 281474976710655.0, 65535}}),
                                       0),
                                0));
    EXPECT_EQ(ok.rows.size(), 2u);
}

TEST_F(SavedOrders, RequiredColumnsAndEmptyTables) {
    // The tables lack, in turn, Art_No, Rcv and any quantity header the reader accepts.
    for (const OrderTable& t : {OrderTable{{u"Rcv", u"Bal_Qty"}, {u"A", 10}},
                                OrderTable{{u"Art_No", u"Bal_Qty"}, {40000010, 10}},
                                OrderTable{{u"Art_No", u"Rcv", u"Bal_UL"}, {40000010, u"A", 1}}}) {
        OrderSheet s;
        EXPECT_FALSE(readSavedOrders(s, ExlRef(writeTable("r.xlsx", t), 0), 0));
    }
    OrderSheet empty;
    // A table with a header row and no data rows is a successful read with no rows, and the book
    // is still set.
    EXPECT_TRUE(readSavedOrders(empty, ExlRef(writeTable("e.xlsx", {{u"Art_No", u"Rcv", u"Csm_Qty"}}), 0), 0));
    EXPECT_EQ(empty.nRow, 0u);
    EXPECT_TRUE(empty.book);
    OrderSheet missing;
    EXPECT_FALSE(readSavedOrders(missing, ExlRef(path("nothing.xlsx"), 0), 0));
}

TEST_F(SavedOrders, UsageColumnsAddUpPairsOfOneRow) {
    const OrderSheet s = memorySheet();
    const WStr p = path("usage.xlsx");
    ASSERT_TRUE(Exl::createNew(p, u"OrderUsage"));
    {
        Exl out(ExlRef(p, 0));
        // Both pairs name row 1, so their 3 and 5 add up to 8 in that row's line (sheet row 2);
        // row 0 keeps 0 and is not marked loaded.
        writeOrderUsage(s, out, {{1, 3}, {1, 5}});
        ASSERT_TRUE(out.save());
    }
    Exl out(ExlRef(p, 0));
    // The usage columns follow the writer's own 15 columns, at 15 and 16.
    EXPECT_EQ(out.getText(0, 15), WStr(u"Qty_Loaded"));
    EXPECT_EQ(out.getText(0, 16), WStr(u"IsLoaded"));
    EXPECT_EQ(out.getInt(1, 15), 0);
    EXPECT_EQ(out.getInt(1, 16), 0);
    EXPECT_EQ(out.getInt(2, 15), 8);
    EXPECT_EQ(out.getInt(2, 16), 1);
}

TEST_F(SavedOrders, ATabIdFindsTheTabsArticles) {
    const OrderSheet s = memorySheet();
    const WStr p = saveTo(s, "tab.xlsx");
    Art payload = theArtMaster.at(art10);
    // Creates a tab-local row for tab 9; reading with tab id 9 must resolve one of the saved rows
    // to that row rather than the catalog row.
    const int32_t local = theArtMaster.applyTabLocalPayload(art10, 9, payload);
    OrderSheet back;
    ASSERT_TRUE(readSavedOrders(back, ExlRef(p, 0), 9));
    ASSERT_EQ(back.rows.size(), 2u);
    bool sawLocal = false;
    for (const OrderRow& r : back.rows) sawLocal = sawLocal || r.ja == local;
    EXPECT_TRUE(sawLocal);
}

}  // namespace
