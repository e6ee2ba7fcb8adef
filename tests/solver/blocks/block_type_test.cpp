/*
 * Tests what a B derives from its interned stack. The derived values are baseHeight, jdBase and
 * slots, each slot giving the path it lies upon, its y, a weight wv and a jdd whose inner list
 * gives nAbove. It also covers layout validity (no overlapping members, no unit overhanging a
 * smaller one), shallowness and support surfaces. Weights in the cases show wv as the lowest of a
 * surface's own last argument and what the units beneath can still carry.
 */
#include <gtest/gtest.h>

#include "masters/dd_master.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class BlockTypeTest : public StackTest {
protected:
    static B blockOf(const std::vector<Jje>& elements) { return B(theEpMemo.intern(elements)); }
    // nAbove is the size of the slot's jdd inner list; it is 0 for top slots and counts what
    // already stands beside on a base slot.
    static size_t nAbove(const Slot& s) { return theDDMaster.get(static_cast<int32_t>(s.jdd)).inner.size(); }
};

TEST_F(BlockTypeTest, ABlockWithoutBase) {
    const B b;
    EXPECT_EQ(b.baseHeight, 0);
    EXPECT_EQ(b.jdBase, 0u);
    EXPECT_TRUE(b.slots.empty());
    EXPECT_TRUE(qLayoutValid(b));
    // The default B has no base height, no slots, and counts as valid and shallow.
    EXPECT_TRUE(b.qShallow());
}

// One expected slot, compared field by field against b.slots.
struct SlotRow {
    SlotPath upon;
    size_t nAbove;
    int16_t y;
    uint32_t wv;
};

struct ShapeCase {
    const char* name;
    std::vector<Jje> stack;
    std::vector<SlotRow> slots;
};

