/*
 * Checks OrderRef, which binds to one row of an OrderSheet and takes pieces from that row's bal
 * entry while bound. Binding at or past nRow leaves the ref null with bal unchanged. release
 * returns the pieces. Shrinking nRow after set makes the ref null, and row() then falls back to
 * defaultOrderRow.
 */
#include "orders/order_ref.h"

#include <gtest/gtest.h>

#include "orders/order_sheet.h"

namespace {

// Balances 5 and 6, with receiver key 42 only on row 1, so rcvKey shows which row is bound.
OrderSheet twoRows() {
    OrderSheet s;
    s.rows.resize(2);
    s.rows[1].rcvKey = 42;
    s.nRow = 2;
    s.bal = {5, 6};
    return s;
}

TEST(OrderRef, BindAtOrPastTheRowCountStaysNullAndChangesNothing) {
    OrderSheet s = twoRows();
    OrderRef ref;
    for (uint32_t row : {2u, 0xFFFFFFFFu}) {
        ref.bind(&s, row, 3);
        EXPECT_TRUE(ref.isNull());
    }
    EXPECT_EQ(s.bal, (std::vector<int32_t>{5, 6}));
    ref.release(3);
    EXPECT_EQ(s.bal, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(ref.rcvKey(), kNoRcvUnitKey);
}

TEST(OrderRef, BindTakesPiecesAndReleaseGivesThemBack) {
    OrderSheet s = twoRows();
    OrderRef ref;
    ref.bind(&s, 1, 4);
    EXPECT_FALSE(ref.isNull());
    EXPECT_EQ(ref.rcvKey(), 42u);
    EXPECT_EQ(s.bal[1], 2);
    ref.release(4);
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(s.bal[1], 6);
}

TEST(OrderRef, ARowPastAShrunkSheetIsNull) {
    OrderSheet s = twoRows();
    OrderRef ref;
    ref.set(&s, 1);
    s.nRow = 1;
    EXPECT_TRUE(ref.isNull());
    EXPECT_EQ(&ref.row(), &defaultOrderRow());
}

}  // namespace
