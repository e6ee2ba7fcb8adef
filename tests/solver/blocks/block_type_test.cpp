#include <gtest/gtest.h>

#include "masters/dd_master.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class BlockTypeTest : public StackTest {
protected:
    static B blockOf(const std::vector<Jje>& elements) { return B(theEpMemo.intern(elements)); }
    static size_t nAbove(const Slot& s) { return theDDMaster.get(static_cast<int32_t>(s.jdd)).inner.size(); }
};

TEST_F(BlockTypeTest, ABlockWithoutBase) {
    const B b;
    EXPECT_EQ(b.baseHeight, 0);
    EXPECT_EQ(b.jdBase, 0u);
    EXPECT_TRUE(b.slots.empty());
    EXPECT_TRUE(qLayoutValid(b));
    EXPECT_TRUE(b.qShallow());
}

TEST_F(BlockTypeTest, ASingleUnitHasOneTopSlot) {
    const Jje a = ue(unit(1200, 800, 1000, 300000, 900000));
    const B b = blockOf({a});
    ASSERT_EQ(b.slots.size(), 1u);
    EXPECT_EQ(b.slots[0].upon, SlotPath({{2, 0}}));
    EXPECT_EQ(b.slots[0].y, 1000);
    EXPECT_EQ(b.slots[0].wv, 900000u);
    EXPECT_EQ(nAbove(b.slots[0]), 0u);
    EXPECT_EQ(b.slots[0].jdd, dOf(a).jdd);
    EXPECT_EQ(b.baseHeight, 1000);
    EXPECT_EQ(b.jdBase, static_cast<uint32_t>(gJjeJdBase(a)));
    EXPECT_TRUE(qLayoutValid(b));
    EXPECT_EQ(B::fromE(ueKeyJe(theUeMaster.get(jjeIndex(a)).key)), b);
}

TEST_F(BlockTypeTest, ALayerAloneHasATopSlotPerMember) {
    const Jje a = ue(unit(400, 300, 500, 20000, 80000));
    const B b = blockOf({eq({at(0, 0, a), at(400, 0, a)})});
    ASSERT_EQ(b.slots.size(), 2u);
    EXPECT_EQ(b.slots[0].upon, SlotPath({{2, 0}, {3, 0}, {2, 0}}));
    EXPECT_EQ(b.slots[1].upon, SlotPath({{2, 0}, {3, 1}, {2, 0}}));
    EXPECT_EQ(b.slots[0].jdd, b.slots[1].jdd);
    EXPECT_EQ(b.slots[0].y, 500);
    EXPECT_EQ(b.slots[1].y, 500);
    EXPECT_EQ(b.slots[0].wv, 160000u);
    EXPECT_EQ(b.slots[1].wv, 160000u);
    EXPECT_FALSE(qHasSideFallback(b));
}

TEST_F(BlockTypeTest, ABaseUnderATopPairHasASideFallbackWhenThereIsRoom) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje small = ue(unit(400, 300, 500, 20000, 80000));
    const B b = blockOf({base, eq({at(0, 0, small), at(400, 0, small)})});
    ASSERT_EQ(b.slots.size(), 3u);
    EXPECT_EQ(b.slots[0].upon, SlotPath({{2, 1}, {3, 0}, {2, 0}}));
    EXPECT_EQ(b.slots[1].upon, SlotPath({{2, 1}, {3, 1}, {2, 0}}));
    EXPECT_EQ(b.slots[0].y, 1500);
    // The base carries 900 kg; the sibling's 20 kg and the member's own 20 kg
    // come off before the member's own 80 kg limit is reached.
    EXPECT_EQ(b.slots[0].wv, 80000u);
    EXPECT_EQ(b.slots[2].upon, SlotPath({{2, 0}}));
    EXPECT_EQ(nAbove(b.slots[2]), 2u);
    EXPECT_EQ(b.slots[2].y, 1000);
    EXPECT_EQ(b.slots[2].wv, 900000u - 40000u);
    EXPECT_EQ(slotAt(b, 2).nAbove, 2u);
    EXPECT_TRUE(qHasSideFallback(b));
}

TEST_F(BlockTypeTest, ABaseUnderAThreeMemberLayerHasNoSideFallback) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje small = ue(unit(400, 300, 500, 20000, 80000));
    const B b = blockOf({base, eq({at(0, 0, small), at(400, 0, small), at(800, 0, small)})});
    ASSERT_EQ(b.slots.size(), 3u);
    for (const Slot& s : b.slots) EXPECT_EQ(s.upon.count, 3);
    EXPECT_FALSE(qHasSideFallback(b));
}

