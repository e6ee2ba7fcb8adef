/*
 * Tests the WMS stock view and the OWR allocation against a ledger of dated stock movements. The
 * fixture constructor resets theToday, the ledger, WMS and OWR, and the saved values are put back
 * afterwards. A test fills baseStock, firstDay and ledger pages, calls cook to derive each day's
 * start, end, keep and free stock, and reads stockOfDay. The allocation tests build
 * thePlanOrderSheet, cook the view and call allocate for one key. They then check bal2 per row and
 * the per-article demand, stock, pending and leftover.
 */
#include "orders/stock_view.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/date.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet_fixture.h"
#include "support/scoped_state.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

// Today is Tuesday 2026-12-15; the globals are put back afterwards.
class StockViewTest : public testing::Test {
protected:
    // The two one-piece articles are made after the globals are reset; ua_ is a_ as the unsigned
    // index used by per-article vectors and maps.
    StockViewTest()
        : today_(theToday), sheet_(thePlanOrderSheet), ledger_(theInventoryLedger), wms_(theWMS), owr_(theOWR) {
        theToday = ymdDayOf(2026, 12, 15);
        theInventoryLedger = InventoryLedger();
        theWMS = WMS();
        theOWR = OWR();
        a_ = article(u"10000001", 1);
        b_ = article(u"10000002", 1);
        ua_ = static_cast<uint32_t>(a_);
    }
    static int32_t day(int32_t k) { return ymdDayOf(2026, 12, 15) + k; }

    MastersScope masters_;
    ScopedRestore<std::optional<int32_t>> today_;
    ScopedRestore<OrderSheet> sheet_;
    ScopedRestore<InventoryLedger> ledger_;
    ScopedRestore<WMS> wms_;
    ScopedRestore<OWR> owr_;
    int32_t a_ = -1, b_ = -1;
    uint32_t ua_ = 0;
};

TEST_F(StockViewTest, WithoutTheInventorySwitchEveryDayIsUnlimited) {
    theAccountProfile.qInventoryConstraint = false;
    // With the switch off, the ledger movement and the empty source change nothing. The base stock
    // and every day's stock stay unlimited, even well before or after the movement.
    theInventoryLedger.setQty(makePageId(day(2), 0, 1), a_, 5);
    theWMS.setSource(ExlRef());
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{kUnlimitedStock, kUnlimitedStock}));
    for (int32_t d : {day(-30), day(0), day(2), day(50)})
        EXPECT_EQ(theWMS.stockOfDay(d), (ArticleVector{1610612733, 1610612733})) << d;
}

TEST_F(StockViewTest, EndsKeepsAndFreeStockOverThreeDays) {
    theAccountProfile.qInventoryConstraint = true;
    WMS& w = theWMS;
    w.baseStock = {10, 0};
    w.firstDay = day(0);
    // The last makePageId argument sets the direction here: 1 takes pieces out and 0 brings them
    // in, as the figures below trace.
    theInventoryLedger.setQty(makePageId(day(1), 0, 1), a_, 4);  // out on the second day
    theInventoryLedger.setQty(makePageId(day(2), 0, 0), a_, 8);  // in on the third
    w.cook();
    EXPECT_EQ(w.days, (std::vector<int32_t>{day(0), day(1), day(2)}));
    EXPECT_EQ(w.lastDay, day(2));
    ASSERT_EQ(w.endStock.size(), 3u);
    // Day 0 ends at 10 but keeps 4 for the outflow on day 1, so only 6 are free. Day 1 starts at
    // 10 and ends at 6. Day 2 starts at 6, gains 8 and ends at 14, all of it free.
    const int32_t ends[] = {10, 6, 14}, keeps[] = {4, 0, 0}, frees[] = {6, 6, 14}, starts[] = {10, 10, 6};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(w.startStock[k][ua_], starts[k]) << k;
        EXPECT_EQ(w.endStock[k][ua_], ends[k]) << k;
        EXPECT_EQ(w.keepStock[k][ua_], keeps[k]) << k;
        EXPECT_EQ(w.freeStock[k][ua_], frees[k]) << k;
    }
    // After the range the last day's free stock, before it the base stock.
    EXPECT_EQ(w.stockOfDay(day(9)), (ArticleVector{14, 0}));
    // Inside the range the lookup gives that day's free stock.
    EXPECT_EQ(w.stockOfDay(day(1)), (ArticleVector{6, 0}));
    EXPECT_EQ(w.stockOfDay(day(-1)), (ArticleVector{10, 0}));
    EXPECT_EQ(perArticleDiff(w.endStock[2], w.freeStock[2]), w.keepStock[2]);
}

