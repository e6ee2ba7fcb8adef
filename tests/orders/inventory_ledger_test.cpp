/*
 * Tests InventoryLedger, which keeps movements by kind, day and page id. It books their article
 * quantities into per-day stockIn and stockOut maps and applies their row quantities to the
 * balances of thePlanOrderSheet. use replaces a page's earlier effects, remove undoes them, erase
 * drops a page without undoing anything, setQty changes one article in place and rebuildStock
 * recomputes everything from the stored movements. newPageId numbers pages per day and kind in
 * twelve bits, and loadMemo reads movements and counters from a sixteen-sheet memo0.xlsx, all or
 * nothing.
 */
#include "orders/inventory_ledger.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/date.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "orders/stock_view.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/exl_fixture.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

// Every global a ledger test touches is put back afterwards; today is
// Tuesday 2026-12-15.
class LedgerTest : public ExlTest {
protected:
    // The ScopedRestore members copy the globals in the initializer list, before the body
    // overwrites them, so each test's changes are undone when the fixture is destroyed.
    LedgerTest()
        : today_(theToday), sheet_(thePlanOrderSheet), ledger_(theInventoryLedger), wms_(theWMS), owr_(theOWR) {
        theToday = ymdDayOf(2026, 12, 15);
        theInventoryLedger = InventoryLedger();
        theWMS = WMS();
        theOWR = OWR();
        a_ = article(u"10000001", 10);
        b_ = article(u"10000002", 4);
        k_ = RcvUnitKeys::make(u"236-STO", false);
        // Row 0 plans 30 of a_ and row 1 plans 8 of b_, so the balances start at 30 and 8.
        build(thePlanOrderSheet, {row(a_, k_, 30, day(0)), row(b_, k_, 8, day(1))});
    }
    static int32_t day(int32_t k) { return ymdDayOf(2026, 12, 15) + k; }
    // Works on a copy and returns an empty map for a day with no entry, so a lookup with [] never
    // adds to the ledger's maps.
    static JnMap stockOn(const std::map<int32_t, JnMap>& side, int32_t d) {
        auto it = side.find(d);
        return it == side.end() ? JnMap() : it->second;
    }
    // Builds a kind 2 page moving qa of a_ out on plan row rowA. Its unbound units change no
    // balance, as row 1's unchanged balance in the use test shows.
    InventoryMovement shipment(int32_t d, int32_t n, int32_t qa, int32_t rowA) const {
        InventoryMovement m;
        m.pageId = makePageId(d, n, 2);
        m.artQty[static_cast<uint32_t>(a_)] = qa;
        m.rowQty[static_cast<uint32_t>(rowA)] = qa;
        m.rowQty[0xFFFFFFFFu] = 5;  // unbound units
        return m;
    }

    MastersScope masters_;
    ScopedRestore<std::optional<int32_t>> today_;
    ScopedRestore<OrderSheet> sheet_;
    ScopedRestore<InventoryLedger> ledger_;
    ScopedRestore<WMS> wms_;
    ScopedRestore<OWR> owr_;
    int32_t a_ = -1, b_ = -1;
    RcvUnitKey k_ = 0;
};

TEST_F(LedgerTest, NewPageIdsShareOneNumberingForDayShipmentsOnly) {
    InventoryLedger& led = theInventoryLedger;
    const int32_t d = day(3);
    // Kinds 2 and 3 draw from one numbering per day (0, 1, then 2 for the kind 3 page), while kind
    // 4, kind 0 and the next day each start at 0.
    EXPECT_EQ(pageNumber(led.newPageId(d, 2)), 0);
    EXPECT_EQ(pageNumber(led.newPageId(d, 2)), 1);
    const PageId v = led.newPageId(d, 3);
    EXPECT_EQ(pageNumber(v), 2);
    EXPECT_EQ(pageKind(v), 3);
    EXPECT_EQ(pageNumber(led.newPageId(d, 4)), 0);
    EXPECT_EQ(pageNumber(led.newPageId(d, 0)), 0);
    EXPECT_EQ(pageNumber(led.newPageId(d + 1, 2)), 0);  // another day starts again
    // A unit quantity page is a kind 4 page dated two days after today, numbered 0 and then 1.
    const PageId u = led.newUnitQtyPageId();
    EXPECT_EQ(pageDay(u), day(2));
    EXPECT_EQ(pageKind(u), 4);
    EXPECT_EQ(pageNumber(u), 0);
    EXPECT_EQ(pageNumber(led.newUnitQtyPageId()), 1);
}

