/*
 * Checks how SpaceFillKey and SpaceFillReq take their size, weight, mode and depth, and how a
 * request maps anchors to axes and moves its faces. Mode and depth come from the global
 * theSettings, so the fixture saves those settings before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include "solver/recipes/space_fill.h"

namespace {

class SpaceFillTest : public testing::Test {
protected:
    // Each test writes to the global settings; restoring them in TearDown keeps those writes out
    // of later tests.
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
    // The same weight shows up for a request of a different size below, so the default weight does
    // not follow the size.
    EXPECT_EQ(key.weight, 30000000);
    EXPECT_EQ(key.mode, 1);
    EXPECT_EQ(key.depth, 3);
    theSettings.spaceFillDepth = 0;
    EXPECT_EQ(SpaceFillReq().depth, 0);
}

TEST_F(SpaceFillTest, PlainCopiesKeepModeAndDepthRenewedKeysTakeTheSettings) {
    theSettings.spaceFillMode = 1;
    theSettings.spaceFillDepth = 2;
    const SpaceFillKey key = SpaceFillKey::fromSize(Xzy(1200, 2400, 1000)).withWeight(5000);
    theSettings.spaceFillMode = 0;
    theSettings.spaceFillDepth = 1;
    // A plain copy keeps the mode and depth frozen when the key was made, even though the settings
    // have changed since.
    const SpaceFillKey copy = key;
    EXPECT_EQ(copy.mode, 1);
    EXPECT_EQ(copy.depth, 2);
    // renewed keeps size and weight but rereads mode and depth from the current settings.
    const SpaceFillKey renewed = SpaceFillKey::renewed(key);
    EXPECT_EQ(renewed.size, key.size);
    EXPECT_EQ(renewed.weight, 5000);
    EXPECT_EQ(renewed.mode, 0);
    EXPECT_EQ(renewed.depth, 1);
}

TEST_F(SpaceFillTest, RequestOfABoxTakesItsCornerSizeAnchorModeAndDepth) {
    theSettings.spaceFillMode = 1;
    const SpaceFillReq r(Cuboid(100, 200, 0, 1300, 2600, 1000), SideTriple{{2, 0, 4}}, 0, 3);
    EXPECT_EQ(r.lo, Xzy(100, 200, 0));
    EXPECT_EQ(r.size, Xzy(1200, 2400, 1000));
    EXPECT_EQ(r.weight, 30000000);
    // The constructor's own mode 0 and depth 3 win over the settings' mode 1.
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.depth, 3);
    EXPECT_EQ(r.anchor, (SideTriple{{2, 0, 4}}));
    // Each anchor face maps to its axis as face / 2, with x = 0, z = 1, y = 2: faces 2, 0, 4 give
    // axes 1, 0, 2.
    EXPECT_EQ(r.fillAxes(), (SideTriple{{1, 0, 2}}));
    EXPECT_EQ(r.box(), Cuboid(100, 200, 0, 1300, 2600, 1000));
    EXPECT_EQ(r.key().size, r.size);
}

TEST_F(SpaceFillTest, MoveFaceKeepsTheOppositeFace) {
    SpaceFillReq r;
    r.lo = Xzy(100, 0, 0);
    r.size = Xzy(50, 60, 70);
    SpaceFillReq low = r;
    // An even face code moves the low face, so lo rises by 10 and size falls by 10 while x1 stays
    // at 150.
    low.moveFace(0, 10);
    EXPECT_EQ(low.lo.x, 110);
    EXPECT_EQ(low.size.x, 40);
    EXPECT_EQ(low.box().x1, r.box().x1);
    SpaceFillReq high = r;
    // An odd face code moves the high face, so only the size changes.
    high.moveFace(1, 10);
    EXPECT_EQ(high.lo.x, 100);
    EXPECT_EQ(high.size.x, 60);
    SpaceFillReq top = r;
    // Face 5 is the top: a negative shift of 20 lowers it, taking y from 70 to 50.
    top.moveFace(5, -20);
    EXPECT_EQ(top.size, Xzy(50, 60, 50));
    SpaceFillReq floor = r;
    floor.moveFace(4, 5);
    EXPECT_EQ(floor.lo.y, 5);
    EXPECT_EQ(floor.size.y, 65);
    // Codes outside 0 to 5 leave the request untouched.
    for (int bad : {-1, 6, 9}) {
        SpaceFillReq same = r;
        same.moveFace(bad, 10);
        EXPECT_EQ(same, r) << bad;
    }
    // All moves were made on copies, so r still has its first box.
    EXPECT_EQ(r.box(), Cuboid(100, 0, 0, 150, 60, 70));
}

}  // namespace
