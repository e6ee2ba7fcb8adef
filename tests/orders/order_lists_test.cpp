#include <gtest/gtest.h>

#include <stdexcept>

#include "core/date.h"
#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"
#include "support/scoped_state.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

class OrderListsTest : public MastersTest {
protected:
    OrderListsTest() : today_(theToday) {
        theToday = ymdDayOf(2026, 12, 15);  // a Tuesday
        a_ = article(u"10000001", 10);
        b_ = article(u"10000002", 4);
        k_ = RcvUnitKeys::make(u"236-STO", false);
        kE_ = RcvUnitKeys::make(u"639-STO", true);
        ua_ = static_cast<uint32_t>(a_);
    }
    static int32_t day(int32_t k) { return ymdDayOf(2026, 12, 15) + k; }

    ScopedRestore<std::optional<int32_t>> today_;
    OrderSheet s_;
    int32_t a_ = -1, b_ = -1;
    uint32_t ua_ = 0;
    RcvUnitKey k_ = 0, kE_ = 0;
};

TEST_F(OrderListsTest, PartUnitsAreNotCarriedBetweenDays) {
    build(s_, {row(a_, k_, 15, day(1)), row(a_, k_, 15, day(2))});
    const Rp rp{k_};
    EXPECT_EQ(s_.rpManulQty({rp}, BalMode::kBal), (RpQtyMap{{rp, JnMap{{ua_, 2}}}}));
    const RpQtyByDay byDay = s_.rpManulByDay({rp}, BalMode::kBal);
    EXPECT_EQ(byDay, (RpQtyByDay{{day(1), RpQtyMap{{rp, JnMap{{ua_, 1}}}}}, {day(2), RpQtyMap{{rp, JnMap{{ua_, 1}}}}}}));
}

TEST_F(OrderListsTest, EachKeyIsFlooredOnItsOwn) {
    build(s_, {row(a_, k_, 5, day(1)), row(a_, kE_, 5, day(1))});
    EXPECT_TRUE(s_.rpManulQty({Rp{k_, kE_}}, BalMode::kBal).empty());
    EXPECT_THROW(s_.rpManulQty({Rp{k_, RcvUnitKeys::make(u"603-STO", false)}}, BalMode::kBal), std::out_of_range);
}

TEST_F(OrderListsTest, SyntheticRowsComeInOnlyByTheirOrderedUnits) {
    build(s_, {row(a_, k_, 20, day(1)), row(a_, k_, 25, day(2), 100, true), row(b_, kE_, 3, day(1), 100, true)});
    const Rp rp{k_, kE_};
    EXPECT_EQ(s_.rpManulQty({rp}, BalMode::kBal), (RpQtyMap{{rp, JnMap{{ua_, 2}}}}));
    EXPECT_EQ(s_.rpQtyWithSynthetic({rp}, BalMode::kBal), (RpQtyMap{{rp, JnMap{{ua_, 4}}}}));
}

TEST_F(OrderListsTest, OrderListTakesWholeUnitsDayByDay) {
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> rows;  // pieces of a, day offset
        int32_t units;
        OrderPairList expected;
    };
    const Case cases[] = {
        {"three units over two days", {{25, 1}, {40, 2}}, 3, {{0, 20}, {1, 10}}},
        {"a row of less than a unit stays with 0", {{5, 1}, {10, 2}}, 1, {{0, 0}, {1, 10}}},
        {"more than the rows hold", {{25, 1}}, 5, {{0, 20}}},
        {"the later day is not touched once served", {{30, 1}, {30, 2}}, 2, {{0, 20}}},
    };
    for (const Case& c : cases) {
        std::vector<OrderRow> rows;
        for (const auto& [q, d] : c.rows) rows.push_back(row(a_, k_, q, day(d)));
        build(s_, rows);
        const std::vector<int32_t> bal = s_.bal;
        EXPECT_EQ(s_.orderList({{Rp{k_}, JnMap{{ua_, c.units}}}}, BalMode::kBal), c.expected) << c.what;
        EXPECT_EQ(s_.bal, bal) << c.what;
    }
}

TEST_F(OrderListsTest, OrderListWalksTheRpKeysInListOrderAndMergesRows) {
    // Day 1: kE's row before k's in the RP's list order; two RPs share k's rows.
    build(s_, {row(a_, k_, 20, day(1)), row(a_, kE_, 20, day(1)), row(b_, k_, 8, day(1))});
    const RpQtyMap units{{Rp{kE_, k_}, JnMap{{ua_, 3}, {static_cast<uint32_t>(b_), 1}}}, {Rp{k_}, JnMap{{ua_, 1}}}};
    // Map order: {k} before {kE, k}. {k} takes 10 of row 0; {kE, k} takes 20 of
    // row 1, then 10 of row 0, and 4 of row 2.
    EXPECT_EQ(s_.orderList(units, BalMode::kBal), (OrderPairList{{0, 20}, {1, 20}, {2, 4}}));
}