TEST_F(LedgerTest, APageNumberPastTwelveBitsIsRefusedAndTheCounterStays) {
    InventoryLedger& led = theInventoryLedger;
    const int32_t d = day(3);
    led.pageCounters[2][d] = 4095;
    led.pageCounters[3][d] = 4095;
    // 4095 is the largest twelve-bit number and is still handed out. After that, kinds 2 and 3
    // throw, the counters stay at 4096, and kind 1 on the same day is unaffected.
    EXPECT_EQ(pageNumber(led.newPageId(d, 2)), 4095);
    EXPECT_EQ(pageKind(led.newPageId(d, 1)), 1);
    EXPECT_THROW(led.newPageId(d, 2), std::out_of_range);
    EXPECT_THROW(led.newPageId(d, 3), std::out_of_range);
    EXPECT_EQ(led.pageCounters[2][d], 4096);
    EXPECT_EQ(led.pageCounters[3][d], 4096);
    // A kind of 8 and a day of 70000 are refused too, and the refused day leaves no counter entry
    // behind.
    EXPECT_THROW(led.newPageId(d, 8), std::out_of_range);
    EXPECT_THROW(led.newPageId(70000, 1), std::out_of_range);
    EXPECT_EQ(led.pageCounters[1].count(70000), 0u);
}

TEST_F(LedgerTest, UseReplacesTheOldEffectsAndTwiceIsOnce) {
    InventoryLedger& led = theInventoryLedger;
    OrderSheet& s = thePlanOrderSheet;
    led.use(shipment(day(1), 0, 20, 0));
    EXPECT_EQ(stockOn(led.stockOut, day(1)), (JnMap{{static_cast<uint32_t>(a_), 20}}));
    // The 20 shipped from row 0 lower bal and bal2 from 30 to 10, while bal1 is not changed by a
    // shipment.
    EXPECT_EQ(s.bal, (std::vector<int32_t>{10, 8}));
    EXPECT_EQ(s.bal2, (std::vector<int32_t>{10, 8}));
    EXPECT_EQ(s.bal1, (std::vector<int32_t>{30, 8}));
    led.use(shipment(day(1), 0, 20, 0));
    EXPECT_EQ(stockOn(led.stockOut, day(1)), (JnMap{{static_cast<uint32_t>(a_), 20}}));
    EXPECT_EQ(s.bal, (std::vector<int32_t>{10, 8}));
    // A new content of the page: the old 20 pieces go back, the new 10 go out.
    led.use(shipment(day(1), 0, 10, 0));
    EXPECT_EQ(stockOn(led.stockOut, day(1)), (JnMap{{static_cast<uint32_t>(a_), 10}}));
    EXPECT_EQ(s.bal, (std::vector<int32_t>{20, 8}));
    EXPECT_EQ(s.bal2, (std::vector<int32_t>{20, 8}));
    led.remove(makePageId(day(1), 0, 2));
    // Removing the page leaves a zero count in stockOut rather than erasing the entry, and leaves
    // the day's shipment list empty but present.
    EXPECT_EQ(stockOn(led.stockOut, day(1)), (JnMap{{static_cast<uint32_t>(a_), 0}}));
    EXPECT_EQ(s.bal, (std::vector<int32_t>{30, 8}));
    EXPECT_TRUE(led.dayShipmentMovements().at(day(1)).empty());
}

TEST_F(LedgerTest, EffectsByKindAndSwitch) {
    InventoryLedger& led = theInventoryLedger;
    OrderSheet& s = thePlanOrderSheet;
    struct Case {
        int32_t kind;
        uint8_t stockOff, orderOff;
        int32_t in, out, bal0;
    };
    // Per case: kind 0 books in, and kind 1 books out without touching balances. Kind 2 books out
    // and lowers the row balance unless orderOff is set; stockOff keeps it out of stock but the
    // balance still drops. Kinds 3 and 4, and a stockOff kind 0, book nothing, and each remove
    // puts everything back.
    const Case cases[] = {
        {0, 0, 0, 20, 0, 30}, {1, 0, 0, 0, 20, 30}, {2, 0, 0, 0, 20, 10}, {2, 0, 1, 0, 20, 30},
        {2, 1, 0, 0, 0, 10},  {3, 0, 0, 0, 0, 30},  {4, 0, 0, 0, 0, 30},  {0, 1, 0, 0, 0, 30},
    };
    for (const Case& c : cases) {
        InventoryMovement m = shipment(day(2), 0, 20, 0);
        m.pageId = makePageId(day(2), 0, c.kind);
        m.stockOff = c.stockOff;
        m.orderOff = c.orderOff;
        led.use(m);
        EXPECT_EQ(stockOn(led.stockIn, day(2))[static_cast<uint32_t>(a_)], c.in) << c.kind;
        EXPECT_EQ(stockOn(led.stockOut, day(2))[static_cast<uint32_t>(a_)], c.out) << c.kind;
        EXPECT_EQ(s.bal[0], c.bal0) << c.kind;
        led.remove(m.pageId);
        EXPECT_EQ(stockOn(led.stockIn, day(2))[static_cast<uint32_t>(a_)], 0) << c.kind;
        EXPECT_EQ(stockOn(led.stockOut, day(2))[static_cast<uint32_t>(a_)], 0) << c.kind;
        EXPECT_EQ(s.bal[0], 30) << c.kind;
    }
}