// With no firstDay set, the range runs from today to the last ledger day, so it holds four days.
// The outflow of 4 on day 3 already leaves only 6 free on day 0.
TEST_F(StockViewTest, WithoutAnImportTheRangeStartsAtTodayOrTheFirstLedgerDay) {
    theAccountProfile.qInventoryConstraint = true;
    WMS& w = theWMS;
    w.baseStock = {10, 10};
    theInventoryLedger.setQty(makePageId(day(3), 0, 1), a_, 4);
    w.cook();
    ASSERT_FALSE(w.days.empty());
    EXPECT_EQ(w.days.front(), day(0));
    EXPECT_EQ(w.days.back(), day(3));
    EXPECT_EQ(w.freeStock.size(), 4u);
    EXPECT_EQ(w.stockOfDay(day(0)), (ArticleVector{6, 10}));
    EXPECT_EQ(w.stockOfDay(day(3)), (ArticleVector{6, 10}));
    // Any day before the range falls back to the base stock.
    EXPECT_EQ(w.stockOfDay(day(-400)), (ArticleVector{10, 10}));
    // A movement on a past day starts the range there.
    theInventoryLedger.setQty(makePageId(day(-2), 0, 0), b_, 5);
    w.cook();
    EXPECT_EQ(w.days.front(), day(-2));
    EXPECT_EQ(w.stockOfDay(day(-2)), (ArticleVector{6, 15}));
}

TEST_F(StockViewTest, AnEmptyLedgerAfterAnImportGivesAnEmptyRange) {
    theAccountProfile.qInventoryConstraint = true;
    WMS& w = theWMS;
    w.baseStock = {7, 3};
    w.firstDay = day(0);
    // firstDay is set but the ledger holds nothing, so cook builds no days and every lookup falls
    // back to the base stock.
    w.cook();
    EXPECT_TRUE(w.days.empty());
    EXPECT_TRUE(w.freeStock.empty());
    EXPECT_EQ(w.stockOfDay(day(0)), (ArticleVector{7, 3}));
    EXPECT_EQ(w.stockOfDay(day(5)), (ArticleVector{7, 3}));
}

// Day 1 adds 1e9 to the unlimited base of a and goes past int32, so that day's end is held at the
// int32 maximum. The running figure is not held, though: after the outflow on day 2, the end is
// the true sum again.
TEST_F(StockViewTest, UnlimitedStockPlusIncomingIsHeldTo32Bits) {
    theAccountProfile.qInventoryConstraint = true;
    WMS& w = theWMS;
    w.baseStock = {kUnlimitedStock, 0};
    w.firstDay = day(0);
    theInventoryLedger.setQty(makePageId(day(1), 0, 0), a_, 1000000000);
    theInventoryLedger.setQty(makePageId(day(2), 0, 1), a_, 600000000);
    w.cook();
    ASSERT_EQ(w.endStock.size(), 3u);
    EXPECT_EQ(w.endStock[1][ua_], std::numeric_limits<int32_t>::max());
    // 1610612733 + 1000000000 - 600000000 fits again.
    EXPECT_EQ(w.endStock[2][ua_], 2010612733);
    EXPECT_EQ(w.freeStock[2][ua_], 2010612733);
}

TEST_F(StockViewTest, WithTheSwitchOnAnotherAccountKeepsItsStock) {
    theAccountProfile.qInventoryConstraint = true;
    theWMS.baseStock = {5, 6};
    // With the switch on, setSource records the new source but leaves the base stock as it was
    // set.
    theWMS.setSource(ExlRef(u"stock.xlsx", 2));
    EXPECT_EQ(theWMS.source, ExlRef(u"stock.xlsx", 2));
    EXPECT_EQ(theWMS.baseStock, (ArticleVector{5, 6}));
}

// ---- Allocation ------------------------------------------------------------------

class AllocationTest : public StockViewTest {
protected:
    // Rows of article a for the key, stock of a on today (b has none).
    void plan(const std::vector<std::pair<int32_t, int32_t>>& qtyAndDay, int32_t stock) {
        key_ = RcvUnitKeys::make(u"603-STO", false);
        std::vector<OrderRow> rows;
        for (const auto& [q, d] : qtyAndDay) rows.push_back(row(a_, key_, q, d));
        rows.push_back(row(b_, key_, 3, day(0)));
        // Rows of a come first in the given order and the single row of b, which has no stock,
        // comes last, so bal2 lists a's rows and then b's 0.
        build(thePlanOrderSheet, rows);
        theAccountProfile.qInventoryConstraint = true;
        theWMS.baseStock = {stock, 0};
        theWMS.firstDay = day(0);
        theWMS.cook();
        // Allocation for today and this one key writes bal2 for each sheet row and fills the OWR
        // per-article figures.
        theOWR.allocate(day(0), {key_});
    }
    RcvUnitKey key_ = 0;
};

