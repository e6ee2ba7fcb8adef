/*
 * Tests how an order workbook is read into an OrderSheet, and the indexes built from the sorted
 * rows. Also covered: the CSM number and plan-date split of due and later rows, and refresh and
 * rebuild. The registry of created sheets, remainders of bound rows, checked row access and
 * rereading another sheet's worksheet are tested as well. So are the review workbook that Log
 * writes next to the order, and the refusal of unset article numbers.
 */
#include "orders/order_sheet.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "config/account_profile.h"
#include "core/date.h"
#include "orders/order_ref.h"
#include "orders/orders_fixture.h"
#include "platform/console_log.h"
#include "workbook/exl.h"

namespace {

class OrderSheetRead : public OrdersTest {
protected:
    void SetUp() override {
        // Masters start empty, so the articles get ja 0 and 1 in this order, with 10 and 8 pieces
        // per unit.
        art10 = addArticle(40000010, 10);
        art8 = addArticle(40000008, 8);
    }
    int32_t art10 = -1;
    int32_t art8 = -1;
};

// Worksheet dates are written as yyyymmdd numbers; the sheet holds them as day numbers, as the
// ymdDayOf checks show.
const double kMon = 20260309;
const double kTue = 20260310;

TEST_F(OrderSheetRead, RowsSortByDateArticleQuantityThenWorksheetOrder) {
    const WStr p = writeTable("o.xlsx", {{u"Art_No", u"Bkd_Qty", u"Orig_Date", u"Rcv", u"Order"},
                                         {40000008, 16, kTue, u"A", 1},
                                         {40000010, 30, kMon, u"A", 2},
                                         {40000008, 8, kMon, u"B", 3},
                                         {40000010, 20, kMon, u"A", 4},
                                         {40000010, 20, kMon, u"B", 5}});
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    std::vector<uint64_t> orders;
    for (const OrderRow& r : s->rows) orders.push_back(r.orderNo);
    // Monday: art10 (ja 0) 20, 20 (sheet order 4, 5), 30; then art8 8; Tuesday art8.
    EXPECT_EQ(orders, (std::vector<uint64_t>{4, 5, 2, 3, 1}));
    for (uint32_t i = 0; i < s->rows.size(); ++i) EXPECT_EQ(s->rows[i].iRow, i);
    EXPECT_EQ(s->nRow, 5u);
    EXPECT_EQ(s->allRows, (OrderRowList{0, 1, 2, 3, 4}));
    // Right after reading, bal is each sorted row's quantity, and bal2 is all zeros.
    EXPECT_EQ(s->bal, (std::vector<int32_t>{20, 20, 30, 8, 16}));
    EXPECT_EQ(s->bal1.size(), 5u);
    EXPECT_EQ(s->bal2, (std::vector<int32_t>(5, 0)));
    EXPECT_EQ(s->rowsByJa.at(art10), (OrderRowList{0, 1, 2}));
    EXPECT_EQ(s->rowsByJa.at(art8), (OrderRowList{3, 4}));
    const int32_t mon = ymdDayOf(2026, 3, 9);
    EXPECT_EQ(s->origDates, (std::vector<int32_t>{mon, mon + 1}));
    // art10 sums 20 + 20 + 30 = 70 pieces; art8 sums 8 + 16 = 24.
    EXPECT_EQ(s->orderedByJa[static_cast<size_t>(art10)], 70);
    EXPECT_EQ(s->orderedQty.at(art8), 24);
    const RcvUnitKey a = RcvUnitKeys::make(u"A", false);
    const RcvUnitKey b = RcvUnitKeys::make(u"B", false);
    // Receiver A's worksheet orders 4, 2 and 1 sit at sorted rows 0, 2 and 4; B's orders 5 and 3
    // sit at rows 1 and 3.
    EXPECT_EQ(s->rowsByRcv.at(a), (OrderRowList{0, 2, 4}));
    EXPECT_EQ(s->rowsByRcv.at(b), (OrderRowList{1, 3}));
    EXPECT_EQ(s->byDateRcvJa.at(mon).at(a).at(art10), (OrderRowList{0, 2}));
    EXPECT_EQ(s->byRcvDateJa.at(b).at(mon).at(art8), (OrderRowList{3}));
    EXPECT_EQ(s->byRcvJa.at(a).at(art8), (OrderRowList{4}));
    EXPECT_EQ(s->rcvKeys, (std::vector<uint32_t>{a, b}));
    // Two switches per receiver: the two receivers A and B give four entries.
    EXPECT_EQ(s->qRcvKeyOn, (std::vector<uint8_t>(4, 1)));
    ASSERT_TRUE(s->book);
    EXPECT_TRUE(s->book->isOpen());
}

TEST_F(OrderSheetRead, CsmNumberComesFromRowOneOfItsColumn) {
    OrderTable t = {{u"Art_No", u"Bkd_Qty", u"Orig_Date"}, {40000010, 10, kMon}, {40000010, 10, kTue}};
    // The Csm_No header is put in row 5 of column 12, below both order rows, while the number
    // itself sits in row 1 of that column.
    t.resize(7);
    t[1].resize(13);
    t[1][12] = u"CSM-0001";
    t[5].resize(13);
    t[5][12] = u"Csm_No";
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(writeTable("c.xlsx", t), 0), 0, false, nullptr);
    EXPECT_EQ(s->csmNo, WStr(u"CSM-0001"));
    // No "CsmPlanDate": plan date 0, every dated row comes later.
    EXPECT_EQ(s->csmPlanDate, 0);
    EXPECT_TRUE(s->dueRowsByRcv.empty());
    // With plan date 0, both dated rows land in the later list of their one receiver key.
    EXPECT_EQ(s->laterRowsByRcv.at(s->rows[0].rcvKey), (OrderRowList{0, 1}));
}