TEST_F(LedgerTest, RemovingAPageWithoutAMovementChangesNothing) {
    InventoryLedger& led = theInventoryLedger;
    led.use(shipment(day(1), 0, 20, 0));
    const InventoryLedger before = led;
    const std::vector<int32_t> bal = thePlanOrderSheet.bal;
    led.remove(makePageId(day(1), 1, 2));
    // Removing an unknown page leaves the stored page, the stock and the balances as they were.
    EXPECT_EQ(led.movements[2].at(day(1)).size(), 1u);
    EXPECT_EQ(led.stockOut, before.stockOut);
    EXPECT_EQ(thePlanOrderSheet.bal, bal);
    // erase returns how many pages it dropped: 0 for the unknown page and 1 for the stored one.
    EXPECT_EQ(led.erase(makePageId(day(1), 1, 2)), 0u);
    EXPECT_EQ(led.erase(makePageId(day(1), 0, 2)), 1u);
    EXPECT_EQ(led.stockOut, before.stockOut);  // erase undoes nothing
}

TEST_F(LedgerTest, SetQtyBooksKindZeroInAndEveryOtherKindOut) {
    InventoryLedger& led = theInventoryLedger;
    const auto a = static_cast<uint32_t>(a_);
    led.setQty(makePageId(day(1), 0, 0), a_, 7);
    // setQty replaces the count, so 7 followed by 5 leaves 5 in stockIn.
    led.setQty(makePageId(day(1), 0, 0), a_, 5);
    EXPECT_EQ(stockOn(led.stockIn, day(1))[a], 5);
    led.setQty(makePageId(day(1), 0, 3), a_, 4);  // kept as it is: kind 3 books outgoing stock on this path
    EXPECT_EQ(stockOn(led.stockOut, day(1))[a], 4);
    led.setQty(makePageId(day(1), 0, 3), a_, 0);
    EXPECT_EQ(stockOn(led.stockOut, day(1))[a], 0);
    // A zero count removes the article from the page's artQty.
    EXPECT_TRUE(led.at(makePageId(day(1), 0, 3)).artQty.empty());
    // at hands back a page for an id that is not stored yet; here it is a kind 1 page that the
    // test marks stockOff.
    InventoryMovement& off = led.at(makePageId(day(1), 1, 1));
    off.stockOff = 1;
    led.setQty(off.pageId, a_, 9);
    EXPECT_EQ(off.artQty.at(a), 9);
    // With stockOff set, the count is kept on the page but nothing is booked.
    EXPECT_EQ(stockOn(led.stockOut, day(1))[a], 0);
}

TEST_F(LedgerTest, RebuildStockSumsTheMovementsAndAppliesTheOrderEffects) {
    InventoryLedger& led = theInventoryLedger;
    const auto a = static_cast<uint32_t>(a_);
    led.at(makePageId(day(1), 0, 0)).artQty[a] = 12;
    led.at(makePageId(day(1), 0, 1)).artQty[a] = 3;
    InventoryMovement& ship = led.at(makePageId(day(1), 0, 2));
    ship.artQty[a] = 10;
    ship.rowQty[0] = 10;
    InventoryMovement& off = led.at(makePageId(day(1), 1, 2));
    off.artQty[a] = 100;
    off.stockOff = 1;
    off.orderOff = 1;
    off.rowQty[0] = 100;
    led.at(makePageId(day(1), 0, 3)).artQty[a] = 50;
    led.rebuildStock();
    EXPECT_EQ(stockOn(led.stockIn, day(1)), (JnMap{{a, 12}}));
    // Out is the kind 1 page's 3 plus the kind 2 page's 10. The stockOff page and the kind 3
    // page's 50 are not counted, unlike with setQty above.
    EXPECT_EQ(stockOn(led.stockOut, day(1)), (JnMap{{a, 13}}));
    // Only the kind 2 page lowers row 0 (30 - 10 = 20); the orderOff page's 100 does not.
    EXPECT_EQ(thePlanOrderSheet.bal[0], 20);
}