TEST_F(AllocationTest, DueRowCoveredAndTheOneLaterRowPartly) {
    // Stock 10: the overdue row takes its 6 and day(-1) ends in state 1. The row due in two days
    // is alone on its day and gets the other 4, leaving day(2) in state 2.
    plan({{6, day(-1)}, {5, day(2)}}, 10);
    EXPECT_EQ(thePlanOrderSheet.bal2, (std::vector<int32_t>{6, 4, 0}));
    const OwrArticle& a = theOWR.articles[ua_];
    EXPECT_EQ(a.demand, 11);
    EXPECT_EQ(a.stock, 10);
    EXPECT_EQ(a.pending, 0);
    EXPECT_EQ(a.leftover, 0);
    EXPECT_EQ(a.daysByOrig.at(day(-1)).state, 1);
    EXPECT_EQ(a.daysByOrig.at(day(2)).state, 2);
}

TEST_F(AllocationTest, TwoLaterRowsOfOneDayAreUndecided) {
    // Stock 10 cannot fill both rows of one later day, so both stay undecided (-1). All 10 pieces
    // remain as leftover, their 11 pieces are pending, and the day is in state 3 with total 11.
    plan({{6, day(2)}, {5, day(2)}}, 10);
    EXPECT_EQ(thePlanOrderSheet.bal2, (std::vector<int32_t>{-1, -1, 0}));
    const OwrArticle& a = theOWR.articles[ua_];
    EXPECT_EQ(a.leftover, 10);
    EXPECT_EQ(a.pending, 11);
    EXPECT_EQ(a.daysByOrig.at(day(2)).state, 3);
    EXPECT_EQ(a.daysByOrig.at(day(2)).total, 11);
}

TEST_F(AllocationTest, CasesOfOneArticle) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> rows;
        int32_t stock;
        std::vector<int32_t> bal2;  // rows of a, then the row of b
        int32_t pending, leftover;
    };
    // Traces: with stock 12, rows of 6 and 5 leave 1, so the next-day row of 4 gets that 1. With
    // stock 8 and two rows on day(-1), 6 go to day(-2). The 2 left cannot fill 5 + 4, so both rows
    // are -1, pending 9 and leftover 2.
    const Case cases[] = {
        {"no stock", {{6, day(-1)}, {5, day(2)}}, 0, {0, 0, 0}, 0, 0},
        {"stock covers all", {{6, day(-1)}, {5, day(2)}}, 20, {6, 5, 0}, 0, 9},
        {"stock covers all, one left", {{6, day(-1)}, {5, day(0)}}, 12, {6, 5, 0}, 0, 1},
        {"due covered, the one later row partly", {{6, day(-1)}, {5, day(0)}, {4, day(1)}}, 12, {6, 5, 1, 0}, 0, 0},
        {"short of the due rows: walk by date", {{6, day(-2)}, {5, day(-1)}}, 8, {6, 2, 0}, 0, 0},
        {"short: two open rows of a day", {{6, day(-2)}, {5, day(-1)}, {4, day(-1)}}, 8, {6, -1, -1, 0}, 9, 2},
        {"short: later days not covered", {{6, day(-2)}, {5, day(1)}}, 5, {5, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        plan(c.rows, c.stock);
        EXPECT_EQ(thePlanOrderSheet.bal2, c.bal2) << c.what;
        EXPECT_EQ(theOWR.articles[ua_].pending, c.pending) << c.what;
        EXPECT_EQ(theOWR.articles[ua_].leftover, c.leftover) << c.what;
        // b never receives stock, whatever a's case.
        EXPECT_EQ(theOWR.articles[static_cast<size_t>(b_)].stock, 0) << c.what;
    }
}

TEST_F(AllocationTest, CookXgrSumsOpenAndCoveredPiecesPerKey) {
    plan({{6, day(-1)}, {5, day(2)}}, 10);
    // cookXgr sums per key the open pieces, 6 + 5 of a and 3 of b, and the covered pieces from
    // bal2, 6 + 4 of a and none of b.
    theOWR.cookXgr();
    EXPECT_EQ(theOWR.balByKey.at(key_), (JnMap{{ua_, 11}, {static_cast<uint32_t>(b_), 3}}));
    EXPECT_EQ(theOWR.coveredByKey.at(key_), (JnMap{{ua_, 10}, {static_cast<uint32_t>(b_), 0}}));
    const RcvUnitKey other = RcvUnitKeys::make(u"639-STO", true);
    // A key with no rows gets an empty covered map, and remainingByArticle over both keys gives
    // the same 10 and 0 as the covered map of key_.
    EXPECT_EQ(theOWR.remainingByArticle({key_, other}), (JnMap{{ua_, 10}, {static_cast<uint32_t>(b_), 0}}));
    EXPECT_TRUE(theOWR.coveredByKey.at(other).empty());
    // Undecided rows (-1) are not covered pieces.
    plan({{6, day(2)}, {5, day(2)}}, 10);
    theOWR.cookXgr();
    // The 10 pieces of a stay as leftover here, yet a's covered count is 0.
    EXPECT_EQ(theOWR.coveredByKey.at(key_).at(ua_), 0);
}

}  // namespace