TEST_F(BlockTypeTest, AWideBaseUnderANarrowUnit) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje narrow = ue(unit(500, 400, 600, 30000, 100000));
    const B b = blockOf({base, narrow});
    ASSERT_EQ(b.slots.size(), 2u);
    EXPECT_EQ(b.slots[0].upon, SlotPath({{2, 1}}));
    EXPECT_EQ(b.slots[0].y, 1600);
    EXPECT_EQ(b.slots[0].wv, 100000u);
    EXPECT_EQ(b.slots[1].upon, SlotPath({{2, 0}}));
    EXPECT_EQ(nAbove(b.slots[1]), 1u);
    EXPECT_EQ(b.slots[1].wv, 870000u);
}

TEST_F(BlockTypeTest, TwoEqualUnitsWithNoRoomBeside) {
    const Jje a = ue(unit(1200, 1000, 1000, 300000, 900000));
    const B b = blockOf({a, a});
    ASSERT_EQ(b.slots.size(), 1u);
    EXPECT_EQ(b.slots[0].upon, SlotPath({{2, 1}}));
    EXPECT_EQ(b.slots[0].y, 2000);
    EXPECT_EQ(b.slots[0].wv, 600000u);
}

TEST_F(BlockTypeTest, AnUnevenTopLayerGivesEachMemberItsOwnTop) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje low = ue(unit(400, 300, 500, 20000, 2147483647));
    const Jje high = ue(unit(400, 300, 700, 50000, 2147483647));
    const B b = blockOf({base, eq({at(0, 0, low), at(400, 0, high)})});
    ASSERT_GE(b.slots.size(), 2u);
    EXPECT_EQ(b.slots[0].y, 1500);
    EXPECT_EQ(b.slots[1].y, 1700);
    // Base 900 kg less the sibling and the member itself.
    EXPECT_EQ(b.slots[0].wv, 900000u - 50000u - 20000u);
    EXPECT_EQ(b.slots[1].wv, 900000u - 20000u - 50000u);
}

TEST_F(BlockTypeTest, AnElementOfDepthThreeMakesTheBlockInert) {
    const uint32_t jue = unit(400, 300, 500, 20000, 500000);
    const Jje column = ep({makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(1, 1, 1), 3)),
                           makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(1, 1, 2), 3))});
    const Jje layer = eq({at(0, 0, column), at(400, 0, ue(jue))});
    EXPECT_EQ(gJjeDepth(layer), 3);
    const B b = blockOf({layer});
    EXPECT_FALSE(b.qShallow());
    EXPECT_TRUE(b.slots.empty());
    EXPECT_FALSE(qLayoutValid(b));
    EXPECT_EQ(b.baseHeight, 1500);
    EXPECT_EQ(baseUnitCount(b), 4);
    EXPECT_TRUE(supportSurfaces(b).empty());
}

TEST_F(BlockTypeTest, OverlappingMembersFailTheLayoutAndTouchingOnesPass) {
    const Jje a = ue(unit(400, 300, 500, 20000, 500000));
    EXPECT_TRUE(qLayoutValid(blockOf({eq({at(0, 0, a), at(400, 0, a)})})));
    EXPECT_FALSE(qLayoutValid(blockOf({eq({at(0, 0, a), at(399, 0, a)})})));
    // A unit standing on a smaller one overhangs.
    const Jje big = ue(unit(1200, 1000, 1000, 300000, 900000));
    EXPECT_FALSE(qLayoutValid(blockOf({a, big})));
    EXPECT_TRUE(qLayoutValid(blockOf({big, a})));
}

TEST_F(BlockTypeTest, SupportSurfacesCarryTheMemberAnchors) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje small = ue(unit(400, 300, 500, 20000, 80000));
    const B b = blockOf({base, eq({at(0, 0, small), at(400, 300, small)})});
    const std::vector<SupportSurface> s = supportSurfaces(b);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].anchor, Xz(0, 0));
    EXPECT_EQ(s[1].anchor, Xz(400, 300));
    EXPECT_EQ(s[1].jd, static_cast<uint32_t>(gJjeJdBase(small)));
    EXPECT_EQ(s[1].upon, SlotPath({{2, 1}, {3, 1}, {2, 0}}));
}

}  // namespace
