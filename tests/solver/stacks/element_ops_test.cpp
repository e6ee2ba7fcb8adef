/*
 * Checks the quantities derived from elements: single units, grids from theE8Memo, stacks built
 * with ep and layers built with eq. It covers unit counts, unit type, nesting depth, net volume,
 * article lists and centres of gravity.
 */
#include <gtest/gtest.h>

#include "solver/stacks/stack_fixture.h"

namespace {

using ElementOpsTest = StackTest;

TEST_F(ElementOpsTest, AUnitIsItsOwnBaseAndTop) {
    const uint32_t jue = unit(1200, 800, 1000, 300000, 900000);
    const Jje a = ue(jue);
    EXPECT_EQ(gJjeUnitCount(a), 1);
    EXPECT_EQ(gJjeJue(a), static_cast<int32_t>(jue));
    EXPECT_EQ(gJjeJdTop(a), gJjeJdBase(a));
    EXPECT_EQ(gJjeDepth(a), 0);
    const uint32_t je = ueKeyJe(theUeMaster.get(jue).key);
    EXPECT_EQ(gJjeS8List(a), std::vector<S8>{S8(je, 1, 1)});
    JnMap enul;
    enul[je] = 1;
    EXPECT_EQ(gJjeEnul(a), enul);
}

TEST_F(ElementOpsTest, GridsCountEveryUnit) {
    const uint32_t jue = unit(600, 400, 500, 20000, 200000, 3, 100, 5000);
    const Jje g = makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(2, 3, 2), 3));
    const uint32_t je = ueKeyJe(theUeMaster.get(jue).key);
    EXPECT_EQ(gJjeUnitCount(g), 12);
    EXPECT_EQ(gJjeJue(g), static_cast<int32_t>(jue));
    EXPECT_EQ(gJjeDepth(g), 1);
    EXPECT_EQ(gJjeNetVolume(g), 12 * gJjeNetVolume(ue(jue)));
    // Net volume leaves out the 100 mm pallet: 600 x 400 x (500 - 100).
    EXPECT_EQ(gJjeNetVolume(ue(jue)), int64_t{600 * 400} * 400);
    EXPECT_EQ(gJjeS8List(g), std::vector<S8>{S8(je, 1, 12)});
    EXPECT_EQ(gJjeEnul(g).at(je), 12);
}

TEST_F(ElementOpsTest, GravityOfUnitsGridsAndStacks) {
    // A 100 mm pallet of 5 kg under 15 kg of goods 400 mm high.
    const uint32_t jue = unit(600, 400, 500, 20000, 200000, 3, 100, 5000);
    const Jje a = ue(jue);
    // (5000 x 50 + 15000 x 300) / 20000 = 237 (truncated) above y0.
    EXPECT_EQ(gJjeGywt(a, 0), (Gywt{20000, 237}));
    EXPECT_EQ(gJjeGywt(a, 1000), (Gywt{20000, 1237}));
    const Jje two = makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(2, 1, 2), 3));
    const Gywt g = gJjeGywt(two, 0);
    EXPECT_EQ(g.weight, 2 * 2 * 20000);
    // The two layers have their centres at 237 and 237 + 500 = 737, and their mean is 487.
    EXPECT_EQ(g.y, 237 + 250);
    // A stack of the unit on the grid: the unit at y0 + 1000.
    const Gywt s = gJjeGywt(ep({two, a}), 0);
    EXPECT_EQ(s.weight, 100000);
    // The mean is weighted by mass: the 80 kg grid at 487 and the 20 kg unit at 1000 + 237 = 1237.
    EXPECT_EQ(s.y, (80000 * 487 + 20000 * 1237) / 100000);
    EXPECT_EQ(gStacksGywt({{two}, {a}}, 0), s);
    EXPECT_EQ(gStacksGywt({}, 0), Gywt{});
    // Members of a layer stand at the same height.
    const Gywt q = gJjeGywt(eq({at(0, 0, a), at(600, 0, a)}), 100);
    // Both units stand at 100 + 237 = 337.
    EXPECT_EQ(q, (Gywt{40000, 337}));
}

TEST_F(ElementOpsTest, StacksAndLayersConcatenateTheirQuantities) {
    const uint32_t ja = unit(600, 400, 500, 20000, 200000);
    const uint32_t jb = unit(600, 400, 400, 10000, 200000);
    const uint32_t jeA = ueKeyJe(theUeMaster.get(ja).key);
    const uint32_t jeB = ueKeyJe(theUeMaster.get(jb).key);
    const Jje layer = eq({at(0, 0, ue(jb)), at(600, 0, ep({ue(ja), ue(jb)}))});
    const Jje s = ep({ue(ja), layer});
    EXPECT_EQ(gJjeS8List(s), (std::vector<S8>{S8(jeA, 1, 1), S8(jeB, 1, 1), S8(jeA, 1, 1), S8(jeB, 1, 1)}));
    JnMap enul;
    enul[jeA] = 2;
    enul[jeB] = 2;
    EXPECT_EQ(gJjeEnul(s), enul);
    EXPECT_EQ(gJjeUnitCount(s), 4);
    EXPECT_EQ(gJjeJue(s), -1);
    // Depth counts the nesting: this stack, the layer, the inner stack, then the units.
    EXPECT_EQ(gJjeDepth(s), 3);
    // The layer is as tall as its taller member, the 500 + 400 mm inner stack.
    EXPECT_EQ(gJjeHeight(s), 500 + 900);
}

}  // namespace
