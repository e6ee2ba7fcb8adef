/*
 * Tests how a B is read as flat layers and how a SlotPath resolves in it. Path segments written
 * {2,i} select stack element i, and {3,j} selects member j of an Eq. layerFlats lists the layers
 * bottom-up with jpath, jje, height y, first unit index, unit count and the indices of supporting
 * flats. resolveJpath, heightAtJpath, jjeAtJpath and the qJpath queries all read the same paths. A
 * path that fails one query fails every query.
 */
#include <gtest/gtest.h>

#include "solver/blocks/block_paths.h"
#include "solver/stacks/stack_fixture.h"

namespace {

class BlockPathsTest : public StackTest {
protected:
    static B blockOf(const std::vector<Jje>& elements) { return B(theEpMemo.intern(elements)); }
    using Supports = std::vector<std::vector<uint32_t>>;
};

TEST_F(BlockPathsTest, ASingleGridIsOneLayerOnTheFloor) {
    const uint32_t jue = unit(400, 300, 500, 20000, 500000);
    const Jje grid = makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(2, 2, 1), 3));
    const std::vector<FlatLayer> flats = B::layerFlats(blockOf({grid}));
    ASSERT_EQ(flats.size(), 1u);
    // All four units of the 2×2×1 grid form one flat at {2,0}, with nothing supporting it.
    EXPECT_EQ(flats[0], (FlatLayer{SlotPath({{2, 0}}), grid, 0, 0, 4, {}}));
}

TEST_F(BlockPathsTest, ALayerOfThreeUnitsAlone) {
    const Jje a = ue(unit(400, 300, 500, 20000, 500000));
    const B b = blockOf({eq({at(0, 0, a), at(400, 0, a), at(800, 0, a)})});
    // Even a member of a single unit is addressed down to its layer {2,0}.
    EXPECT_EQ(B::layerFlatJpaths(b), (std::vector<SlotPath>{SlotPath({{2, 0}, {3, 0}, {2, 0}}), SlotPath({{2, 0}, {3, 1}, {2, 0}}),
                                                         SlotPath({{2, 0}, {3, 2}, {2, 0}})}));
    // A lone layer stands on the floor: nothing supports it, and each member is at y 0.
    EXPECT_EQ(B::layerFlatSupports(b), (Supports{{}, {}, {}}));
    for (const FlatLayer& f : B::layerFlats(b)) EXPECT_EQ(f.y, 0);
}

TEST_F(BlockPathsTest, MembersOfATopPairRestOnTheBaseNotOnEachOther) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje a = ue(unit(400, 300, 500, 20000, 500000));
    const B b = blockOf({base, eq({at(0, 0, a), at(400, 0, a)})});
    EXPECT_EQ(B::layerFlatCount(b), 3);
    // Both members rest on flat 0, the base, and neither rests on the other.
    EXPECT_EQ(B::layerFlatSupports(b), (Supports{{}, {0}, {0}}));
}

