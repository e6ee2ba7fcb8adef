#include "drawing/honeycomb_fill.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "drawing/space_loss.h"
#include "masterdata/honeycomb_master.h"
#include "masters/ctr_spec_master.h"
#include "support/scoped_state.h"

namespace {

TEST(BoxSideGap, DistanceOnlyToCuboidsOnThatSideOverlappingTheOtherAxes) {
    const Cuboid r(10, 10, 10, 20, 20, 20);  // x0, z0, y0, x1, z1, y1
    struct Case {
        const char* what;
        Cuboid p;
        int side;
        int16_t expected;
    };
    const Case cases[] = {
        {"toward x0", Cuboid(0, 12, 12, 5, 15, 15), 0, 5},
        {"toward x0, touching", Cuboid(0, 12, 12, 10, 15, 15), 0, 0},
        {"toward x0, above it", Cuboid(0, 12, 20, 5, 15, 25), 0, 32767},
        {"toward x0, beside along z", Cuboid(0, 20, 12, 5, 25, 15), 0, 32767},
        {"toward x1", Cuboid(27, 0, 0, 30, 30, 30), 1, 7},
        {"x1 side asked of a cuboid toward x0", Cuboid(0, 12, 12, 5, 15, 15), 1, 32767},
        {"toward the nose", Cuboid(12, 0, 12, 15, 4, 15), 2, 6},
        {"toward the nose, overlapping along z", Cuboid(12, 0, 12, 15, 11, 15), 2, 32767},
        {"toward the door", Cuboid(19, 29, 19, 25, 40, 25), 3, 9},
        {"toward the door, only touching along x", Cuboid(20, 29, 12, 25, 40, 15), 3, 32767},
        {"no such side", Cuboid(0, 12, 12, 5, 15, 15), 4, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boxSideGap(r, c.p, c.side), c.expected);
    }
}

TEST(HoneycombPlacement, PanelBoxesSliceTheStackAlongItsThickness) {
    const HoneycombPlacement along{0, 4, 2, Cuboid(200, 307, 0, 800, 387, 500)};
    EXPECT_EQ(along.panelBoxes(),
              (std::vector<Cuboid>{Cuboid(200, 307, 0, 800, 327, 500), Cuboid(200, 327, 0, 800, 347, 500),
                                   Cuboid(200, 347, 0, 800, 367, 500), Cuboid(200, 367, 0, 800, 387, 500)}));
    EXPECT_EQ(along.panelRects().back(), Rect4(200, 367, 800, 387));
    const HoneycombPlacement across{0, 2, 3, Cuboid(10, 0, 0, 30, 600, 500)};
    EXPECT_EQ(across.panelRects(), (std::vector<Rect4>{Rect4(10, 0, 20, 600), Rect4(20, 0, 30, 600)}));
    EXPECT_TRUE((HoneycombPlacement{0, 0, 2, Cuboid(0, 0, 0, 10, 10, 10)}.panelBoxes().empty()));
}

// A container 1000 x 1000 x 1000 and a honeycomb master of one panel 600
// long, 500 wide and 20 thick, unless a case empties it.
class HoneycombSideFillTest : public ::testing::Test {
protected:
    ScopedRestore<std::vector<Len>> heights_{theCtrSpecMaster.heights};
    ScopedRestore<HoneycombPanelMaster> master_{theHoneycombMaster};
    ScopedRestore<Settings> settings_{theSettings};

