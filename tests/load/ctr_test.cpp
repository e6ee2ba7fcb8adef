#include <gtest/gtest.h>

#include "load/ctr.h"

namespace {

TEST(CtrDent, ClearZeroesEveryField) {
    CtrDent d;
    d.protrudeW = 300;
    d.protrudeZ = 2000;
    d.dentW = 500;
    d.dentZ = 1200;
    d.qDentAtRight = 1;
    d.qDentExtra = 1;
    d.weightDeduction = 150000;
    d.clear();
    EXPECT_TRUE(d.protrudeW == 0 && d.protrudeZ == 0 && d.dentW == 0 && d.dentZ == 0 && d.qDentAtRight == 0 &&
                d.qDentExtra == 0 && d.weightDeduction == 0);
}

TEST(CtrDent, RectanglesOfTheObstacleBands) {
    Ctr c;
    c.dent.protrudeW = 300;
    c.dent.protrudeZ = 2000;
    c.dent.dentW = 500;
    c.dent.dentZ = 1200;
    EXPECT_TRUE(c.dentRects().empty()) << "the obstacle does not apply";
    c.qDent = 1;
    const std::map<uint32_t, Rect4> rects = c.dentRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects.begin()->second, Rect4(0, 0, 300, 2000));
    EXPECT_EQ(rects.rbegin()->second, Rect4(300, 0, 800, 1200));
    EXPECT_NE(c.dentRects().begin()->first, rects.begin()->first) << "each call takes fresh block ids";
    c.dent.dentW = 0;
    EXPECT_EQ(c.dentRects().size(), 1u) << "a band of no width is left out";
}

}  // namespace
