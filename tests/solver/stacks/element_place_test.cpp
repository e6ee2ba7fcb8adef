/*
 * Checks how elements are laid out as placed boxes (TBox) on a floor rectangle at a corner: single
 * units, stacks, grids and layers, plus the block helpers placeUnits and unitGravity. Each
 * placement is compared with the expected cuboids. Where the unit boxes matter, they are also
 * passed to the layout checker, which receives the expected room, the unit sizes with their
 * counts, and the total. The helpers below expand placed blocks into one checker box per unit, and
 * join two such lists so that units of different kinds can be checked together.
 */
#include <gtest/gtest.h>

#include "solver/blocks/slot_views.h"
#include "solver/stacks/element_place.h"
#include "solver/stacks/stack_fixture.h"
#include "support/layout_checker.h"

namespace {

class ElementPlaceTest : public StackTest {
protected:
    // Every unit box of the placed blocks, for the layout checker.
    static std::vector<layout::Box> unitBoxes(const std::vector<TBox>& blocks, int kind = 0) {
        std::vector<layout::Box> out;
        // A grid block yields one entry per unit through TBox::boxAt; kind lets two unit types be
        // told apart in one check.
        for (const TBox& b : blocks)
            for (int64_t i = 0; i < b.unitCount(); ++i)
                out.push_back(layout::Box{TBox::boxAt(b, static_cast<int32_t>(i)), kind, b.placement.orientation});
        return out;
    }
    static std::vector<layout::Box> join(std::vector<layout::Box> a, const std::vector<layout::Box>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(ElementPlaceTest, AUnitGoesIntoTheCornerInTheFirstOrientationThatFits) {
    const Jje a = ue(unit(1200, 800, 1000, 300000, 900000));
    const RectTag floor(Rect4(0, 0, 1000, 1300), 0);
    const std::vector<TBox> low = gJjePlace(a, floor, Corner{0, 2});
    ASSERT_EQ(low.size(), 1u);
    // The 1200 x 800 unit fits the 1000 x 1300 floor only when turned, as 800 x 1200.
    EXPECT_EQ(low[0].box, Cuboid(0, 0, 0, 800, 1200, 1000));
    const std::vector<TBox> high = gJjePlace(a, floor, Corner{1, 3});
    // This corner pushes the unit to the far ends: 1000 - 800 = 200 and 1300 - 1200 = 100.
    EXPECT_EQ(high[0].box, Cuboid(200, 100, 0, 1000, 1300, 1000));
    EXPECT_TRUE(layout::check({Cuboid(0, 0, 0, 1000, 1300, 1000), {{Xzy(1200, 800, 1000), OrientSet(3), 1}}, 1},
                              unitBoxes(high)));
    // Oriented: the unit lies as told, also when it overhangs.
    EXPECT_EQ(gJjePlaceOriented(a, floor, Corner{0, 2}, 0)[0].box, Cuboid(0, 0, 0, 1200, 800, 1000));
}

TEST_F(ElementPlaceTest, AStackStandsOnTheTopOfWhatIsBelow) {
    const Jje base = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje narrow = ue(unit(500, 400, 600, 30000, 100000));
    const Jje s = ep({base, narrow, narrow});
    const std::vector<TBox> boxes = gJjePlace(s, RectTag(Rect4(0, 0, 1200, 1000), 150), Corner{1, 3});
    ASSERT_EQ(boxes.size(), 3u);
    // The base rises from the floor height 150 to 1150. The narrow units sit at the far corner:
    // 1200 - 500 = 700 and 1000 - 400 = 600.
    EXPECT_EQ(boxes[1].box, Cuboid(700, 600, 1150, 1200, 1000, 1750));
    EXPECT_EQ(boxes[2].box, Cuboid(700, 600, 1750, 1200, 1000, 2350));
    const layout::Expectation room{Cuboid(0, 0, 150, 1200, 1000, 2350),
                                   {{Xzy(1200, 1000, 1000), OrientSet(3), 1}, {Xzy(500, 400, 600), OrientSet(3), 2}},
                                   3};
    EXPECT_TRUE(layout::check(room, join(unitBoxes({boxes[0]}, 0), unitBoxes({boxes[1], boxes[2]}, 1))));
    // The support for the next element is the top face of the last box; with no boxes there is
    // none.
    EXPECT_EQ(Ep::topSupport(boxes), RectTag(Rect4(700, 600, 1200, 1000), 2350));
    EXPECT_FALSE(Ep::topSupport({}).has_value());
}

TEST_F(ElementPlaceTest, AGridIsOneBlockOfItsUnits) {
    const uint32_t jue = unit(600, 400, 500, 20000, 200000);
    const Jje g = makeJje(kJjeE8, theE8Memo.intern(jue, Nlwh(2, 2, 2), 3));
    const std::vector<TBox> boxes = gJjePlace(g, RectTag(Rect4(0, 0, 1200, 800), 0), Corner{0, 2});
    ASSERT_EQ(boxes.size(), 1u);
    // The whole grid comes back as one block two units, 1000 mm, high.
    EXPECT_EQ(boxes[0].box, Cuboid(0, 0, 0, 1200, 800, 1000));
    EXPECT_TRUE(layout::check({Cuboid(0, 0, 0, 1200, 800, 1000), {{Xzy(600, 400, 500), OrientSet(3), 8}}, 8},
                              unitBoxes(boxes)));
    // Turned, when the floor only holds the grid the other way.
    const std::vector<TBox> turned = gJjePlace(g, RectTag(Rect4(0, 0, 800, 1200), 0), Corner{0, 2});
    EXPECT_EQ(turned[0].box, Cuboid(0, 0, 0, 800, 1200, 1000));
    EXPECT_TRUE(layout::check({Cuboid(0, 0, 0, 800, 1200, 1000), {{Xzy(600, 400, 500), OrientSet(3), 8}}, 8},
                              unitBoxes(turned)));
}

TEST_F(ElementPlaceTest, ALayerWiderThanItsBaseIsPlacedTurned) {
    const Jje a = ue(unit(400, 300, 500, 20000, 200000));
    const Jje layer = eq({at(0, 0, a), at(400, 0, a)});
    const layout::Expectation narrowRoom{Cuboid(0, 0, 0, 300, 800, 500), {{Xzy(400, 300, 500), OrientSet(3), 2}}, 2};
    const std::vector<TBox> turned = gJjePlace(layer, RectTag(Rect4(0, 0, 300, 800), 0), Corner{0, 2});
    ASSERT_EQ(turned.size(), 2u);
    // The two 400 mm members side by side span 800 x 300, so on the 300 x 800 floor the layer
    // turns and both members take the same orientation.
    EXPECT_EQ(turned[0].placement.orientation, 1);
    EXPECT_EQ(turned[1].placement.orientation, 1);
    EXPECT_TRUE(layout::check(narrowRoom, unitBoxes(turned)));
    const layout::Expectation wideRoom{Cuboid(0, 0, 0, 800, 300, 500), {{Xzy(400, 300, 500), OrientSet(3), 2}}, 2};
    const std::vector<TBox> plain = gJjePlace(layer, RectTag(Rect4(0, 0, 800, 300), 0), Corner{0, 2});
    EXPECT_EQ(plain[1].box, Cuboid(400, 0, 0, 800, 300, 500));
    EXPECT_TRUE(layout::check(wideRoom, unitBoxes(plain)));
}

TEST_F(ElementPlaceTest, BlockUnitsAndTheirCentreOfGravity) {
    // One unit: its own weight and centre, the pallet below the goods.
    const uint32_t jue = unit(1200, 800, 1000, 300000, 900000, 3, 100, 20000);
    const B one(theEpMemo.internOne(ue(jue)));
    const CountXzy c = B::unitGravity(one, RectTag(Rect4(100, 200, 1300, 1000), 0), Corner{0, 2});
    EXPECT_EQ(c.count, 300000);
    // The centre lies over the middle of the 1200 x 800 footprint placed at (100, 200): 100 + 600
    // and 200 + 400. count equals the unit's weight in grams.
    EXPECT_EQ(c.x, 700);
    EXPECT_EQ(c.z, 600);
    EXPECT_EQ(c.y, (20000 * 100 + (2 * 1000 - 100) * 280000) / (2 * 300000));
    // An empty block places nothing and has a zero centre.
    EXPECT_TRUE(B::placeUnits(B(), RectTag(), Corner{0, 2}).empty());
    EXPECT_EQ(B::unitGravity(B(), RectTag(), Corner{0, 2}), CountXzy{});

    // A base under a pair: the pair's centre sits over the middle.
    const Jje small = ue(unit(600, 800, 500, 50000, 200000));
    const B pair(theEpMemo.intern({ue(jue), eq({at(0, 0, small), at(600, 0, small)})}));
    const std::vector<TBox> boxes = B::placeUnits(pair, RectTag(Rect4(0, 0, 1200, 800), 0), Corner{0, 2});
    EXPECT_TRUE(layout::check({Cuboid(0, 0, 0, 1200, 800, 1500),
                               {{Xzy(1200, 800, 1000), OrientSet(3), 1}, {Xzy(600, 800, 500), OrientSet(3), 2}}, 3},
                              join(unitBoxes({boxes[0]}, 0), unitBoxes({boxes[1], boxes[2]}, 1))));
    const CountXzy g = B::unitGravity(pair, RectTag(Rect4(0, 0, 1200, 800), 0), Corner{0, 2});
    // The weight is the 300 kg base plus two 50 kg units; the pair spans the base, so the centre
    // stays over its middle.
    EXPECT_EQ(g.count, 400000);
    EXPECT_EQ(g.x, 600);
    EXPECT_EQ(g.z, 400);
}

}  // namespace