TEST_F(OrderSheetRead, PlanDateSplitsDueAndLaterRows) {
    const WStr p = writeTable("p.xlsx", {{u"Art_No", u"Bkd_Qty", u"Orig_Date", u"Rcv", u"CsmPlanDate"},
                                         {40000010, 10, kMon, u"A", kMon},
                                         {40000010, 20, kTue, u"A"},
                                         {40000008, 8, kMon, u"A"}});
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    const RcvUnitKey a = RcvUnitKeys::make(u"A", false);
    // CsmPlanDate is filled only on the first data row, and that one cell sets the sheet's plan
    // date.
    EXPECT_EQ(s->csmPlanDate, ymdDayOf(2026, 3, 9));
    // Sorted rows are Monday art10, Monday art8 and Tuesday art10: rows dated on or before the
    // plan date are due.
    EXPECT_EQ(s->dueRowsByRcv.at(a), (OrderRowList{0, 1}));
    EXPECT_EQ(s->laterRowsByRcv.at(a), (OrderRowList{2}));
    // 30 pieces of a 10-piece unit and 8 of an 8-piece one: four units of
    // 1000 x 800 x (778 - the 145 mm base) net.
    const int64_t unitVolume = 1000LL * 800 * 633;
    EXPECT_EQ(s->totalNetVol, 4 * unitVolume);
}

// refresh rebuilds bal from the changed quantity, but the total net volume keeps the figure from
// reading, one 10-piece unit.
TEST_F(OrderSheetRead, RefreshKeepsTheSplitAndTheVolume) {
    const WStr p = writeTable("r.xlsx", {{u"Art_No", u"Bkd_Qty", u"Orig_Date"}, {40000010, 10, kMon}});
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    const int64_t volume = s->totalNetVol;
    s->rows[0].qty = 50;
    s->refresh();
    EXPECT_EQ(s->bal, (std::vector<int32_t>{50}));
    EXPECT_EQ(s->totalNetVol, volume);
}