// ---- memo0.xlsx -----------------------------------------------------------------

class LedgerMemoTest : public LedgerTest {
protected:
    // memoryDir points at the test's directory with a trailing slash, which is where writeMemo
    // puts memo0.xlsx for loadMemo.
    LedgerMemoTest() : profileDir_(theAccountProfile.memoryDir) {
        MastersScope::useAccount(u"vamo0");
        theAccountProfile.memoryDir = w(dir_.path()) + u"/";
        // The plan sheet as read again: its balances hold no ledger effect.
        build(thePlanOrderSheet, {row(a_, k_, 30, day(0)), row(b_, k_, 8, day(1))});
    }
    // Sheets 0-7 movements, 8-15 counters, written by our writer.
    void writeMemo(const std::function<void(Exl&, int32_t)>& fill) {
        std::vector<WStr> names;
        for (int32_t s = 0; s < 16; ++s) names.push_back(u"S" + intText(s, false, 1));
        const WStr path = newBook("memo0.xlsx", names);
        for (int32_t s = 0; s < 16; ++s) {
            Exl book(ExlRef(path, s));
            ASSERT_TRUE(book.isOpen());
            fill(book, s);
            ASSERT_TRUE(book.save());
        }
    }
    // Lays one page out as a column: the id text in row 0, the name in row 1, the stockOff flag in
    // row 2, the number of article cells in row 3 and the article-count cells from row 4 down.
    static void movement(Exl& b, int32_t col, PageId id, const WStr& name, bool stockOff,
                         const std::vector<WStr>& cells) {
        b.setText(0, col, intText(static_cast<int32_t>(id), false, 1));
        b.setText(1, col, name);
        b.setYesNo(2, col, stockOff);
        b.setNumber(3, col, static_cast<double>(cells.size()));
        for (size_t i = 0; i < cells.size(); ++i) b.setText(4 + static_cast<int32_t>(i), col, cells[i]);
    }

    ScopedRestore<WStr> profileDir_;
};

TEST_F(LedgerMemoTest, PastDaysAreSkippedTodayIsKeptAndStockRebuilt) {
    const auto a = static_cast<uint32_t>(a_);
    const auto b = static_cast<uint32_t>(b_);
    writeMemo([&](Exl& book, int32_t s) {
        if (s == 0) {
            movement(book, 0, makePageId(day(0), 0, 0), u"in today", false, {u"10000001-40", u"99999999-3"});
            movement(book, 1, makePageId(day(-1), 0, 0), u"in yesterday", false, {u"10000001-99"});
        }
        if (s == 2) {
            movement(book, 0, makePageId(day(2), 0, 2), u"ship", false,
                     {u"10000001-6", u"10000002-4", u"10000001-7"});  // a later cell replaces the count
            movement(book, 1, makePageId(day(2), 1, 2), u"ship off", true, {u"10000002-8"});
        }
        if (s == 10) {  // kind 2 counters
            book.setNumber(0, 0, 2);
            // A counter sheet holds the number of entries in row 0 and then one day and counter
            // pair per row from row 1.
            book.setNumber(1, 0, day(-1));
            book.setNumber(1, 1, 9);
            book.setNumber(2, 0, day(2));
            book.setNumber(2, 1, 2);
        }
    });
    InventoryLedger& led = theInventoryLedger;
    led.loadMemo();
    // Only today's kind 0 page is loaded, and yesterday's page is skipped.
    ASSERT_EQ(led.movements[0].size(), 1u);
    const InventoryMovement& in = led.movements[0].at(day(0)).at(makePageId(day(0), 0, 0));
    EXPECT_EQ(in.name, u"in today");
    // The cell of the article that was never created for this test is dropped.
    EXPECT_EQ(in.artQty, (JnMap{{a, 40}}));
    EXPECT_EQ(in.stockOff, 0);
    const InventoryMovement& ship = led.movements[2].at(day(2)).at(makePageId(day(2), 0, 2));
    EXPECT_EQ(ship.artQty, (JnMap{{a, 7}, {b, 4}}));
    EXPECT_EQ(ship.orderOff, 0);
    // Loaded pages carry no row quantities, which is why the balances below stay at 30 and 8.
    EXPECT_TRUE(ship.rowQty.empty());
    EXPECT_EQ(led.movements[2].at(day(2)).at(makePageId(day(2), 1, 2)).stockOff, 1);
    EXPECT_EQ(stockOn(led.stockIn, day(0)), (JnMap{{a, 40}}));
    EXPECT_EQ(stockOn(led.stockOut, day(2)), (JnMap{{a, 7}, {b, 4}}));
    // The past day's counter is dropped like its page, and day(2)'s counter of 2 makes the next
    // number 2.
    EXPECT_EQ(led.pageCounters[2], (std::map<int32_t, int32_t>{{day(2), 2}}));
    EXPECT_EQ(pageNumber(led.newPageId(day(2), 2)), 2);
    EXPECT_EQ(thePlanOrderSheet.bal, (std::vector<int32_t>{30, 8}));  // no rows in the memo's pages
}