// ---- On-time score and shipping day ------------------------------------------------

// A row ordered for day o, received 20 days before: lead time 20 (capped 10),
// on time from o - 1 to o + 1.
OrderRow timedRow(int32_t ja, RcvUnitKey key, int32_t qty, int32_t o, int32_t price) {
    OrderRow r = row(ja, key, qty, o, price);
    r.rcvDate = o - 20;
    r.leadTime = 20;
    r.leadTimeCap = 10;
    r.onTimeFrom = o - 1;
    r.onTimeTo = o + 1;
    return r;
}

TEST_F(OrderListsTest, OtdByValueWeightsEachRowByItsValue) {
    build(s_, {timedRow(a_, k_, 10, day(0), 100), timedRow(a_, k_, 10, day(5), 300),
               timedRow(a_, k_, 10, day(0), 500), timedRow(a_, k_, 10, day(0), 0)});
    s_.rows[2].qSynthetic = 1;
    // On day + 5: row 0 scores 1 - 5/20 = 0.75 on 1000, row 1 is on time on 3000.
    EXPECT_FLOAT_EQ(s_.otdByValue({{0, 10}, {1, 10}}, day(5)), 3750.0f / 4000.0f);
    EXPECT_FLOAT_EQ(s_.otdByValue({{0, 10}, {1, 10}, {9, 10}}, day(5)), 3750.0f / 4000.0f);  // no row 9
    EXPECT_EQ(s_.otdByValue({{2, 10}}, day(0)), 0.0f);  // synthetic rows only
    EXPECT_EQ(s_.otdByValue({{3, 10}}, day(0)), 0.0f);  // priced 0
    EXPECT_EQ(s_.otdByValue({}, day(0)), 0.0f);
}

TEST_F(OrderListsTest, BestShipDay) {
    MastersScope::useAccount(u"vamo0");
    const int32_t tue = day(0), wed = day(1), thu = day(2), sat = day(4), mon = day(6);
    // Scores all 0 (no receipt date): the first working day from the start.
    build(s_, {row(a_, k_, 10, thu, 100)});
    EXPECT_EQ(s_.bestShipDay({{0, 10}}, sat), std::make_pair(mon, 0.0f));
    EXPECT_EQ(s_.bestShipDay({{0, 10}}, tue), std::make_pair(tue, 0.0f));
    // On time from Wednesday: the earliest best day.
    build(s_, {timedRow(a_, k_, 10, thu, 100)});
    EXPECT_EQ(s_.bestShipDay({{0, 10}}, tue), std::make_pair(wed, 1.0f));
    // quav moves on while the score is above 0.93: Thursday and Friday are
    // on time, the weekend is skipped, Monday scores 1 - 4/20.
    MastersScope::useAccount(u"quav");
    const auto best = s_.bestShipDay({{0, 10}}, tue);
    EXPECT_EQ(best.first, mon);
    EXPECT_FLOAT_EQ(best.second, 0.8f);
}

TEST_F(OrderListsTest, BestShipDayOfRowsFarApart) {
    // A Friday some three million days out, the last day of year 9999.
    const int32_t far = ymdDayOf(9999, 12, 31);
    const int32_t tue = day(0), wed = day(1), thu = day(2);
    OrderRow later = timedRow(a_, k_, 10, far, 300);
    OrderRow open = timedRow(a_, k_, 10, thu, 100);
    open.needDspDate = far;  // on time from Wednesday to the far Friday
    open.onTimeTo = far;
    struct Case {
        const char* what;
        const char16_t* account;
        std::vector<OrderRow> rows;
        std::pair<int32_t, float> best;
    };
    const Case cases[] = {
        // Thursday scores 100 of 400 on time; the far Thursday, inside the
        // later row's window, 300 of 400 (its Wednesday only 0.9 of 300).
        {"the later row's window wins", u"vamo0", {timedRow(a_, k_, 10, thu, 100), later}, {far - 1, 0.75f}},
        {"a tie keeps the earlier day", u"vamo0", {timedRow(a_, k_, 10, thu, 300), later}, {wed, 0.5f}},
        // On time every day up to the far Friday: quav moves on to the first
        // working day after the window, the Monday after it, scoring 0.
        {"quav walks to the end of a long window", u"quav", {open}, {far + 3, 0.0f}},
        {"a long window alone takes its first day", u"vamo0", {open}, {wed, 1.0f}},
    };
    for (const Case& c : cases) {
        MastersScope::useAccount(c.account);
        build(s_, c.rows);
        OrderPairList pairs;
        for (uint32_t r = 0; r < c.rows.size(); ++r) pairs.emplace_back(r, 10);
        const auto best = s_.bestShipDay(pairs, tue);
        EXPECT_EQ(best.first, c.best.first) << c.what;
        EXPECT_FLOAT_EQ(best.second, c.best.second) << c.what;
    }
}

}  // namespace
