/*
 * Tests the slot queries of a block B built from stacks interned in theEpMemo. slotView turns a
 * slot number, with or without a path, into a view that holds the path it stands upon, the path an
 * addition takes, a validity flag, qAdd and iv. slotAt returns the record of one slot. The base
 * queries (unit count, weight, gywt, enul, box options) are checked on a two-level block and on an
 * empty one. A slot number past the slots gives either an invalid view or an out_of_range throw,
 * depending on the call.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "solver/blocks/slot_views.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class SlotViewsTest : public StackTest {
protected:
};

// Without a path, numbers 2 and 3 give the top slot and the side fallback, and 4 is past them.
// Numbers 0 and 1 are valid only when a path is passed.
TEST_F(SlotViewsTest, ViewsOfTopSlotsSideFallbacksAndJpaths) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje narrow = ue(unit(500, 400, 600, 30000, 100000));
    const B b(theEpMemo.intern({base, narrow}));
    ASSERT_EQ(b.slots.size(), 2u);
    EXPECT_EQ(gnv(b), 4);

    const SlotView top = B::slotView(b, 2, std::nullopt);
    // The top slot stands on the second stack element and adds at index 2, one level above it.
    EXPECT_EQ(top, (SlotView{SlotPath({{2, 1}}), SlotPath({{2, 2}}), 1, 0, 1}));
    const SlotView side = B::slotView(b, 3, std::nullopt);
    EXPECT_EQ(side.valid, 1);
    EXPECT_EQ(side.iv, 1);
    EXPECT_EQ(side.qAdd, 0);
    EXPECT_EQ(side.upon, SlotPath({{2, 0}}));
    EXPECT_EQ(B::slotView(b, 4, std::nullopt).valid, 0);

    // With an explicit path, both numbers stand upon that path: 0 adds one level above it, and 1
    // adds at the path itself.
    const SlotView above = B::slotView(b, 0, SlotPath({{2, 0}}));
    EXPECT_EQ(above, (SlotView{SlotPath({{2, 0}}), SlotPath({{2, 1}}), 1, 255, 1}));
    const SlotView below = B::slotView(b, 1, SlotPath({{2, 0}}));
    EXPECT_EQ(below, (SlotView{SlotPath({{2, 0}}), SlotPath({{2, 0}}), 1, 255, 1}));
    EXPECT_EQ(B::slotView(b, 0, std::nullopt).valid, 0);
    EXPECT_EQ(B::slotView(b, 1, std::nullopt).valid, 0);

    const SlotRecord r = B::slotAt(b, 1);
    EXPECT_EQ(r.nAbove, 1u);
    EXPECT_EQ(r.y, 1000);
    // 870000 is the base's 900000 less the narrow unit's 30000 above it, and firstSlotWv gives the
    // narrow unit's own 100000.
    EXPECT_EQ(r.wv, 870000u);
    EXPECT_EQ(B::slotAt(b, 0).nAbove, 0u);
    EXPECT_EQ(B::firstSlotWv(b), 100000u);
}

// On a single-unit block, number 2 still resolves to slot 0, while 3 is invalid. The direct
// accessors throw instead of clamping.
TEST_F(SlotViewsTest, ASlotIndexPastTheSlotsIsRefused) {
    const B b(theEpMemo.internOne(ue(unit(1200, 1000, 1000, 300000, 900000))));
    EXPECT_EQ(B::slotView(b, 2, std::nullopt).iv, 0);
    EXPECT_EQ(B::slotView(b, 3, std::nullopt).valid, 0);
    EXPECT_THROW(B::topSlotView(b, 1), std::out_of_range);
    EXPECT_THROW(B::slotAt(b, 1), std::out_of_range);
    EXPECT_THROW(B::firstSlotWv(B()), std::out_of_range);
}

// An empty block answers every query with zero, empty or false, and none of them throws.
TEST_F(SlotViewsTest, QueriesOfABlockWithoutBase) {
    const B b;
    EXPECT_TRUE(qNoBase(b));
    EXPECT_EQ(B::baseUnitCount(b), 0);
    EXPECT_EQ(B::baseWeight(b), 0);
    EXPECT_EQ(B::gywt(b), Gywt{});
    EXPECT_TRUE(B::enul(b).empty());
    EXPECT_FALSE(B::qTopEq(b));
    EXPECT_FALSE(B::qUniformBase(b));
    EXPECT_TRUE(B::supportSurfaces(b).empty());
}

TEST_F(SlotViewsTest, QueriesOfABlock) {
    // Pallets of 100 mm and 20 kg under 280 kg of goods.
    const uint32_t jue = unit(1200, 1000, 1000, 300000, 900000, 3, 100, 20000);
    const Jje small = ue(unit(400, 300, 500, 20000, 80000));
    const B b(theEpMemo.intern({ue(jue), eq({at(0, 0, small), at(400, 0, small)})}));
    EXPECT_FALSE(qNoBase(b));
    EXPECT_EQ(B::baseUnitCount(b), 3);
    // 340000 is the base unit's 300000 plus the two 20000 units of the top layer.
    EXPECT_EQ(B::baseWeight(b), 340000);
    EXPECT_TRUE(B::qTopEq(b));
    EXPECT_FALSE(B::qUniformBase(b));
    // Pallet at 50 mm, goods at 100 + 450 = 550 mm, the layer's units at 1250 mm.
    const int64_t y = (20000 * 50 + 280000 * 550 + 40000 * 1250) / 340000;
    EXPECT_EQ(B::gywt(b), (Gywt{340000, static_cast<int16_t>(y)}));
    JnMap enul;
    enul[ueKeyJe(theUeMaster.get(jue).key)] = 1;
    enul[ueKeyJe(theUeMaster.get(jjeIndex(small)).key)] = 2;
    EXPECT_EQ(B::enul(b), enul);
    // Two orientations, with length and width swapped; 1500 is the base's 1000 plus the layer's
    // 500.
    EXPECT_EQ(B::boxOptions(b), (std::vector<BoxOption>{{0, 1200, 1000, 1500}, {1, 1000, 1200, 1500}}));
    EXPECT_EQ(&B::baseEp(b), &theEpMemo.at(b.jep));
    EXPECT_EQ(B::dBase(b).jd, b.jdBase);
}

// AddTarget keeps each constructor argument unchanged.
TEST_F(SlotViewsTest, AddTargetsKeepTheirFields) {
    const AddTarget t(7, SlotView{SlotPath::of(2, 0), SlotPath::of(2, 1), 1, 0, 1}, 3, 1);
    EXPECT_EQ(t.iib, 7);
    EXPECT_EQ(t.view.add, SlotPath::of(2, 1));
    EXPECT_EQ(t.capacity, 3);
    EXPECT_EQ(t.chosen, 1);
}

}  // namespace