TEST_F(LedgerMemoTest, AMissingFileLoadsNothing) {
    InventoryLedger& led = theInventoryLedger;
    led.loadMemo();
    for (const auto& m : led.movements) EXPECT_TRUE(m.empty());
    for (const auto& c : led.pageCounters) EXPECT_TRUE(c.empty());
    EXPECT_TRUE(led.stockIn.empty());
    EXPECT_TRUE(led.stockOut.empty());
}

TEST_F(LedgerMemoTest, NothingForTheAccountQuav) {
    writeMemo([&](Exl& book, int32_t s) {
        if (s == 0) movement(book, 0, makePageId(day(0), 0, 0), u"in", false, {u"10000001-40"});
    });
    // Switching to the account quav makes loadMemo read nothing, although the file is in place.
    MastersScope::useAccount(u"quav");
    theAccountProfile.memoryDir = w(dir_.path()) + u"/";
    theInventoryLedger.loadMemo();
    EXPECT_TRUE(theInventoryLedger.movements[0].empty());
}

TEST_F(LedgerMemoTest, AMalformedCellLeavesTheLedgerAsItWas) {
    const auto a = static_cast<uint32_t>(a_);
    InventoryLedger& led = theInventoryLedger;
    InventoryMovement& kept = led.at(makePageId(day(1), 0, 0));
    kept.artQty[a] = 3;
    led.rebuildStock();
    struct Case {
        const char* what;
        WStr pageCell;
        WStr articleCell;
    };
    const Case cases[] = {
        {"short article cell", intText(static_cast<int32_t>(makePageId(day(0), 0, 0)), false, 1), u"10000001"},
        {"count no number", intText(static_cast<int32_t>(makePageId(day(0), 0, 0)), false, 1), u"10000001-x"},
        {"page id no number", u"page", u"10000001-5"},
    };
    for (const Case& c : cases) {
        // Each case writes a fresh file, so the previous case's bad cell does not carry over.
        std::filesystem::remove(dir_.path() / "memo0.xlsx");
        writeMemo([&](Exl& book, int32_t s) {
            if (s == 0) movement(book, 0, makePageId(day(0), 1, 0), u"good", false, {u"10000001-40"});
            if (s == 1) {
                movement(book, 0, 0, u"bad", false, {c.articleCell});
                // The page id cell written by movement is overwritten with the case's text.
                book.setText(0, 0, c.pageCell);
            }
            if (s == 9) {
                book.setNumber(0, 0, 1);
                book.setNumber(1, 0, day(3));
                book.setNumber(1, 1, 4);
            }
        });
        // The load throws and none of it is applied, neither the good page on sheet 0 nor the
        // counter on sheet 9. The page held before stays at the same address, and its stock stays
        // too.
        EXPECT_ANY_THROW(led.loadMemo()) << c.what;
        EXPECT_EQ(led.movements[0].size(), 1u) << c.what;
        EXPECT_EQ(led.movements[0].at(day(1)).size(), 1u) << c.what;
        EXPECT_EQ(&led.at(makePageId(day(1), 0, 0)), &kept) << c.what;
        EXPECT_TRUE(led.movements[1].empty()) << c.what;
        EXPECT_TRUE(led.pageCounters[1].empty()) << c.what;
        EXPECT_EQ(stockOn(led.stockIn, day(1)), (JnMap{{a, 3}})) << c.what;
        EXPECT_EQ(stockOn(led.stockIn, day(0)), JnMap()) << c.what;
    }
}

}  // namespace
