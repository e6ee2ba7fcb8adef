/*
 * Checks OrderSheetBalanceScope on a hand-built three-row sheet. While the scope lives, bal holds
 * each row's full quantity, with 0 for a synthetic row. When the scope ends, by leaving its block
 * or by an exception, bal, bal1 and bal2 return to their earlier values.
 */
#include "orders/order_sheet_balance_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "orders/order_sheet.h"
#include "orders/order_sheet_fixture.h"

namespace {

using orderfix::article;
using orderfix::build;
using orderfix::row;

class BalanceScope : public MastersTest {
protected:
    void SetUp() override {
        const int32_t a = article(u"10000001", 4);
        const RcvUnitKey k = RcvUnitKeys::make(u"236-STO", false);
        build(s_, {row(a, k, 8, 20000), row(a, k, 5, 20001), row(a, k, 3, 20002, 100, true)});
        // Part of the order is bound already.
        s_.bal = {2, 0, 0};
        // The three vectors differ from one another and from the full quantities {8, 5, 0}, so
        // restoring from the wrong copy would fail the checks.
        s_.bal1 = {7, 1, 9};
        s_.bal2 = {-1, 4, 0};
    }
    OrderSheet s_;
};

TEST_F(BalanceScope, InsideTheScopeEveryRowHoldsItsFullQuantity) {
    OrderSheetBalanceScope scope(s_);
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{8, 5, 0}));  // a synthetic row holds nothing
}

TEST_F(BalanceScope, BalancesComeBackWhenTheScopeEnds) {
    {
        OrderSheetBalanceScope scope(s_);
        s_.bal[0] = 1;
        s_.bal1[1] = 33;
    }
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{2, 0, 0}));
    EXPECT_EQ(s_.bal1, (std::vector<int32_t>{7, 1, 9}));
    EXPECT_EQ(s_.bal2, (std::vector<int32_t>{-1, 4, 0}));
}

TEST_F(BalanceScope, BalancesComeBackWhenTheRunThrows) {
    auto run = [this] {
        OrderSheetBalanceScope scope(s_);
        // This grows bal2 to four entries, so the restore must bring back its size as well as its
        // values.
        s_.bal2.push_back(12);
        throw std::runtime_error("compute failed");
    };
    EXPECT_THROW(run(), std::runtime_error);
    EXPECT_EQ(s_.bal, (std::vector<int32_t>{2, 0, 0}));
    EXPECT_EQ(s_.bal1, (std::vector<int32_t>{7, 1, 9}));
    EXPECT_EQ(s_.bal2, (std::vector<int32_t>{-1, 4, 0}));
}

}  // namespace