TEST_F(BlockTypeTest, SlotListsOfTheBasicShapes) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje small = ue(unit(400, 300, 500, 20000, 80000));
    const Jje narrow = ue(unit(500, 400, 600, 30000, 100000));
    const Jje low = ue(unit(400, 300, 500, 20000, 2147483647));
    const Jje high = ue(unit(400, 300, 700, 50000, 2147483647));
    const Jje pair = eq({at(0, 0, small), at(400, 0, small)});
    const std::vector<ShapeCase> cases = {
        {"a single unit", {base}, {{SlotPath({{2, 0}}), 0, 1000, 900000}}},
        // Members share the surface, its height and what it carries.
        {"a layer alone", {pair},
         {{SlotPath({{2, 0}, {3, 0}, {2, 0}}), 0, 500, 160000}, {SlotPath({{2, 0}, {3, 1}, {2, 0}}), 0, 500, 160000}}},
        // Each member's own 80 kg is reached before the 900 kg below, less the
        // sibling; the base keeps 900 - 40 kg beside the pair.
        {"a base under a top pair", {base, pair},
         {{SlotPath({{2, 1}, {3, 0}, {2, 0}}), 0, 1500, 80000},
          {SlotPath({{2, 1}, {3, 1}, {2, 0}}), 0, 1500, 80000},
          {SlotPath({{2, 0}}), 2, 1000, 860000}}},
        {"a base under three members", {base, eq({at(0, 0, small), at(400, 0, small), at(800, 0, small)})},
         {{SlotPath({{2, 1}, {3, 0}, {2, 0}}), 0, 1500, 80000},
          {SlotPath({{2, 1}, {3, 1}, {2, 0}}), 0, 1500, 80000},
          {SlotPath({{2, 1}, {3, 2}, {2, 0}}), 0, 1500, 80000}}},
        {"a wide base under a narrow unit", {base, narrow},
         {{SlotPath({{2, 1}}), 0, 1600, 100000}, {SlotPath({{2, 0}}), 1, 1000, 870000}}},
        {"two equal units, nothing fits beside", {base, base}, {{SlotPath({{2, 1}}), 0, 2000, 600000}}},
        // Each member of an uneven layer has its own top; the base's 900 kg
        // less both members' weights is left for either.
        {"an uneven top layer", {base, eq({at(0, 0, low), at(400, 0, high)})},
         {{SlotPath({{2, 1}, {3, 0}, {2, 0}}), 0, 1500, 830000},
          {SlotPath({{2, 1}, {3, 1}, {2, 0}}), 0, 1700, 830000},
          {SlotPath({{2, 0}}), 2, 1000, 830000}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const B b = blockOf(c.stack);
        ASSERT_EQ(b.slots.size(), c.slots.size());
        for (size_t i = 0; i < c.slots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(b.slots[i].upon, c.slots[i].upon);
            EXPECT_EQ(nAbove(b.slots[i]), c.slots[i].nAbove);
            EXPECT_EQ(b.slots[i].y, c.slots[i].y);
            EXPECT_EQ(b.slots[i].wv, c.slots[i].wv);
            // A top slot is on the own entry of the footprint it rests on; the
            // members of a lone layer share the entry of the layer's footprint.
            const bool loneLayer = c.stack.size() == 1 && jjeKind(c.stack[0]) == kJjeEq;
            if (c.slots[i].nAbove == 0) {
                EXPECT_EQ(b.slots[i].jdd, dOf(loneLayer ? c.stack[0] : B::jjeAtJpath(b, b.slots[i].upon)).jdd);
            }
        }
        EXPECT_TRUE(qLayoutValid(b));
        // A slot with something above (a base slot) comes after the top slots, so only the last
        // slot tells whether there is one.
        EXPECT_EQ(B::qHasSideFallback(b), c.slots.back().nAbove > 0);
    }
    EXPECT_EQ(blockOf({base}).baseHeight, 1000);
    EXPECT_EQ(blockOf({base}).jdBase, static_cast<uint32_t>(gJjeJdBase(base)));
    // fromE of the base unit's article key gives the same B as interning the unit as a one-element
    // stack.
    EXPECT_EQ(B::fromE(static_cast<int32_t>(ueKeyJe(theUeMaster.get(jjeIndex(base)).key))), blockOf({base}));
}

TEST_F(BlockTypeTest, AnElementOfDepthThreeMakesTheBlockInert) {
    const uint32_t jue = unit(400, 300, 500, 20000, 500000);
    // The column stacks grids of one and two units of 500, so the layer reaches depth 3 and stands
    // 1500 high.
    const Jje column = ep({makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(1, 1, 1), 3)),
                           makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(1, 1, 2), 3))});
    const Jje layer = eq({at(0, 0, column), at(400, 0, ue(jue))});
    EXPECT_EQ(gJjeDepth(layer), 3);
    const B b = blockOf({layer});
    EXPECT_FALSE(b.qShallow());
    EXPECT_TRUE(b.slots.empty());
    EXPECT_FALSE(qLayoutValid(b));
    EXPECT_EQ(b.baseHeight, 1500);
    // Four units: 1 + 2 in the column and 1 beside it.
    EXPECT_EQ(B::baseUnitCount(b), 4);
    // A B that is not shallow gets no slots and no support surfaces.
    EXPECT_TRUE(B::supportSurfaces(b).empty());
}

TEST_F(BlockTypeTest, OverlappingMembersFailTheLayoutAndTouchingOnesPass) {
    const Jje a = ue(unit(400, 300, 500, 20000, 500000));
    EXPECT_TRUE(qLayoutValid(blockOf({eq({at(0, 0, a), at(400, 0, a)})})));
    // Members 400 wide at x 0 and 400 only touch; moving the second to 399 makes them overlap by
    // 1.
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
    const std::vector<SupportSurface> s = B::supportSurfaces(b);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].anchor, Xz(0, 0));
    // Anchors are the members' offsets inside the Eq, and each surface takes the member's own base
    // jd.
    EXPECT_EQ(s[1].anchor, Xz(400, 300));
    EXPECT_EQ(s[1].jd, static_cast<uint32_t>(gJjeJdBase(small)));
    EXPECT_EQ(s[1].upon, SlotPath({{2, 1}, {3, 1}, {2, 0}}));
}

}  // namespace
