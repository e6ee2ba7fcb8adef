#include <gtest/gtest.h>

#include "solver/recipes/space_fill.h"

namespace {

class SpaceFillTest : public testing::Test {
protected:
    void SetUp() override { saved_ = theSettings; }
    void TearDown() override { theSettings = saved_; }

private:
    Settings saved_;
};

TEST_F(SpaceFillTest, NewKeysTakeModeAndDepthFromTheSettings) {
    theSettings.spaceFillMode = 1;
    theSettings.spaceFillDepth = 3;
    const SpaceFillKey key = SpaceFillKey::fromCuboid(Cuboid(10, 20, 30, 110, 220, 330));
    EXPECT_EQ(key.size, Xzy(100, 200, 300));
    EXPECT_EQ(key.value, 30000000);
    EXPECT_EQ(key.mode, 1);
    EXPECT_EQ(key.depth, 3);
    theSettings.spaceFillDepth = 0;
    EXPECT_EQ(SpaceFillReq().depth, 0);
}

TEST_F(SpaceFillTest, MoveFaceKeepsTheOppositeFace) {
    SpaceFillReq r;
    r.lo = Xzy(100, 0, 0);
    r.size = Xzy(50, 60, 70);
    SpaceFillReq low = r;
    low.moveFace(0, 10);
    EXPECT_EQ(low.lo.x, 110);
    EXPECT_EQ(low.size.x, 40);
    EXPECT_EQ(low.box().x1, r.box().x1);
    SpaceFillReq high = r;
    high.moveFace(1, 10);
    EXPECT_EQ(high.lo.x, 100);
    EXPECT_EQ(high.size.x, 60);
    SpaceFillReq top = r;
    top.moveFace(5, -20);
    EXPECT_EQ(top.size, Xzy(50, 60, 50));
    SpaceFillReq floor = r;
    floor.moveFace(4, 5);
    EXPECT_EQ(floor.lo.y, 5);
    EXPECT_EQ(floor.size.y, 65);
    for (int bad : {-1, 6, 9}) {
        SpaceFillReq same = r;
        same.moveFace(bad, 10);
        EXPECT_EQ(same, r) << bad;
    }
    EXPECT_EQ(r.box(), Cuboid(100, 0, 0, 150, 60, 70));
}

}  // namespace
