// Order workbooks and saved orders sheets, both ways, for order_book_check.py:
// WritesTheBooks writes an order workbook (order_ours.xlsx) with our writer
// and the saved orders sheet of its order sheet (saved_ours.xlsx); the check
// reads both with openpyxl and writes the same order workbook
// (order_openpyxl.xlsx, ended by a FALSE cell) and a saved orders table
// (saved_openpyxl.xlsx) with openpyxl; ReadsTheBooks reads all of them and
// expects the same order rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/date.h"
#include "masterdata/saved_orders.h"
#include "orders/order_reader.h"
#include "orders/order_sheet.h"
#include "orders/orders_fixture.h"
#include "workbook/exl.h"

namespace {

// Returns the directory from VUZI_ORDER_CHECK_DIR, or nullptr when the variable is unset or empty.
// Both tests skip on nullptr, so they run only when order_book_check.py sets it.
const char* checkDir() {
    const char* dir = std::getenv("VUZI_ORDER_CHECK_DIR");
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

// Joins the directory and file name with std::filesystem::path and converts the result to a wide
// string.
WStr pathIn(const char* dir, const char* name) { return utf8ToWStr((std::filesystem::path(dir) / name).string()); }

// All dates of these tests fall in 2026, so only (month, day) is given and turned into a day
// number by ymdDayOf.
int32_t day(int32_t m, int32_t d) { return ymdDayOf(2026, m, d); }

// Must match ORDER in order_book_check.py; dates as (month, day), 0 none.
struct InteropLine {
    // Kept as a double because WritesTheBooks stores it with setNumber. The third line, with order
    // 0 and a note, is the one expected to read back as synthetic.
    double order;
    int32_t seq;
    int32_t artNo;
    const char16_t* rcv;
    int32_t eRcv, pm, qty;
    // Written as a decimal number and expected back in hundredths: 12.5 reads as 1250 and 99.99 as
    // 9999.
    double price;
    // Each date is a (month, day) pair. A needM of 0 leaves the Need_Dsp_Date cell unwritten, so
    // the first line reads back with needDspDate 0.
    int32_t rcvM, rcvD, origM, origD, needM, needD;
    const char16_t* note;
};
// Four lines, but readings are expected to give three rows. The fourth line's article 49999999 is
// not registered by the fixture.
const InteropLine kLines[] = {
    {4500120101, 1, 40000010, u"236-STO", 0, 1, 30, 12.5, 2, 20, 3, 9, 0, 0, nullptr},
    {4500120101, 2, 40000008, u"236-STO", 0, 1, 16, 99.99, 2, 19, 3, 10, 3, 12, nullptr},
    {0, 3, 40000010, u"639-STO", 1, 2, 25, 0, 2, 23, 3, 11, 0, 0, u"added"},
    {4500120102, 1, 49999999, u"603-STO", 0, 1, 8, 10, 2, 23, 3, 11, 0, 0, nullptr},
};
// Fourteen header texts in column order 0 to 13, matching the column indexes WritesTheBooks fills
// for each line.
const std::vector<WStr> kHeader = {u"Order",    u"Order_Seq", u"Art_No",        u"Rcv",    u"ERcv",
                                   u"PM_Code",  u"Bkd_Qty",   u"Price",         u"Rcv_Date", u"Orig_Date",
                                   u"Need_Dsp_Date", u"Csm_No", u"CsmPlanDate", u"Synthetic Order Note"};

class OrderBookInterop : public OrdersTest {
protected:
    void SetUp() override {
        addArticle(40000010, 10);
        addArticle(40000008, 8);
    }
};

// The rows every reading must give, in worksheet order.
void expectOrderRows(const std::vector<OrderRow>& rows) {
    // Three rows are expected from the four written lines, and none from the rows after the END
    // marker.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].orderNo, 4500120101u);
    EXPECT_EQ(rows[0].qty, 30);
    EXPECT_EQ(rows[0].unitPrice, 1250);
    EXPECT_EQ(rows[0].rcvDate, day(2, 20));
    EXPECT_EQ(rows[0].origDate, day(3, 9));
    // Zero because the first line has no need date and its cell was never written.
    EXPECT_EQ(rows[0].needDspDate, 0);
    EXPECT_EQ(rows[0].csmNo, WStr(u"CSM-1"));
    EXPECT_EQ(rows[1].orderSeq, 2);
    EXPECT_EQ(rows[1].unitPrice, 9999);
    EXPECT_EQ(rows[1].needDspDate, day(3, 12));
    // The second line's need date of 3/12 is also expected as the end of its on-time window.
    EXPECT_EQ(rows[1].onTimeTo, day(3, 12));
    EXPECT_EQ(rows[2].qty, 10);  // 25 is no whole number of 10-piece units
    EXPECT_EQ(rows[2].qSynthetic, 1);
    EXPECT_EQ(rows[2].eRcv, 1);
    EXPECT_EQ(rows[2].pmCode, 2);
    // Expected as the key made from 639-STO with the flag true, the one line written with eRcv 1.
    EXPECT_EQ(rows[2].rcvKey, RcvUnitKeys::make(u"639-STO", true));
    // Three for the third data line, whose worksheet row is 3 with the header at row 0.
    EXPECT_EQ(rows[2].sheetRow, 3);
}

// Compares the two readings field by field. SCOPED_TRACE tags each failure with the row index,
// since rows are matched by position.
void expectSameOrderRows(const std::vector<OrderRow>& a, const std::vector<OrderRow>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].orderNo, b[i].orderNo);
        EXPECT_EQ(a[i].orderSeq, b[i].orderSeq);
        EXPECT_EQ(a[i].qSynthetic, b[i].qSynthetic);
        EXPECT_EQ(a[i].ja, b[i].ja);
        EXPECT_EQ(a[i].rcvKey, b[i].rcvKey);
        EXPECT_EQ(a[i].eRcv, b[i].eRcv);
        EXPECT_EQ(a[i].pmCode, b[i].pmCode);
        EXPECT_EQ(a[i].qty, b[i].qty);
        EXPECT_EQ(a[i].rcvDate, b[i].rcvDate);
        EXPECT_EQ(a[i].origDate, b[i].origDate);
        EXPECT_EQ(a[i].needDspDate, b[i].needDspDate);
        EXPECT_EQ(a[i].unitPrice, b[i].unitPrice);
        EXPECT_EQ(a[i].csmNo, b[i].csmNo);
        EXPECT_EQ(a[i].iRow, b[i].iRow);
    }
}

