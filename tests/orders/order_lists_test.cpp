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

}  // namespace
