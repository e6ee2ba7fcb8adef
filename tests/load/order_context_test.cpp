// The quantities of a load's order context and unbinding every unit.
#include <gtest/gtest.h>

#include "load/load_world.h"
#include "load/order_context.h"

namespace {

class OrderContextTest : public LoadWorldTest {};

// setOrderCut only swaps the cut pointer; the pack index and the RP lists stay as they were.
TEST_F(OrderContextTest, SetOrderCutOnlyPointsTheLoadToTheCut) {
    CtrLoad load;
    load.orderPackIndex = 3;
    load.setOrderCut(&cut);
    EXPECT_EQ(load.orderCut, &cut);
    EXPECT_TRUE(load.qOrderCut());
    EXPECT_EQ(load.orderPackIndex, 3);
    EXPECT_TRUE(load.rpLists.empty());
    load.setOrderCut(nullptr);
    EXPECT_FALSE(load.qOrderCut());
}

TEST_F(OrderContextTest, QuantitiesByRowArticleAndReceiver) {
    CtrLoad load;
    enterOrderCut(load);
    // UTTOP units hold one piece each.
    add(load, blockOf({top(0, 2), top(0, 0), top(1)}));
    add(load, blockOf({top(2, 2), top(-1)}));
    // Unbound units are counted under row -1: top(1) and top(-1) give 2. Row 2 gets two bound
    // units and row 0 one.
    EXPECT_EQ(load.ncpByJo(), (std::map<int32_t, int32_t>{{-1, 2}, {0, 1}, {2, 2}}));
    // loadedJos leaves out the unbound -1 entry.
    EXPECT_EQ(load.loadedJos(), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 2}}));
    // Every UTTOP unit has ja 1, so both unbound units count under article 1.
    EXPECT_EQ(load.unboundNcpByJa(), (std::map<int32_t, int32_t>{{1, 2}}));
    std::vector<RcvUnitKey> expected{keys[0], keys[2]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(load.boundReceivers(), expected);
    // Outside order-cut mode the receivers are not defined: none.
    load.setOrderCut(nullptr);
    EXPECT_TRUE(load.boundReceivers().empty());
}

TEST_F(OrderContextTest, UnbindAllFreezesSectionsThenGivesPiecesBack) {
    CtrLoad load;
    enterOrderCut(load);
    Ua remembered = top(-1);
    remembered.mSectionRqe = keys[1];
    add(load, blockOf({top(0, 2), remembered, top(5)}));
    // Binding top(0, 2) took its one piece off row 2's balance of 100.
    ASSERT_EQ(sheet.bal[2], 99);
    load.unbindAll();
    std::vector<int32_t> sections;
    for (const Ua* ua : load.allUas()) {
        EXPECT_TRUE(ua->qUnbound());
        EXPECT_EQ(ua->mSectionRqe, kNoRcvUnitKey);
        EXPECT_EQ(ua->rememberedRow, -1);
        sections.push_back(ua->iSection);
    }
    // Bound to R2's row: 2; remembered R1: 1; section 5 of three lists: none.
    EXPECT_EQ(sections, (std::vector<int32_t>{2, 1, -1}));
    // Unbinding gives that piece back to row 2.
    EXPECT_EQ(sheet.bal[2], 100);
}

TEST_F(OrderContextTest, UnbindAllOutsideOrderCutModeChangesNothing) {
    CtrLoad load;
    add(load, blockOf({top(0, 2), top(5)}));
    const BaMap before = load.baMap;
    load.unbindAll();
    EXPECT_EQ(load.baMap.begin()->second.layout.uas, before.begin()->second.layout.uas);
    // Outside order-cut mode the binding stays, so row 2 is still down by one piece.
    EXPECT_EQ(sheet.bal[2], 99);
}

}  // namespace