// Writes the header at row 0 and the lines from row 1. After them come an END marker row and one
// more order row that no reading may pick up.
TEST_F(OrderBookInterop, WritesTheBooks) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by order_book_check.py";
    const WStr orders = pathIn(dir, "order_ours.xlsx");
    // createNew makes a workbook with one sheet named orders. The inner block below ends the Exl's
    // lifetime after save, before the file is read back.
    ASSERT_TRUE(Exl::createNew(orders, u"orders"));
    {
        Exl book(ExlRef(orders, 0));
        ASSERT_TRUE(book.isOpen());
        book.setRowTexts(0, kHeader);
        int32_t r = 1;
        for (const InteropLine& l : kLines) {
            book.setNumber(r, 0, l.order);
            book.setInt(r, 1, l.seq);
            book.setInt(r, 2, l.artNo);
            book.setText(r, 3, l.rcv);
            book.setInt(r, 4, l.eRcv);
            book.setInt(r, 5, l.pm);
            book.setInt(r, 6, l.qty);
            book.setNumber(r, 7, l.price);
            book.setDateSerial(r, 8, day(l.rcvM, l.rcvD));
            book.setDateSerial(r, 9, day(l.origM, l.origD));
            if (l.needM != 0) book.setDateSerial(r, 10, day(l.needM, l.needD));
            book.setText(r, 11, u"CSM-1");
            book.setDateSerial(r, 12, day(3, 11));
            if (l.note) book.setText(r, 13, l.note);
            // The date style goes on columns 8, 9, 10 and 12 of every line, including column 10
            // where it was left blank.
            for (int32_t c : {8, 9, 10, 12}) book.applyStyle(r, c, exlDateStyle());
            ++r;
        }
        book.setText(r, 0, u"END");
        book.setNumber(r + 1, 0, 4500120103);
        book.setInt(r + 1, 2, 40000010);
        book.setInt(r + 1, 6, 10);
        ASSERT_TRUE(book.save());
    }
    // The order sheet read from the book just written is the source of saved_ours.xlsx, which
    // ReadsTheBooks reads back.
    OrderSheet* sheet = OrderSheet::fromOrderFile(ExlRef(orders, 0), 0, false, nullptr);
    const WStr saved = pathIn(dir, "saved_ours.xlsx");
    ASSERT_TRUE(Exl::createNew(saved, u"orders"));
    Exl out(ExlRef(saved, 0));
    writeSavedOrders(*sheet, out);
    ASSERT_TRUE(out.save());
}

// Both order books must give the expected rows and match each other, with equal import counts.
// Then both saved orders sheets must read back to the rows of our order book.
TEST_F(OrderBookInterop, ReadsTheBooks) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by order_book_check.py";
    OrderImportCounts ourCounts, theirCounts;
    const auto ours = readOrderRows(ExlRef(pathIn(dir, "order_ours.xlsx"), 0), 0, false, &ourCounts);
    const auto theirs = readOrderRows(ExlRef(pathIn(dir, "order_openpyxl.xlsx"), 0), 0, false, &theirCounts);
    expectOrderRows(ours);
    expectOrderRows(theirs);
    expectSameOrderRows(ours, theirs);
    EXPECT_EQ(ourCounts, (OrderImportCounts{1, 0, 1}));
    EXPECT_EQ(theirCounts, ourCounts);

    // Also reads back the CsmPlanDate written in column 12 of every line, 3/11.
    OrderSheet* fromOrders = OrderSheet::fromOrderFile(ExlRef(pathIn(dir, "order_ours.xlsx"), 0), 0, false, nullptr);
    EXPECT_EQ(fromOrders->csmPlanDate, day(3, 11));
    // Each saved sheet, ours and openpyxl's, goes into a fresh OrderSheet. It must then match the
    // order book's rows, plan date, consumer number and bal.
    for (const char* name : {"saved_ours.xlsx", "saved_openpyxl.xlsx"}) {
        SCOPED_TRACE(name);
        OrderSheet back;
        ASSERT_TRUE(readSavedOrders(back, ExlRef(pathIn(dir, name), 0), 0));
        expectSameOrderRows(fromOrders->rows, back.rows);
        EXPECT_EQ(back.csmPlanDate, day(3, 11));
        EXPECT_EQ(back.csmNo, WStr(u"CSM-1"));
        EXPECT_EQ(back.bal, fromOrders->bal);
    }
}

}  // namespace