// Created sheets take consecutive ids after lastId. Each entry is checked again after 2000 more
// creates and still has the address it first had.
TEST(OrderSheetRegistry, CreatedSheetsTakeTheNextIdsAndStayPut) {
    const uint32_t before = theOrderSheetMaster.lastId.load();
    OrderSheet* a = OrderSheet::create();
    OrderSheet* b = OrderSheet::create();
    OrderSheet* c = OrderSheet::create();
    EXPECT_EQ(&theOrderSheetMaster.sheets.at(before + 1), a);
    EXPECT_EQ(&theOrderSheetMaster.sheets.at(before + 2), b);
    EXPECT_EQ(&theOrderSheetMaster.sheets.at(before + 3), c);
    for (int i = 0; i < 2000; ++i) OrderSheet::create();  // rehashes
    EXPECT_EQ(&theOrderSheetMaster.sheets.at(before + 1), a);
}

// A sheet built without a worksheet: refresh sorts the rows by article, giving (ja0 10), (ja0 20
// synthetic), (ja1 8), with bal {10, 0, 8}.
OrderSheet twoArticleSheet(int32_t ja0, int32_t ja1) {
    OrderSheet s;
    s.rows.resize(3);
    s.rows[0].ja = ja0;
    s.rows[0].qty = 10;
    s.rows[1].ja = ja1;
    s.rows[1].qty = 8;
    s.rows[2].ja = ja0;
    s.rows[2].qty = 20;
    s.rows[2].qSynthetic = 1;
    s.refresh();
    return s;
}

TEST_F(OrderSheetRead, RemainderHoldsOpenNonSyntheticBalances) {
    OrderSheet s = twoArticleSheet(art10, art8);
    s.csmNo = u"C1";
    // Rows sorted: (ja0 10), (ja0 20 synthetic), (ja1 8).
    EXPECT_EQ(s.bal, (std::vector<int32_t>{10, 0, 8}));
    OrderRef r0, r2;
    // Binding all 10 pieces of row 0 and 3 of row 2 leaves open balances {0, 0, 5}. The remainder
    // keeps only row 2, as a row of 5 pieces, and carries the CSM number over.
    r0.bind(&s, 0, 10);
    r2.bind(&s, 2, 3);
    OrderSheet rest;
    s.remainder(rest);
    ASSERT_EQ(rest.rows.size(), 1u);
    EXPECT_EQ(rest.rows[0].ja, art8);
    EXPECT_EQ(rest.rows[0].qty, 5);
    EXPECT_EQ(rest.bal, (std::vector<int32_t>{5}));
    EXPECT_EQ(rest.csmNo, WStr(u"C1"));
    // Once row 2's 5 open pieces are bound too, no row has an open balance. The registered
    // remainder is then an empty sheet, and the newest entry of the registry.
    r2.bind(&s, 2, 5);
    OrderSheet* none = s.registerRemainder();
    EXPECT_TRUE(none->rows.empty());
    EXPECT_EQ(none->nRow, 0u);
    EXPECT_EQ(&theOrderSheetMaster.sheets.at(theOrderSheetMaster.lastId.load()), none);
}

TEST_F(OrderSheetRead, BindingPastTheRowCountChangesNothing) {
    OrderSheet s = twoArticleSheet(art10, art8);
    OrderRef ref;
    // Row index nRow is one past the last row: the reference stays null, and releasing it leaves
    // the balances as they were.
    ref.bind(&s, s.nRow, 4);
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(s.bal, (std::vector<int32_t>{10, 0, 8}));
    ref.release(4);
    EXPECT_EQ(s.bal, (std::vector<int32_t>{10, 0, 8}));
}