TEST_F(BlockPathsTest, AnUnevenLayerInTheMiddleOfAStack) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje a = ue(unit(600, 1000, 400, 20000, 500000));
    const Jje b1 = ue(unit(600, 1000, 300, 20000, 500000));
    const Jje top = ue(unit(1200, 1000, 200, 10000, 500000));
    // Level 1: a alone beside a two-unit column of b1; level 2: a unit on both.
    const B b = blockOf({base, eq({at(0, 0, a), at(600, 0, ep({b1, b1}))}), top});
    const std::vector<FlatLayer> flats = B::layerFlats(b);
    ASSERT_EQ(flats.size(), 5u);
    // Flats 0–4 are base, a, lower b1, upper b1 and top, in that order.
    EXPECT_EQ(flats[1].jpath, SlotPath({{2, 1}, {3, 0}, {2, 0}}));
    EXPECT_EQ(flats[2].jpath, SlotPath({{2, 1}, {3, 1}, {2, 0}}));
    EXPECT_EQ(flats[3].jpath, SlotPath({{2, 1}, {3, 1}, {2, 1}}));
    EXPECT_EQ(flats[3].support, std::vector<uint32_t>{2});
    // 1300 is the base's 1000 plus the lower b1's 300.
    EXPECT_EQ(flats[3].y, 1300);
    EXPECT_EQ(flats[4].jpath, SlotPath({{2, 2}}));
    // top rests on both member tops, and its y of 1600 = 1000 + 300 + 300 comes from the taller b1
    // column, not from a (1400).
    EXPECT_EQ(flats[4].support, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(flats[4].y, 1600);
    // Four units come before top: base, a and two b1.
    EXPECT_EQ(flats[4].iUa0, 4);

    // Units before a member: those below the layer and of earlier members.
    EXPECT_EQ(B::resolveJpath(b, SlotPath({{2, 1}, {3, 1}})).unitsBefore, 2);
    EXPECT_EQ(B::resolveJpath(b, SlotPath({{2, 1}, {3, 1}})).nUnits, 2);
    EXPECT_EQ(B::resolveJpath(b, SlotPath({{2, 1}, {3, 1}, {2, 1}})).unitsBefore, 3);
    EXPECT_EQ(B::resolveJpath(b, SlotPath({{2, 1}, {3, 0}, {2, 0}})).unitsBefore, 1);
    EXPECT_EQ(B::heightAtJpath(b, SlotPath({{2, 0}})).height, 1000);
    EXPECT_EQ(B::heightAtJpath(b, SlotPath({{2, 1}, {3, 0}})).height, 1400);
    EXPECT_EQ(B::heightAtJpath(b, SlotPath({{2, 1}, {3, 1}})).height, 1600);
    // The height at a path is the top of what it selects, so 1800 is top's 200 above 1600.
    EXPECT_EQ(B::heightAtJpath(b, SlotPath({{2, 2}})).height, 1800);
    EXPECT_EQ(B::jjeAtJpath(b, SlotPath({{2, 1}, {3, 0}, {2, 0}})), a);
    EXPECT_TRUE(B::qJpathEditable(b, SlotPath({{2, 1}, {3, 1}, {2, 1}})));
    // A layer path is editable; a path that stops at a member is not.
    EXPECT_FALSE(B::qJpathEditable(b, SlotPath({{2, 1}, {3, 1}})));
    // True for the lower b1, which carries another layer of its own member, and false for a, which
    // has none.
    EXPECT_TRUE(B::qSupportingMemberBase(b, SlotPath({{2, 1}, {3, 1}, {2, 0}})));
    EXPECT_FALSE(B::qSupportingMemberBase(b, SlotPath({{2, 1}, {3, 0}, {2, 0}})));
}

TEST_F(BlockPathsTest, PathsThatDoNotResolve) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje a = ue(unit(400, 300, 500, 20000, 500000));
    const B b = blockOf({base, eq({at(0, 0, a), at(400, 0, a)})});
    const SlotPath bad[] = {
        SlotPath(),                         // empty
        SlotPath({{2, 2}}),                     // past the stack
        SlotPath({{3, 0}}),                     // first segment not a stack element
        SlotPath({{2, 0}, {3, 0}}),             // the base unit is no layer
        SlotPath({{2, 1}, {3, 2}}),             // past the members
        SlotPath({{2, 1}, {3, 0}, {2, 1}}),     // a single unit has only element 0
        SlotPath({{2, 1}, {2, 0}}),             // shape (2)(2)
        SlotPath({{2, -1}}),                    // invalid index
    };
    // Every bad path fails all four queries the same way: 0 as the jje and found false.
    for (const SlotPath& p : bad) {
        SCOPED_TRACE(wstrToUtf8(p.text()));
        EXPECT_FALSE(B::qJpathResolves(b, p));
        EXPECT_EQ(B::jjeAtJpath(b, p), 0u);
        EXPECT_FALSE(B::heightAtJpath(b, p).found);
        EXPECT_FALSE(B::resolveJpath(b, p).found);
    }
    EXPECT_FALSE(B::qJpathResolves(B(), SlotPath({{2, 0}})));
    // A default B has no flats, so no path resolves in it.
    EXPECT_TRUE(B::layerFlats(B()).empty());
}

}  // namespace