    void SetUp() override {
        theCtrSpecMaster.heights = {1000};
        theHoneycombMaster.clear();
        theHoneycombMaster.panels.push_back(HoneycombPanel{u"H1", 600, 500, 20});
        theHoneycombMaster.minThickness = 20;
        theHoneycombMaster.thinnestIndex = 0;
        theSettings.gapFill.zGap.value = 0;
    }
    static SpaceModel model(const std::vector<Cuboid>& boxes) {
        SpaceModel m;
        m.spec.lx = m.spec.lz = m.spec.ly = 1000;
        m.spec.lxDoor = m.spec.lyDoor = m.spec.lyNose = 1000;
        m.spec.derive();
        uint32_t id = 1;
        for (const Cuboid& b : boxes) m.boxes[id++].push_back(SpaceUnitBox{b, 0});
        return m;
    }
};

// Block 1 stands against the nose wall; block 2 faces it 95 mm further on
// and reaches the door end.
const Cuboid kNoseBox(100, 0, 0, 900, 300, 600);
const Cuboid kFacingBox(100, 395, 0, 900, 1000, 600);

TEST_F(HoneycombSideFillTest, NinetyFiveMillimetresTakeFourPanelsCentredInTheGap) {
    SpaceModel m = model({kNoseBox, kFacingBox});
    const HoneycombMap filled = m.honeycombSideFill();
    // Gap 95: 4 panels of 20 = 80 deep, (95 - 80) / 2 = 7 from the low end,
    // 8 left at the high end; 600 of the box's 800 across, centred; 500 of
    // its 600 high.
    const HoneycombMap expected{
        {1, {{HoneycombPlacement{0, 4, 2, Cuboid(200, 307, 0, 800, 387, 500)}}}},
        {2, {{}}},
    };
    EXPECT_EQ(filled, expected);
    EXPECT_EQ(m.honeycombs, expected);
    // The facing box now sees the stack 8 mm away, less than one panel.
    EXPECT_EQ(m.sideGap(2, 0, 2), 8);
    EXPECT_EQ(m.sideGap(1, 0, 2), 0) << "against the nose wall";
}

TEST_F(HoneycombSideFillTest, WhenASideMayBeFilled) {
    struct Case {
        const char* what;
        int16_t zGap;
        bool noPanel;
        std::vector<Cuboid> boxes;
        HoneycombMap expected;
    };
    const Case cases[] = {
        {"nose wall and door gap 700 of a lone box", 0, false, {Cuboid(0, 0, 0, 400, 300, 400)},
         {{1, {{HoneycombPlacement{0, 35, 2, Cuboid(0, 300, 0, 400, 1000, 400)}}}}}},
        {"gap below the setting", 100, false, {kNoseBox, kFacingBox}, {{1, {{}}}, {2, {{}}}}},
        {"no panel in the master", 0, true, {kNoseBox, kFacingBox}, {{1, {{}}}, {2, {{}}}}},
        {"a box in the middle gets both sides", 0, false, {Cuboid(0, 410, 0, 1000, 590, 300)},
         {{1, {{HoneycombPlacement{0, 20, 2, Cuboid(200, 5, 0, 800, 405, 300)},
                HoneycombPlacement{0, 20, 2, Cuboid(200, 595, 0, 800, 995, 300)}}}}}},
        // The copy at the same place finds the first copy's door stack right
        // at its door face.
        {"two copies of a lone box at one place", 0, false,
         {Cuboid(0, 0, 0, 400, 300, 400), Cuboid(0, 0, 0, 400, 300, 400)},
         {{1, {{HoneycombPlacement{0, 35, 2, Cuboid(0, 300, 0, 400, 1000, 400)}}}}, {2, {{}}}}},
        // Four boxes across the nose face one box across the door end 400
        // further on: each of the four fills the gap with 20 panels as wide
        // as itself, and the door box then finds them at its nose face.
        {"a row of boxes facing one wide box", 0, false,
         {Cuboid(0, 0, 0, 250, 300, 400), Cuboid(250, 0, 0, 500, 300, 400), Cuboid(500, 0, 0, 750, 300, 400),
          Cuboid(750, 0, 0, 1000, 300, 400), Cuboid(0, 700, 0, 1000, 1000, 400)},
         {{1, {{HoneycombPlacement{0, 20, 2, Cuboid(0, 300, 0, 250, 700, 400)}}}},
          {2, {{HoneycombPlacement{0, 20, 2, Cuboid(250, 300, 0, 500, 700, 400)}}}},
          {3, {{HoneycombPlacement{0, 20, 2, Cuboid(500, 300, 0, 750, 700, 400)}}}},
          {4, {{HoneycombPlacement{0, 20, 2, Cuboid(750, 300, 0, 1000, 700, 400)}}}},
          {5, {{}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theSettings.gapFill.zGap.value = c.zGap;
        if (c.noPanel) theHoneycombMaster.clear();
        SpaceModel m = model(c.boxes);
        EXPECT_EQ(m.honeycombSideFill(), c.expected);
        SetUp();
    }
}

TEST_F(HoneycombSideFillTest, SideGapCountsOtherBoxesDunnageAndStacks) {
    SpaceModel m = model({Cuboid(100, 100, 0, 300, 300, 500)});
    m.boxes[1].push_back(SpaceUnitBox{Cuboid(100, 100, 500, 300, 300, 900), 0});  // stacked on it
    EXPECT_EQ(m.sideGap(1, 0, 0), 100);
    EXPECT_EQ(m.sideGap(1, 0, 1), 700);
    EXPECT_EQ(m.sideGap(1, 0, 3), 700);
    m.fills[7].push_back(DunnagePlacement{0, 5, Cuboid(330, 0, 0, 400, 1000, 200)});
    EXPECT_EQ(m.sideGap(1, 0, 1), 30);
    EXPECT_EQ(m.sideGap(1, 1, 1), 700) << "the bag is lower than the upper box";
    m.honeycombs[9] = {{HoneycombPlacement{0, 1, 2, Cuboid(0, 350, 0, 1000, 370, 100)}}};
    EXPECT_EQ(m.sideGap(1, 0, 3), 50);
    EXPECT_EQ(m.sideGap(1, 0, 5), 32767);
    EXPECT_THROW(m.sideGap(2, 0, 0), std::out_of_range);
}

}  // namespace