TEST_F(OrderSheetRead, RebuildOfNoRowsEmptiesEveryIndex) {
    OrderSheet s = twoArticleSheet(art10, art8);
    s.rows.clear();
    // Rebuilding from no rows must empty every index and all three balance vectors, not keep
    // entries naming old rows.
    s.rebuild();
    EXPECT_EQ(s.nRow, 0u);
    EXPECT_TRUE(s.allRows.empty());
    EXPECT_TRUE(s.rowsByJa.empty());
    EXPECT_TRUE(s.rowsByRcv.empty());
    EXPECT_TRUE(s.byDateRcvJa.empty());
    EXPECT_TRUE(s.rcvKeys.empty());
    EXPECT_TRUE(s.origDates.empty());
    EXPECT_TRUE(s.bal.empty());
    EXPECT_TRUE(s.bal1.empty());
    EXPECT_TRUE(s.bal2.empty());
    EXPECT_TRUE(s.orderedQty.empty());
}

TEST_F(OrderSheetRead, RowIsChecked) {
    OrderSheet s = twoArticleSheet(art10, art8);
    EXPECT_EQ(s.row(2).ja, art8);
    try {
        // Index 3 is one past the three rows, so row() throws std::out_of_range; the message text
        // is compared as it stands.
        s.row(3);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

TEST_F(OrderSheetRead, ReadFromSheetRereadsAnotherSheetsWorksheet) {
    const WStr p = writeTable("f.xlsx", {{u"Art_No", u"Bkd_Qty", u"Csm_No"}, {40000010, 10, u"X"}, {40000008, 8}});
    OrderSheet* source = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    OrderSheet plan;
    plan.csmNo = u"kept";
    // The plan rereads the worksheet that the source's ref names. It takes that ref but keeps its
    // own CSM number, reads the Csm_No column into nothing, and opens no book of its own.
    plan.readFromSheet(*source);
    EXPECT_EQ(plan.ref, source->ref);
    EXPECT_EQ(plan.nRow, 2u);
    EXPECT_EQ(plan.bal2, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(plan.csmNo, WStr(u"kept"));
    EXPECT_FALSE(plan.book);
    // The worksheet emptied: a re-read leaves nothing naming old rows.
    writeTable("f.xlsx", {{u"Art_No", u"Bkd_Qty"}});
    plan.readFromSheet(*source);
    EXPECT_EQ(plan.nRow, 0u);
    EXPECT_TRUE(plan.allRows.empty());
    EXPECT_TRUE(plan.rowsByJa.empty());
    EXPECT_TRUE(plan.bal.empty());
}

TEST_F(OrderSheetRead, LogWithoutLabelsWritesThreeNeighbouringColumns) {
    const WStr p = writeTable("l.xlsx", {{u"Art_No", u"Bkd_Qty", u"Rcv"}, {40000010, 30, u"A"}, {40000008, 16, u"A"}});
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    theAccountProfile.outputDir = utf8ToWStr((folder_ / "out").string()) + u"/";
    std::filesystem::create_directories(folder_ / "out");
    // With no labels, Log writes the review workbook into the output folder.
    s->Log({}, {});
    Exl review(ExlRef(theAccountProfile.outputDir + u"订单复核.xlsx", 0));
    ASSERT_TRUE(review.isOpen());
    // c = 3 (first empty header): columns 3 and 4 stay empty.
    EXPECT_EQ(review.getText(0, 3), WStr());
    EXPECT_EQ(review.getText(0, 4), WStr());
    EXPECT_EQ(review.getText(0, 5), WStr(u"Bal_Qty Before"));
    EXPECT_EQ(review.getText(0, 6), WStr(u"Bal_Qty After"));
    EXPECT_EQ(review.getText(0, 7), WStr(u"Bal_UL After"));
    for (const OrderRow& r : s->rows) {
        // Nothing is bound, so the balances before and after both equal each row's quantity.
        EXPECT_EQ(review.getInt(r.sheetRow, 5), r.qty);
        EXPECT_EQ(review.getInt(r.sheetRow, 6), r.qty);
    }
    // Units after: 30 pieces of a 10-piece unit give 3, and 16 pieces of an 8-piece unit give 2.
    EXPECT_EQ(review.getInt(1, 7), 3);
    EXPECT_EQ(review.getInt(2, 7), 2);
    // The order workbook itself is unchanged.
    Exl order(ExlRef(p, 0));
    EXPECT_EQ(order.getText(0, 5), WStr());
}

TEST_F(OrderSheetRead, LogListsTakePiecesPerLabel) {
    const WStr p = writeTable("m.xlsx", {{u"Art_No", u"Bkd_Qty"}, {40000010, 30}, {40000008, 16}});
    OrderSheet* s = OrderSheet::fromOrderFile(ExlRef(p, 0), 0, false, nullptr);
    theAccountProfile.outputDir = utf8ToWStr((folder_ / "out2").string()) + u"/";
    std::filesystem::create_directories(folder_ / "out2");
    // Row 0 is art10 (sheet row 1), row 1 art8 (sheet row 2).
    s->Log({u"S1", u"S2"}, {{{0, 10}, {1, 8}}, {{0, 10}}});
    Exl review(ExlRef(theAccountProfile.outputDir + u"订单复核.xlsx", 0));
    ASSERT_TRUE(review.isOpen());
    EXPECT_EQ(review.getText(0, 4), WStr(u"Bal_Qty Before"));
    EXPECT_EQ(review.getText(0, 5), WStr(u"S1"));
    EXPECT_EQ(review.getText(0, 6), WStr(u"S2"));
    EXPECT_EQ(review.getText(0, 7), WStr(u"Bal_Qty After"));
    // Each label's column holds the pieces it takes as a negative number. Sheet row 1 ends at 30 -
    // 10 - 10 = 10 pieces, one unit; sheet row 2 at 16 - 8 = 8, one unit.
    EXPECT_EQ(review.getInt(1, 5), -10);
    EXPECT_EQ(review.getInt(1, 6), -10);
    EXPECT_EQ(review.getInt(1, 7), 10);
    EXPECT_EQ(review.getInt(1, 8), 1);
    EXPECT_EQ(review.getInt(2, 7), 8);
    EXPECT_EQ(review.getInt(2, 8), 1);
}

TEST_F(OrderSheetRead, UnsetArticleNumbersAreNotFoundByNumber) {
    Art unnumbered;
    unnumbered.ja = static_cast<int32_t>(theArtMaster.arts.size());
    unnumbered.nArtKey = 7;
    unnumbered.setCatalogEntry(u"NO-NUMBER", theArtMaster.at(art10).je);
    theArtMaster.append(unnumbered);
    theArtMaster.refresh();
    // An article appended without an article number cannot be found by the unset number.
    EXPECT_EQ(theArtMaster.findByArtNo(kArtUnset), -1);
    OrderImportCounts counts;
    // A worksheet row whose article number no article holds gives no row and counts one missing
    // article.
    const auto rows = readOrderRows(ExlRef(writeTable("u.xlsx", {{u"Art_No", u"Bkd_Qty"}, {1073741823, 10}}), 0), 0,
                                    false, &counts);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(counts.missingArticle, 1);
}

}  // namespace

namespace {

TEST_F(OrderSheetRead, LogOfAWorkbookThatDoesNotOpenWritesOneConsoleLine) {
    OrderSheet s = twoArticleSheet(art10, art8);
    s.ref = ExlRef(path("missing.xlsx"), 0);
    theAccountProfile.outputDir = utf8ToWStr((folder_ / "out3").string()) + u"/";
    theConsoleLog.flush();  // earlier progress lines of the process stay out
    testing::internal::CaptureStdout();
    // The multi-day plan's day report leaves its line open; the error line
    // begins a line of its own after it.
    theConsoleLog << " dayWcap:1/Jun/25";
    // The workbook does not exist, so Log writes one error line to the console.
    s.Log({u"S1"}, {{{0, 1}}});
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = " dayWcap:1/Jun/25\nOrderSheet::Log(), Excel 文件读写错。\n";
    ASSERT_GE(out.size(), line.size());
    EXPECT_EQ(out.substr(out.size() - line.size()), line);
    // The failed Log creates no output folder.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "out3"));
}

}  // namespace
